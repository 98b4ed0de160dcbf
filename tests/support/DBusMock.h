#pragma once

// A python-dbusmock process for a test: a stand-in for a system or session D-Bus service on the
// test program's private buses (support/TestBuses.h).
//
//     DBusMock upower;
//     ASSERT_TRUE(upower.startTemplate(QStringLiteral("upower"))) << upower.errorString();
//     const QDBusMessage added = upower.call(upower.path(), DBusMock::kMockInterface,
//         QStringLiteral("AddDischargingBattery"), {"BAT0", "Battery", 42.0, qint64(3600)});
//     upower.updateProperties(QStringLiteral("org.freedesktop.UPower.Device"), {{"Percentage", 41.0}}, batteryPath);
//     EXPECT_EQ(upower.callsOf(QStringLiteral("EnumerateDevices")).size(), 1);
//
// Values go over the bus with their QVariant's D-Bus type: a uint for "u", a double for "d", a
// qint64 for "x", a QDBusObjectPath for "o". Every call blocks the test until the mock answers
// (the mock is another process, so that is safe); the code under test talks to it as it would
// to the real service, through QDBusConnection::systemBus() or sessionBus(). The process is
// stopped by stop() or the destructor, and by the system when the test program dies.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QMetaType>
#include <QProcess>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace pellorin::test {

enum class MockBus { System, Session };

// A method of a mocked object: its name, D-Bus signatures of its arguments and result, and the
// Python code that answers it (dbusmock's `code`: `ret = ...`, with `args` and `self`).
struct MockMethod {
    QString name;
    QString inSignature;
    QString outSignature;
    QString code;
};

// One entry of a mocked object's call log.
struct MockCall {
    quint64 time = 0; // seconds since the epoch
    QString method;
    QVariantList arguments;
};

class DBusMock {
public:
    static inline const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
    static constexpr int kStartTimeoutMs = 30000;

    DBusMock();
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    // Starts dbusmock with one of its templates ("upower", "networkmanager", "logind",
    // "timedated", "notification_daemon") and the template's `parameters`, on the bus the
    // template belongs to, and waits until the template's name is on that bus. False, with
    // errorString(), when the name does not come within `timeoutMs`.
    [[nodiscard]] bool startTemplate(const QString& templateName, const QVariantMap& parameters = {},
                                     int timeoutMs = kStartTimeoutMs);

    // Starts dbusmock owning `name` on `bus` with one empty object at `path` whose main
    // interface is `interface`; add to it with addMethod, addProperties and addObject.
    [[nodiscard]] bool start(MockBus bus, const QString& name, const QString& path, const QString& interface,
                             int timeoutMs = kStartTimeoutMs);

    // Ends the process (also done by the destructor).
    void stop();

    bool isRunning() const { return process_.state() == QProcess::Running; }
    QString errorString() const { return error_; }
    // The bus name the mock owns, its main object's path and main interface.
    const QString& name() const { return name_; }
    const QString& path() const { return path_; }
    const QString& interface() const { return interface_; }
    QDBusConnection connection() const;

    // The mock's control interface on the object at `path` (the main object when empty). Each
    // returns whether the mock accepted the call; the reason when not is in errorString().
    [[nodiscard]] bool addMethod(const QString& interface, const QString& method, const QString& inSignature,
                                 const QString& outSignature, const QString& code, const QString& path = {});
    [[nodiscard]] bool addObject(const QString& path, const QString& interface, const QVariantMap& properties,
                                 const QList<MockMethod>& methods = {});
    [[nodiscard]] bool addProperties(const QString& interface, const QVariantMap& properties, const QString& path = {});
    // Changes existing properties and emits org.freedesktop.DBus.Properties.PropertiesChanged.
    [[nodiscard]] bool updateProperties(const QString& interface, const QVariantMap& properties,
                                        const QString& path = {});
    [[nodiscard]] bool emitSignal(const QString& interface, const QString& signal, const QString& signature,
                                  const QVariantList& arguments, const QString& path = {});

    // The call log of the object at `path`: every call, or the calls of `method` only.
    QList<MockCall> calls(const QString& path = {});
    QList<MockCall> callsOf(const QString& method, const QString& path = {});
    [[nodiscard]] bool clearCalls(const QString& path = {});

    // Any method of the mock's objects, such as a template's own (upower's
    // AddDischargingBattery on the main object's kMockInterface); the reply or the error.
    [[nodiscard]] QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                                    const QVariantList& arguments = {});

private:
    [[nodiscard]] bool launch(MockBus bus, const QStringList& arguments, int timeoutMs);
    [[nodiscard]] bool callMock(const QString& path, const QString& method, const QVariantList& arguments,
                                QDBusMessage* reply = nullptr);

    QProcess process_;
    MockBus bus_ = MockBus::Session;
    QString name_;
    QString path_;
    QString interface_;
    QString error_;
};

} // namespace pellorin::test

Q_DECLARE_METATYPE(pellorin::test::MockMethod)
