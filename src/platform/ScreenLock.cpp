/*
 * Asks for a session lock in two ways, one after the other, and waits until one is confirmed. Each
 * way subscribes to a signal, sends Lock, and once that is accepted asks for the current state, so
 * a lock that was already in place counts too. A refused call or the deadline moves from logind to
 * the screensaver, and from there to failure. Reply handlers remember the number of their request
 * and do nothing when a newer one has started or nothing is pending. Both outcomes clear the
 * watches before their signal goes out.
 */
#include "platform/ScreenLock.h"

#include "platform/SystemBus.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace pellorin {

namespace {

const QString lockLogindService = QStringLiteral("org.freedesktop.login1");
const QString lockSessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString lockSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/ScreenSaver");
const QString screenSaverInterface = QStringLiteral("org.freedesktop.ScreenSaver");

// Calls `message` on `bus` and hands the reply to `done` on the main thread, unless `owner`
// has gone or a newer request has started.
template <typename Done>
void lockCallAsync(QDBusConnection& bus, const QDBusMessage& message, QObject* owner, Done done)
{
    // The watcher is a child of `owner`, so it goes with it and `done` is then not run.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [watcher, done] {
        watcher->deleteLater();
        done(watcher->reply());
    });
}

} // namespace

ScreenLock::ScreenLock(QObject* parent) : ScreenLock(Buses{}, parent) {}

ScreenLock::ScreenLock(Buses buses, QObject* parent)
    : QObject(parent)
    , system_(buses.system ? *buses.system : systemBus())
    , session_(buses.session ? *buses.session : QDBusConnection::sessionBus())
{
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer);
    deadline_.setInterval(confirmTimeoutMs);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // Logind took the request but nothing locked: the screensaver may still.
        if (pending_ && !triedScreenSaver_)
            tryScreenSaver();
        else
            fail();
    });
}

ScreenLock& ScreenLock::shared()
{
    // The application object owns the instance, so this may be called only while that object
    // exists.
    static ScreenLock* instance = new ScreenLock(qApp);
    return *instance;
}

void ScreenLock::lock()
{
    // Ends a request still under way: its watches go, and with the new number its late replies are
    // ignored.
    stopWatching();
    pending_ = true;
    triedScreenSaver_ = false;
    const quint64 request = ++request_;
    deadline_.start();
    if (!system_.isConnected()) {
        tryScreenSaver();
        return;
    }
    // Watch before asking, so a confirmation that follows the answer at once is not missed.
    watchingLogind_ = system_.connect(lockLogindService, lockSessionPath, propertiesInterface,
                                      QStringLiteral("PropertiesChanged"), this,
                                      SLOT(logindProperties(QString, QVariantMap, QStringList)));
    const QDBusMessage call =
        QDBusMessage::createMethodCall(lockLogindService, lockSessionPath, lockSessionInterface, QStringLiteral("Lock"));
    lockCallAsync(system_, call, this, [this, request](const QDBusMessage& reply) {
        if (request != request_ || !pending_)
            return;
        // A refusal needs no wait for the deadline; the screensaver is tried at once.
        if (reply.type() == QDBusMessage::ErrorMessage) {
            tryScreenSaver();
            return;
        }
        // The session may have been locked already.
        QDBusMessage get = QDBusMessage::createMethodCall(lockLogindService, lockSessionPath, propertiesInterface,
                                                          QStringLiteral("Get"));
        get << lockSessionInterface << QStringLiteral("LockedHint");
        lockCallAsync(system_, get, this, [this, request](const QDBusMessage& answer) {
            // An error or an empty answer is no failure here: the request keeps waiting under the
            // running deadline.
            if (request != request_ || !pending_ || answer.type() != QDBusMessage::ReplyMessage
                || answer.arguments().isEmpty())
                return;
            // Properties.Get wraps the value in a D-Bus variant, so it is unwrapped twice. False
            // only means not locked yet.
            if (answer.arguments().constFirst().value<QDBusVariant>().variant().toBool())
                confirm();
        });
    });
}

void ScreenLock::tryScreenSaver()
{
    triedScreenSaver_ = true;
    // The screensaver gets a full interval of its own: a lock that logind accepts but that is not
    // confirmed passes on at 3000 ms and, if still unconfirmed, fails at about 6000 ms.
    deadline_.start();
    if (watchingLogind_) {
        system_.disconnect(lockLogindService, lockSessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                           SLOT(logindProperties(QString, QVariantMap, QStringList)));
        watchingLogind_ = false;
    }
    if (!session_.isConnected()) {
        fail();
        return;
    }
    // The number stays the same, because both ways serve one request.
    const quint64 request = request_;
    watchingScreenSaver_ = session_.connect(screenSaverService, screenSaverPath, screenSaverInterface,
                                            QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActive(bool)));
    const QDBusMessage call = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                             screenSaverInterface, QStringLiteral("Lock"));
    lockCallAsync(session_, call, this, [this, request](const QDBusMessage& reply) {
        if (request != request_ || !pending_)
            return;
        if (reply.type() == QDBusMessage::ErrorMessage) {
            fail();
            return;
        }
        const QDBusMessage get = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                                screenSaverInterface, QStringLiteral("GetActive"));
        lockCallAsync(session_, get, this, [this, request](const QDBusMessage& answer) {
            if (request != request_ || !pending_ || answer.type() != QDBusMessage::ReplyMessage
                || answer.arguments().isEmpty())
                return;
            // GetActive returns a plain boolean, with no variant around it.
            if (answer.arguments().constFirst().toBool())
                confirm();
        });
    });
}

void ScreenLock::logindProperties(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    // The signal names the interface whose properties changed. A change without LockedHint yields
    // an invalid QVariant, which reads as false, as unlocking does.
    if (pending_ && interface == lockSessionInterface && changed.value(QStringLiteral("LockedHint")).toBool())
        confirm();
}

void ScreenLock::screenSaverActive(bool active)
{
    // Going inactive is no answer to a lock request, so only true counts.
    if (pending_ && active)
        confirm();
}

void ScreenLock::confirm()
{
    stopWatching();
    emit locked();
}

void ScreenLock::fail()
{
    if (!pending_)
        return;
    stopWatching();
    emit failed();
}

void ScreenLock::stopWatching()
{
    // Replies that arrive after this are ignored by their pending check, though the request number
    // has not changed.
    pending_ = false;
    deadline_.stop();
    if (watchingLogind_)
        system_.disconnect(lockLogindService, lockSessionPath, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                           SLOT(logindProperties(QString, QVariantMap, QStringList)));
    if (watchingScreenSaver_)
        session_.disconnect(screenSaverService, screenSaverPath, screenSaverInterface,
                            QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActive(bool)));
    // Cleared so that a second call removes nothing twice; lock() calls this even when idle.
    watchingLogind_ = false;
    watchingScreenSaver_ = false;
}

} // namespace pellorin
