#include "platform/SystemEvents.h"

#include "platform/SystemBus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace pellorin {

namespace {

const QString kLogin = QStringLiteral("org.freedesktop.login1");
const QString kLoginPath = QStringLiteral("/org/freedesktop/login1");
const QString kLoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kTimedate = QStringLiteral("org.freedesktop.timedate1");
const QString kTimedatePath = QStringLiteral("/org/freedesktop/timedate1");
const QString kSystemEventsProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kTimezone = QStringLiteral("Timezone");

// One change of zone arrives as timedate1's signal and as one or two file events, close
// together; they are reported once, after this quiet time.
constexpr int kZoneSettleMs = 200;
// The longest a local day can last (a day gaining an hour), with room to spare.
constexpr qint64 kLongestDayMs = 26LL * 60 * 60 * 1000;

} // namespace

SystemEvents::SystemEvents(QObject* parent)
    : SystemEvents(Sources{}, parent)
{
}

SystemEvents::SystemEvents(Sources sources, QObject* parent)
    : QObject(parent)
    , clock_(sources.clock ? std::move(sources.clock) : Clock([] { return QDateTime::currentDateTime(); }))
    , localtimePath_(std::move(sources.localtimePath))
{
    midnightTimer_.setSingleShot(true);
    midnightTimer_.setTimerType(Qt::PreciseTimer);
    connect(&midnightTimer_, &QTimer::timeout, this, &SystemEvents::armMidnight);

    zoneSettleTimer_.setSingleShot(true);
    zoneSettleTimer_.setInterval(kZoneSettleMs);
    connect(&zoneSettleTimer_, &QTimer::timeout, this, [this] {
        emit timeZoneChanged();
        armMidnight();
    });

    QDBusConnection bus = sources.bus ? *sources.bus : systemBus();
    if (bus.isConnected()) {
        // Matched on the services' names: only their owners' signals arrive here.
        bus.connect(kLogin, kLoginPath, kLoginManager, QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
        bus.connect(kTimedate, kTimedatePath, kSystemEventsProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(timedatePropertiesChanged(QString, QVariantMap, QStringList)));
    }

    if (!localtimePath_.isEmpty()) {
        watcher_ = new QFileSystemWatcher(this);
        connect(watcher_, &QFileSystemWatcher::fileChanged, this, &SystemEvents::localtimeTouched);
        connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &SystemEvents::localtimeTouched);
        watchLocaltime();
        localtimeSeen_ = localtimeSignature();
    }

    armMidnight();
}

SystemEvents& SystemEvents::shared()
{
    static QPointer<SystemEvents> instance;
    if (!instance)
        instance = new SystemEvents(QCoreApplication::instance());
    return *instance;
}

QDateTime SystemEvents::now() const
{
    return clock_().toLocalTime();
}

void SystemEvents::armMidnight()
{
    const QDateTime local = now();
    const QDate today = local.date();
    if (armedDay_.isValid() && today != armedDay_)
        emit midnightPassed();
    armedDay_ = today;

    // A timer that fires early (the wall clock set back meanwhile) only arms again.
    const QDateTime midnight(today.addDays(1), QTime(0, 0));
    const qint64 wait = midnight.isValid() ? local.msecsTo(midnight) : kLongestDayMs;
    midnightTimer_.start(static_cast<int>(std::clamp<qint64>(wait, 1, kLongestDayMs)));
}

void SystemEvents::prepareForSleep(bool start)
{
    if (start)
        return;
    emit wokeFromSleep();
    armMidnight();
}

void SystemEvents::timedatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                             const QStringList& invalidated)
{
    if (interface == kTimedate && (changed.contains(kTimezone) || invalidated.contains(kTimezone)))
        zoneSettleTimer_.start();
}

// The file is usually a symbolic link that a zone change replaces: the watch is on its
// folder, and on the file it names, for a copy rewritten in place. A watch on a link
// follows it to the file it names, so it is made again whenever the file changes.
void SystemEvents::watchLocaltime()
{
    const QFileInfo info(localtimePath_);
    const QString folder = info.absolutePath();
    if (!watcher_->directories().contains(folder))
        watcher_->addPath(folder);
    if (watcher_->files().contains(localtimePath_))
        watcher_->removePath(localtimePath_);
    if (info.exists())
        watcher_->addPath(localtimePath_);
}

QString SystemEvents::localtimeSignature() const
{
    const QFileInfo info(localtimePath_);
    if (!info.exists() && !info.isSymLink())
        return {};
    return QStringLiteral("%1|%2|%3")
        .arg(info.symLinkTarget())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size());
}

void SystemEvents::localtimeTouched()
{
    const QString signature = localtimeSignature();
    if (signature == localtimeSeen_)
        return;
    localtimeSeen_ = signature;
    watchLocaltime();
    zoneSettleTimer_.start();
}

} // namespace pellorin
