/*
 * Runs python-dbusmock as a child process and drives it over D-Bus. startTemplate() and start()
 * record the bus name, path and interface and hand the command line to launch(), which returns
 * true once the child itself owns that name. From then on the helpers that set up or question the
 * mock go through callMock(), which sends the request with call() and keeps the reason for a
 * refusal in error_. The recorded name and bus decide where each request goes, so a start has to
 * succeed before the other calls are of use.
 */
#include "support/DBusMock.h"

#include "support/ChildProcess.h"
#include "support/TestBuses.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

namespace pellorin::test {

// Sends a method as a D-Bus structure of four strings, the form in which AddObject expects each
// entry of its method list. The order of the fields is part of that form.
QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method)
{
    argument.beginStructure();
    argument << method.name << method.inSignature << method.outSignature << method.code;
    argument.endStructure();
    return argument;
}

// Has to read the fields in the order in which they are written above. Registering the type with
// Qt needs both directions, even where a test only sends.
const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method)
{
    argument.beginStructure();
    argument >> method.name >> method.inSignature >> method.outSignature >> method.code;
    argument.endStructure();
    return argument;
}

namespace {

// What startTemplate() must know about a template beforehand: dbusmock takes these from its own
// module, but the test needs them to wait for the name and to address the main object.
struct Template {
    const char* name;
    const char* busName;
    const char* path;
    const char* interface;
    MockBus bus;
};

// The bus names and main objects of the templates the tests use (each template module's
// BUS_NAME, MAIN_OBJ, MAIN_IFACE and SYSTEM_BUS).
constexpr Template kTemplates[] = {
    {"upower", "org.freedesktop.UPower", "/org/freedesktop/UPower", "org.freedesktop.UPower", MockBus::System},
    {"networkmanager", "org.freedesktop.NetworkManager", "/org/freedesktop", "org.freedesktop.NetworkManager",
     MockBus::System},
    {"logind", "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
     MockBus::System},
    {"timedated", "org.freedesktop.timedate1", "/org/freedesktop/timedate1", "org.freedesktop.timedate1",
     MockBus::System},
    {"notification_daemon", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
     "org.freedesktop.Notifications", MockBus::Session},
};

// The Python that has the dbusmock module: Debian's, rather than one a version manager put first.
QString python()
{
    if (QFile::exists(QStringLiteral("/usr/bin/python3")))
        return QStringLiteral("/usr/bin/python3");
    // Empty when no python3 is on the path; the process then does not start, and launch() reports
    // it.
    return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

QDBusConnection busConnection(MockBus bus)
{
    return bus == MockBus::System ? QDBusConnection::systemBus() : QDBusConnection::sessionBus();
}

// Waits until `process` holds `name` on `connection`, or it ends, or `timeoutMs` passes.
bool waitForName(const QDBusConnection& connection, const QString& name, const QProcess& process, int timeoutMs)
{
    // Made before the name is first checked, so a change of owner that falls between the check and
    // the loop is still delivered once the loop runs.
    QDBusServiceWatcher watcher(name, connection, QDBusServiceWatcher::WatchForOwnerChange);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &loop, &QEventLoop::quit);
    // A child that dies at once, for example because the dbusmock module is missing, ends the wait
    // early instead of using up the whole timeout.
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // The name taken by this process: a mock stopped just before may still hold it on the bus for
    // a moment after it ended, until the bus has seen its connection close.
    const auto taken = [&] {
        // The bus answers with an error while nobody owns the name, which makes the reply invalid.
        // The comparison of process ids works because Python is started directly, with no shell
        // between.
        const QDBusReply<uint> owner = connection.interface()->servicePid(name);
        return owner.isValid() && qint64(owner.value()) == process.processId();
    };
    // Waking up proves nothing by itself: an old mock letting go of the name also wakes the loop,
    // so the owner is asked for again each time. The single-shot timer is no longer active once it
    // has fired, which ends the loop.
    while (!taken() && process.state() == QProcess::Running && deadline.isActive())
        loop.exec();
    // Asked once more, so a name taken just as the deadline passed still counts.
    return taken();
}

} // namespace

