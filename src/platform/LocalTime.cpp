/*
 * Caches the system zone and the time locale in one object and tells attached cards when either
 * differs. Zone reports and LocaleChange events on cards both end in reread(), which compares,
 * raises the revision and emits.
 */
#include "platform/LocalTime.h"

#include "platform/DateFormats.h"
#include "platform/SystemEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <utility>

namespace pellorin {

LocalTime::LocalTime() : QObject(QCoreApplication::instance())
{
    zone_ = QTimeZone::systemTimeZone();
    locale_ = DateFormats::timeLocale();
}

LocalTime& LocalTime::shared()
{
    // The application object owns the instance; when it deletes it, the QPointer turns null and a
    // later call builds a new one.
    static QPointer<LocalTime> instance;
    if (!instance)
        instance = new LocalTime();
    return *instance;
}

void LocalTime::reread()
{
    QTimeZone zone = QTimeZone::systemTimeZone();
    QString locale = DateFormats::timeLocale();
    if (zone == zone_ && locale == locale_)
        return;
    zone_ = std::move(zone);
    locale_ = std::move(locale);
    ++revision_;
    emit changed();
}

void LocalTime::follow(SystemEvents& events)
{
    connect(&events, &SystemEvents::timeZoneChanged, this, &LocalTime::reread, Qt::UniqueConnection);
}

void LocalTime::attach(QObject* card, std::function<void()> refresh)
{
    // Read before connecting, so that this reading does not call the new card's own refresh.
    reread();
    card->installEventFilter(this);
    connect(this, &LocalTime::changed, card, std::move(refresh));
}

bool LocalTime::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        reread();
    return QObject::eventFilter(watched, event);
}

} // namespace pellorin
