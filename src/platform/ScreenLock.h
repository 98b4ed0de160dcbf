#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

#include <optional>

class QDBusMessage;

namespace pellorin {

// Locks the session at once: logind's Session.Lock for the caller's session, else (logind
// refuses it, or accepts it but the session does not report itself locked in time, as when
// no locker answers logind) the desktop's org.freedesktop.ScreenSaver.Lock. The session
// counts as locked when logind's LockedHint turns true or the screensaver reports itself
// active. Every call is
// asynchronous; nothing is started as a child process. Main thread only.
class ScreenLock : public QObject {
    Q_OBJECT

public:
    // How long each way of locking may take to be confirmed before the next is tried or the
    // lock counts as failed.
    static constexpr int confirmTimeoutMs = 3000;

    struct Buses {
        std::optional<QDBusConnection> system;  // none: systemBus()
        std::optional<QDBusConnection> session; // none: the session bus
    };

    explicit ScreenLock(QObject* parent = nullptr);
    explicit ScreenLock(Buses buses, QObject* parent = nullptr);

    // The program's one instance on the machine's buses, made on first use.
    static ScreenLock& shared();

    // Asks for the lock; reports locked() or failed() once for this request.
    void lock();
    // A request is waiting for its answer or its confirmation.
    bool isPending() const { return pending_; }

signals:
    void locked();
    // No service accepted the request, or the session did not report itself locked in time.
    void failed();

private slots:
    void logindProperties(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void screenSaverActive(bool active);

private:
    void tryScreenSaver();
    void confirm();
    void fail();
    void stopWatching();

    QDBusConnection system_;
    QDBusConnection session_;
    QTimer deadline_;
    bool pending_ = false;
    bool triedScreenSaver_ = false;
    bool watchingLogind_ = false;
    bool watchingScreenSaver_ = false;
    quint64 request_ = 0;
};

} // namespace pellorin