DBusMock::DBusMock()
{
    // A static local is initialised once, so the types are registered by the first mock made and
    // later ones skip it. It must come before addObject() puts a list of methods into a QVariant,
    // which Qt can only send for registered types.
    static const bool registered = [] {
        qDBusRegisterMetaType<MockMethod>();
        qDBusRegisterMetaType<QList<MockMethod>>();
        return true;
    }();
    Q_UNUSED(registered);
}

DBusMock::~DBusMock()
{
    stop();
}

// Looks the template up in kTemplates. A name not listed fails before anything is changed, so a
// mock already running keeps running; otherwise the recorded names are replaced and launch() takes
// over.
bool DBusMock::startTemplate(const QString& templateName, const QVariantMap& parameters, int timeoutMs)
{
    for (const Template& known : kTemplates) {
        if (templateName != QLatin1String(known.name))
            continue;
        name_ = QString::fromLatin1(known.busName);
        path_ = QString::fromLatin1(known.path);
        interface_ = QString::fromLatin1(known.interface);
        QStringList arguments{known.bus == MockBus::System ? QStringLiteral("--system") : QStringLiteral("--session"),
                              QStringLiteral("--template"), templateName};
        // The parameters travel as one command-line argument of compact JSON: {"DaemonVersion":
        // "0.99"} becomes {"DaemonVersion":"0.99"}.
        if (!parameters.isEmpty()) {
            arguments << QStringLiteral("--parameters")
                      << QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(parameters)).toJson(
                             QJsonDocument::Compact));
        }
        return launch(known.bus, arguments, timeoutMs);
    }
    error_ = QStringLiteral("no bus name is known for the template %1; use start()").arg(templateName);
    return false;
}

// Without a template, dbusmock takes the name, path and interface as positional arguments, so
// their order in the list counts.
bool DBusMock::start(MockBus bus, const QString& name, const QString& path, const QString& interface, int timeoutMs)
{
    name_ = name;
    path_ = path;
    interface_ = interface;
    return launch(bus,
                  {bus == MockBus::System ? QStringLiteral("--system") : QStringLiteral("--session"), name, path,
                   interface},
                  timeoutMs);
}

// The timeout applies to each wait by itself: with 30000 ms, up to 30 s for the process to start
// and another 30 s for the name to appear.
bool DBusMock::launch(MockBus bus, const QStringList& arguments, int timeoutMs)
{
    // One object holds one process, so an earlier mock has to end before process_ can be started
    // again.
    stop();
    // Set before connection() is used below, since connection() picks the bus by this field.
    bus_ = bus;
    error_.clear();
    const QString address = bus == MockBus::System ? systemBusAddress() : sessionBusAddress();
    // Checked before the connection is first asked for, so that no mock is started when there is
    // no private bus to put it on.
    if (address.isEmpty()) {
        error_ = QStringLiteral("the test program has no private bus (is dbus-daemon installed?)");
        return false;
    }
    if (!connection().isConnected()) {
        error_ = QStringLiteral("cannot connect to the private bus: ") + connection().lastError().message();
        return false;
    }
    // Must precede start(), because the modifier runs in the child between its creation and the
    // launch of Python.
    endWithParent(process_);
    // Python writes its tracebacks to standard error; merging the channels lets the readAll()
    // below pick them up for the error text.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(python(), QStringList{QStringLiteral("-m"), QStringLiteral("dbusmock")} + arguments);
    if (!process_.waitForStarted(timeoutMs)) {
        error_ = QStringLiteral("python3 did not start: ") + process_.errorString();
        return false;
    }
    if (!waitForName(connection(), name_, process_, timeoutMs)) {
        error_ = QStringLiteral("dbusmock did not take %1 within %2 ms; it said: %3")
                     .arg(name_)
                     .arg(timeoutMs)
                     .arg(QString::fromUtf8(process_.readAll()));
        // Comes after the output has been read into error_. A mock that never got its name is not
        // left running.
        stop();
        return false;
    }
    return true;
}

// May be called repeatedly, and before any start, as a process that is not running is left alone.
// A stubborn one can hold the test for up to 5 s after the request to stop and 5 s more after the
// kill. The recorded name and path remain.
void DBusMock::stop()
{
    stopProcess(process_);
}

QDBusConnection DBusMock::connection() const
{
    return busConnection(bus_);
}

QDBusMessage DBusMock::call(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& arguments)
{
    // Only the path falls back to the main object; the interface is sent as given.
    QDBusMessage message = QDBusMessage::createMethodCall(name_, path.isEmpty() ? path_ : path, interface, method);
    message.setArguments(arguments);
    // Blocks until the reply comes. A failure is returned as a message of type ErrorMessage, not
    // thrown.
    return connection().call(message);
}

// The common route to the mock's control interface. Only an error reply counts as refusal. A
// success does not clear error_, so its text is meaningful only right after a call that returned
// false.
bool DBusMock::callMock(const QString& path, const QString& method, const QVariantList& arguments, QDBusMessage* reply)
{
    const QDBusMessage answer = call(path, kMockInterface, method, arguments);
    // Filled in before the type is checked, so the caller gets the error reply too.
    if (reply)
        *reply = answer;
    if (answer.type() == QDBusMessage::ErrorMessage) {
        error_ = QStringLiteral("%1: %2 %3").arg(method, answer.errorName(), answer.errorMessage());
        return false;
    }
    return true;
}

bool DBusMock::addMethod(const QString& interface, const QString& method, const QString& inSignature,
                         const QString& outSignature, const QString& code, const QString& path)
{
    return callMock(path, QStringLiteral("AddMethod"), {interface, method, inSignature, outSignature, code});
}

bool DBusMock::addObject(const QString& path, const QString& interface, const QVariantMap& properties,
                         const QList<MockMethod>& methods)
{
    // Sent to the main object, since the new path does not exist yet and goes along as the first
    // argument.
    return callMock({}, QStringLiteral("AddObject"),
                    {path, interface, properties, QVariant::fromValue(methods)});
}

bool DBusMock::addProperties(const QString& interface, const QVariantMap& properties, const QString& path)
{
    return callMock(path, QStringLiteral("AddProperties"), {interface, properties});
}

bool DBusMock::updateProperties(const QString& interface, const QVariantMap& properties, const QString& path)
{
    return callMock(path, QStringLiteral("UpdateProperties"), {interface, properties});
}

bool DBusMock::emitSignal(const QString& interface, const QString& signal, const QString& signature,
                          const QVariantList& arguments, const QString& path)
{
    // The arguments travel as a list of variants, and the signature tells the mock which types the
    // signal is to carry.
    return callMock(path, QStringLiteral("EmitSignal"), {interface, signal, signature, arguments});
}

// An empty list can mean an empty log or a failed request; only the failure sets errorString().
QList<MockCall> DBusMock::calls(const QString& path)
{
    QDBusMessage reply;
    QList<MockCall> calls;
    if (!callMock(path, QStringLiteral("GetCalls"), {}, &reply) || reply.arguments().isEmpty())
        return calls;
    // Qt hands over an array of structures undecoded, to be read in the order of its signature.
    // The const matters: it selects the reading forms of beginStructure() and endStructure(),
    // where a non-const argument would get the writing ones.
    const QDBusArgument log = reply.arguments().constFirst().value<QDBusArgument>();
    log.beginArray();
    while (!log.atEnd()) {
        MockCall call;
        log.beginStructure();
        // Each entry holds the time, the method's name and its arguments, in that order.
        log >> call.time >> call.method >> call.arguments;
        log.endStructure();
        calls << call;
    }
    log.endArray();
    return calls;
}

QList<MockCall> DBusMock::callsOf(const QString& method, const QString& path)
{
    QDBusMessage reply;
    QList<MockCall> calls;
    if (!callMock(path, QStringLiteral("GetMethodCalls"), {method}, &reply) || reply.arguments().isEmpty())
        return calls;
    const QDBusArgument log = reply.arguments().constFirst().value<QDBusArgument>();
    log.beginArray();
    while (!log.atEnd()) {
        MockCall call;
        // Entries of GetMethodCalls hold just the time and the arguments, so the name comes from
        // the request. This gives the result the same shape as that of calls().
        call.method = method;
        log.beginStructure();
        log >> call.time >> call.arguments;
        log.endStructure();
        calls << call;
    }
    log.endArray();
    return calls;
}

bool DBusMock::clearCalls(const QString& path)
{
    return callMock(path, QStringLiteral("ClearCalls"), {});
}

} // namespace pellorin::test
