#include "platform/CalendarFiles.h"

#include "platform/LazyLibrary.h"
#include "platform/files/RegularFile.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <set>
#include <utility>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(calendarFilesLog, "calendar", QtInfoMsg)

const QString kIcsSuffix = QStringLiteral("ics");

// libical is loaded at the first calendar file parsed, so that a dock without the calendar
// card does not map it. Each function used below is a pointer of the same name and type,
// resolved then, which the calls in this namespace reach instead of the library's own.
#define PELLORIN_ICAL_FUNCTIONS(X) \
    X(icalcomponent_count_components) \
    X(icalcomponent_free) \
    X(icalcomponent_get_first_component) \
    X(icalcomponent_get_first_property) \
    X(icalcomponent_get_location) \
    X(icalcomponent_get_next_component) \
    X(icalcomponent_get_next_property) \
    X(icalcomponent_get_status) \
    X(icalcomponent_get_summary) \
    X(icalcomponent_get_uid) \
    X(icalcomponent_isa) \
    X(icalcomponent_new_clone) \
    X(icaldurationtype_as_int) \
    X(icalparameter_get_tzid) \
    X(icalparser_parse_string) \
    X(icalproperty_get_dtend) \
    X(icalproperty_get_dtstart) \
    X(icalproperty_get_duration) \
    X(icalproperty_get_exdate) \
    X(icalproperty_get_first_parameter) \
    X(icalproperty_get_property_name) \
    X(icalproperty_get_rdate) \
    X(icalproperty_get_recurrenceid) \
    X(icalproperty_get_tzid) \
    X(icalproperty_get_value_as_string) \
    X(icalrecur_iterator_free) \
    X(icalrecur_iterator_new) \
    X(icalrecur_iterator_next) \
    X(icalrecur_iterator_set_start) \
    X(icalrecurrencetype_from_string) \
    X(icaltime_as_timet) \
    X(icaltime_as_timet_with_zone) \
    X(icaltime_from_timet_with_zone) \
    X(icaltime_is_null_time) \
    X(icaltime_is_utc) \
    X(icaltime_is_valid_time) \
    X(icaltime_null_time) \
    X(icaltimezone_free) \
    X(icaltimezone_get_builtin_timezone) \
    X(icaltimezone_new) \
    X(icaltimezone_set_component)

#define PELLORIN_ICAL_POINTER(name) decltype(&::name) name = nullptr;
PELLORIN_ICAL_FUNCTIONS(PELLORIN_ICAL_POINTER)
#undef PELLORIN_ICAL_POINTER

// Whether libical is loaded with every function above; tried once.
bool icalLoaded()
{
#define PELLORIN_ICAL_FUNCTION(name) {#name, &name},
    static LazyLibrary library({{QStringLiteral("ical"), 3}}, {PELLORIN_ICAL_FUNCTIONS(PELLORIN_ICAL_FUNCTION)});
#undef PELLORIN_ICAL_FUNCTION
    return library.load();
}

// Where a time's wall-clock fields are read: an embedded VTIMEZONE, a zone the system
// knows, libical's own, UTC, or none (floating, read in the local zone).
struct IcalZone {
    icaltimezone* embedded = nullptr;
    QTimeZone system;
    icaltimezone* builtin = nullptr;

    icaltimezone* ical() const { return embedded ? embedded : builtin; }
};

// The zones one VCALENDAR's VTIMEZONEs define, by TZID, each its own copy: they outlive the
// parsed tree, which is freed once the events are taken from it.
class EmbeddedZones {
public:
    EmbeddedZones() = default;
    EmbeddedZones(const EmbeddedZones&) = delete;
    EmbeddedZones& operator=(const EmbeddedZones&) = delete;
    ~EmbeddedZones()
    {
        for (icaltimezone* zone : std::as_const(zones_))
            icaltimezone_free(zone, 1);
    }

    // Takes the VTIMEZONEs of one VCALENDAR; a TZID given twice keeps its first meaning.
    void addFrom(icalcomponent* calendar)
    {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty* tzid = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            const char* name = tzid ? icalproperty_get_tzid(tzid) : nullptr;
            if (!name || !*name || zones_.contains(QByteArray(name)))
                continue;
            icaltimezone* zone = icaltimezone_new();
            if (!icaltimezone_set_component(zone, icalcomponent_new_clone(c))) {
                icaltimezone_free(zone, 1);
                continue;
            }
            zones_.insert(QByteArray(name), zone);
        }
    }
    icaltimezone* find(const char* tzid) const { return zones_.value(QByteArray(tzid)); }

private:
    QHash<QByteArray, icaltimezone*> zones_;
};

IcalZone zoneOf(icalproperty* property, const EmbeddedZones& embedded)
{
    IcalZone zone;
    if (!property)
        return zone;
    icalparameter* tzidParameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* tzid = tzidParameter ? icalparameter_get_tzid(tzidParameter) : nullptr;
    if (!tzid || !*tzid)
        return zone;
    if ((zone.embedded = embedded.find(tzid)))
        return zone;
    QByteArray name(tzid);
    // Some writers prefix the Olson name with their zone database's address.
    if (const int slash = name.indexOf("/", 1); name.startsWith('/') && slash > 0)
        name = name.mid(name.indexOf('/', slash + 1) + 1);
    if (QTimeZone::isTimeZoneIdAvailable(name)) {
        zone.system = QTimeZone(name);
        return zone;
    }
    zone.builtin = icaltimezone_get_builtin_timezone(tzid);
    return zone;
}

// A time as written in the file: its wall-clock fields (UTC marked as such, every other zone
// left off) and the zone they are read in.
struct EventTime {
    icaltimetype time = icaltime_null_time();
    IcalZone zone;
};

EventTime eventTime(icaltimetype time, icalproperty* property, const EmbeddedZones& embedded)
{
    if (!icaltime_is_utc(time))
        time.zone = nullptr;
    return {time, icaltime_is_utc(time) ? IcalZone{} : zoneOf(property, embedded)};
}

QDateTime toDateTime(const icaltimetype& time, const IcalZone& zone)
{
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    const QTime clock(time.hour, time.minute, time.second);
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, QTimeZone::utc());
    if (icaltimezone* ical = zone.ical()) {
        icaltimetype wall = time;
        wall.zone = nullptr;
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(wall, ical));
    }
    if (zone.system.isValid())
        return QDateTime(date, clock, zone.system);
    return QDateTime(date, clock);
}

QDateTime toDateTime(const EventTime& time)
{
    return toDateTime(time.time, time.zone);
}

// A moment as wall-clock fields in the zone an event's times are written in.
icaltimetype toIcalTime(const QDateTime& moment, const icaltimetype& like, const IcalZone& zone)
{
    QDateTime wall;
    if (icaltime_is_utc(like))
        wall = moment.toUTC();
    else if (icaltimezone* ical = zone.ical()) {
        icaltimetype result = icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), like.is_date, ical);
        result.zone = nullptr;
        return result;
    } else if (zone.system.isValid())
        wall = moment.toTimeZone(zone.system);
    else
        wall = moment.toLocalTime();
    icaltimetype result = like;
    result.year = wall.date().year();
    result.month = wall.date().month();
    result.day = wall.date().day();
    if (!like.is_date) {
        result.hour = wall.time().hour();
        result.minute = wall.time().minute();
        result.second = wall.time().second();
    }
    return result;
}

std::optional<std::uint32_t> parseCalendarColor(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1Char('#')) && (text.size() == 7 || text.size() == 9)) {
        // "#RRGGBB" or "#RRGGBBAA": red, green and blue come first either way.
        bool ok = false;
        const uint rgb = text.mid(1, 6).toUInt(&ok, 16);
        return ok ? std::optional<std::uint32_t>(rgb) : std::nullopt;
    }
    const QColor named = QColor::fromString(text);
    if (text.isEmpty() || text.startsWith(QLatin1Char('#')) || !named.isValid())
        return std::nullopt;
    return std::uint32_t(named.rgb() & 0xFFFFFF);
}

QString readSmallText(const QString& path)
{
    // A name or a colour: a regular file of a few bytes, read without waiting.
    const RegularFile::Reading reading = RegularFile::read(path, 4096);
    if (reading.outcome != RegularFile::Outcome::read)
        return {};
    return QString::fromUtf8(reading.bytes).trimmed();
}

QString propertyText(icalcomponent* component, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY)) {
        const char* propertyName = icalproperty_get_property_name(p);
        if (propertyName && qstricmp(propertyName, name) == 0) {
            const char* value = icalproperty_get_value_as_string(p);
            return value ? QString::fromUtf8(value) : QString();
        }
    }
    return {};
}

bool readableFolder(const QFileInfo& info)
{
    return info.isReadable() && info.isExecutable();
}

QFileInfoList icsFiles(const QString& folder)
{
    // Special files too (and links to them): the reader skips them with a log line.
    return QDir(folder).entryInfoList({QStringLiteral("*.") + kIcsSuffix}, QDir::Files | QDir::System, QDir::Name);
}

bool isCalendarFolder(const QString& folder)
{
    const QDir dir(folder);
    return dir.exists(QStringLiteral("displayname")) || dir.exists(QStringLiteral("color")) ||
           !dir.entryList({QStringLiteral("*.") + kIcsSuffix}, QDir::Files).isEmpty();
}

QFileInfoList subfolders(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// One event as expansion needs it, taken from the parsed tree.
struct CompactEvent {
    QString uid;
    QString title;
    QString location;
    EventTime start;
    std::optional<EventTime> end;
    std::optional<int> durationSeconds;
    QList<QByteArray> rules; // RRULE values, read again when expanded
    QList<EventTime> rdates;
    QList<EventTime> exdates;
    std::optional<EventTime> recurrenceId;
    // A cancelled override: it only takes its instance out of the series.
    bool cancelled = false;
};

} // namespace

struct CalendarFiles::ParsedFile {
    FileIdentity identity;
    bool readable = false; // false: skipped (not a calendar, not a regular file, too large)
    QString title;         // X-WR-CALNAME or NAME of the first VCALENDAR that has one
    std::optional<std::uint32_t> colorRgb;
    std::vector<CompactEvent> events;
    std::vector<std::unique_ptr<EmbeddedZones>> zones; // one set per VCALENDAR
};

namespace {

// The VCALENDARs of a parsed file: the root itself, or each one below the root libical makes
// for a stream of several.
QList<icalcomponent*> calendarsOf(icalcomponent* parsed)
{
    QList<icalcomponent*> calendars;
    if (!parsed)
        return calendars;
    if (icalcomponent_isa(parsed) == ICAL_VCALENDAR_COMPONENT) {
        calendars.append(parsed);
    } else if (icalcomponent_isa(parsed) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(parsed, ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(parsed, ICAL_VCALENDAR_COMPONENT))
            calendars.append(c);
    }
    return calendars;
}

QString utf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

void takeEvents(icalcomponent* calendar, const QString& path, CalendarFiles::ParsedFile& file)
{
    file.zones.push_back(std::make_unique<EmbeddedZones>());
    EmbeddedZones& zones = *file.zones.back();
    zones.addFrom(calendar);
    file.events.reserve(file.events.size() +
                        std::size_t(icalcomponent_count_components(calendar, ICAL_VEVENT_COMPONENT)));
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        CompactEvent event;
        const char* uid = icalcomponent_get_uid(c);
        event.uid = uid && *uid ? QString::fromUtf8(uid) : QFileInfo(path).completeBaseName();
        if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype ridTime = icalproperty_get_recurrenceid(rid);
            event.recurrenceId = eventTime(ridTime, rid, zones);
        }
        if (icalcomponent_get_status(c) == ICAL_STATUS_CANCELLED) {
            // A cancelled series or single event shows nothing; a cancelled instance is kept
            // as the override that leaves it out of its series.
            if (event.recurrenceId) {
                event.cancelled = true;
                file.events.push_back(std::move(event));
            }
            continue;
        }
        icalproperty* startProperty = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        if (!startProperty)
            continue;
        const icaltimetype start = icalproperty_get_dtstart(startProperty);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            continue;
        event.title = utf8(icalcomponent_get_summary(c));
        event.location = utf8(icalcomponent_get_location(c)).trimmed();
        event.start = eventTime(start, startProperty, zones);
        if (icalproperty* endProperty = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY))
            event.end = eventTime(icalproperty_get_dtend(endProperty), endProperty, zones);
        else if (icalproperty* duration = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY))
            event.durationSeconds = icaldurationtype_as_int(icalproperty_get_duration(duration));
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
            if (const char* rule = icalproperty_get_value_as_string(p))
                event.rules.append(QByteArray(rule));
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype when = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!icaltime_is_null_time(when))
                event.rdates.append(eventTime(when, p, zones));
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
            event.exdates.append(eventTime(icalproperty_get_exdate(p), p, zones));
        file.events.push_back(std::move(event));
    }
}

bool hasByParts(const icalrecurrencetype& rule)
{
    return rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX || rule.by_month[0] != ICAL_RECURRENCE_ARRAY_MAX ||
           rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// Wall-clock seconds between two starts of a rule that has no BY parts, or 0 where its starts
// are not evenly spaced (months and years differ in length).
qint64 fixedPeriodSeconds(const icalrecurrencetype& rule)
{
    if (hasByParts(rule) || rule.interval < 1)
        return 0;
    const qint64 interval = rule.interval;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        return interval;
    case ICAL_MINUTELY_RECURRENCE:
        return interval * 60;
    case ICAL_HOURLY_RECURRENCE:
        return interval * 3600;
    case ICAL_DAILY_RECURRENCE:
        return interval * 86400;
    case ICAL_WEEKLY_RECURRENCE:
        return interval * 7 * 86400;
    default:
        return 0;
    }
}

// Wall-clock fields as seconds, whatever their zone: differences of these are wall-clock time.
qint64 wallSeconds(icaltimetype time)
{
    time.zone = nullptr;
    return static_cast<qint64>(icaltime_as_timet(time));
}

icaltimetype addWallSeconds(const icaltimetype& time, qint64 seconds)
{
    icaltimetype moved = icaltime_from_timet_with_zone(static_cast<time_t>(wallSeconds(time) + seconds), time.is_date,
                                                       nullptr);
    moved.zone = time.zone;
    return moved;
}

// Shared by the rules of one read: how long they may still take, and how many ran out of it.
struct ExpansionBudget {
    QDeadlineTimer deadline;
    int cutShort = 0;
    const std::shared_ptr<std::atomic<bool>>* cancel = nullptr;

    bool spent() const
    {
        return deadline.hasExpired() || (cancel && *cancel && (*cancel)->load(std::memory_order_relaxed));
    }
};

class OccurrenceExpander {
public:
    // The window's ends are kept as UTC moments: every occurrence is compared with them, and a
    // local time is turned into a moment anew (mktime) at each comparison.
    OccurrenceExpander(const CalendarFileCalendar& calendar, const QDateTime& from, const QDateTime& to,
                       QList<CalendarFileEvent>& out, ExpansionBudget& budget)
        : calendar_(calendar)
        , itemPrefix_(calendar.id + QLatin1Char('/'))
        , from_(from.toUTC())
        , to_(to.toUTC())
        , out_(out)
        , budget_(budget)
    {
    }

    void expandFile(const CalendarFiles::ParsedFile& file)
    {
        // Overridden instances, by UID, so their masters leave them out.
        QHash<QString, QList<QDateTime>> overridden;
        for (const CompactEvent& event : file.events)
            if (event.recurrenceId && !icaltime_is_null_time(event.recurrenceId->time) &&
                icaltime_is_valid_time(event.recurrenceId->time))
                overridden[event.uid].append(toDateTime(*event.recurrenceId));
        for (const CompactEvent& event : file.events) {
            if (event.cancelled)
                continue;
            const bool isOverride = event.recurrenceId.has_value();
            expandEvent(event, isOverride ? QList<QDateTime>{} : overridden.value(event.uid), isOverride);
        }
    }

private:
    void expandEvent(const CompactEvent& event, const QList<QDateTime>& skipped, bool single)
    {
        const icaltimetype& start = event.start.time;
        const QDateTime firstStart = toDateTime(event.start);
        if (!firstStart.isValid())
            return;

        // The length of each occurrence: whole days for dates, seconds for times.
        qint64 lengthDays = start.is_date ? 1 : 0;
        qint64 lengthSeconds = 0;
        if (event.end) {
            const QDateTime firstEnd = toDateTime(*event.end);
            if (start.is_date)
                lengthDays = std::max<qint64>(0, firstStart.date().daysTo(firstEnd.date()));
            else
                lengthSeconds = std::max<qint64>(0, firstStart.secsTo(firstEnd));
        } else if (event.durationSeconds) {
            if (start.is_date)
                lengthDays = std::max(0, *event.durationSeconds / 86400);
            else
                lengthSeconds = std::max(0, *event.durationSeconds);
        }
        const auto endOf = [&](const QDateTime& occurrenceStart) {
            return start.is_date ? QDateTime(occurrenceStart.date().addDays(lengthDays), QTime(0, 0))
                                 : occurrenceStart.addSecs(lengthSeconds);
        };
        // The starts added, kept only for an event that can have more than one: a single one
        // (most events) needs no set.
        const bool recurs = !single && (!event.rules.isEmpty() || !event.rdates.isEmpty());
        QSet<qint64> added;
        qsizetype addedCount = 0;
        const qsizetype firstAdded = out_.size();
        const QString itemIdentifier = itemPrefix_ + event.uid;
        const auto add = [&](const QDateTime& occurrenceStart) {
            if (skipped.contains(occurrenceStart))
                return true;
            const QDateTime occurrenceEnd = endOf(occurrenceStart);
            const bool overlaps = occurrenceStart < to_ &&
                                  (occurrenceEnd > from_ || (occurrenceEnd == occurrenceStart && occurrenceStart >= from_));
            if (!overlaps)
                return true;
            if (recurs && added.contains(occurrenceStart.toMSecsSinceEpoch()))
                return true;
            if (addedCount >= CalendarFiles::kOccurrenceLimit)
                return false;
            if (recurs)
                added.insert(occurrenceStart.toMSecsSinceEpoch());
            ++addedCount;
            CalendarFileEvent occurrence;
            occurrence.itemIdentifier = itemIdentifier;
            occurrence.title = event.title;
            occurrence.start = occurrenceStart;
            occurrence.end = occurrenceEnd;
            occurrence.isAllDay = start.is_date;
            occurrence.calendarID = calendar_.id;
            occurrence.location = event.location;
            out_.append(occurrence);
            return true;
        };

        QList<QDateTime> exdates;
        for (const EventTime& exdate : event.exdates)
            exdates.append(toDateTime(exdate));
        // False once the event has shown as many occurrences as it may.
        const auto emitUnlessExcluded = [&](const QDateTime& occurrenceStart) {
            for (const QDateTime& exdate : std::as_const(exdates))
                if (exdate == occurrenceStart || (start.is_date && exdate.date() == occurrenceStart.date()))
                    return true;
            return add(occurrenceStart);
        };

        emitUnlessExcluded(firstStart);
        if (!single) {
            for (const QByteArray& rule : event.rules)
                expandRule(icalrecurrencetype_from_string(rule.constData()), event.start,
                           lengthDays * 86400 + lengthSeconds, emitUnlessExcluded);
            for (const EventTime& rdate : event.rdates)
                emitUnlessExcluded(toDateTime(rdate));
        }
        // Occurrences in the order they start, as a walk of the rules and dates gives them
        // only per rule.
        std::sort(out_.begin() + firstAdded, out_.end(),
                  [](const CalendarFileEvent& a, const CalendarFileEvent& b) { return a.start < b.start; });
    }

    template <typename Emit>
    void expandRule(icalrecurrencetype rule, const EventTime& eventStart, qint64 lengthSeconds,
                    const Emit& emitOccurrence)
    {
        if (rule.freq == ICAL_NO_RECURRENCE)
            return;
        icaltimetype start = eventStart.time;
        const IcalZone& zone = eventStart.zone;
        // UNTIL is a moment: compared with the wall-clock starts in the start's own zone
        // (floating and all-day starts in the local one).
        if (!icaltime_is_null_time(rule.until) && icaltime_is_utc(rule.until) && !icaltime_is_utc(start)) {
            const QDateTime until = toDateTime(rule.until, IcalZone{});
            icaltimetype like = start;
            like.is_date = 0;
            icaltimetype wallUntil = toIcalTime(until, like, zone);
            if (start.is_date) {
                wallUntil.is_date = 1;
                wallUntil.hour = wallUntil.minute = wallUntil.second = 0;
            }
            rule.until = wallUntil;
        }

        // Where the window begins, less the longest an occurrence can reach into it.
        const QDateTime reach = from_.addSecs(-lengthSeconds - 2 * 86400);
        bool jumped = false;
        if (reach > toDateTime(start, zone)) {
            if (const qint64 period = fixedPeriodSeconds(rule)) {
                // Evenly spaced starts: the n-th is DTSTART + n periods, so a rule begun long
                // ago, counted or not, starts right before the window.
                const qint64 ahead = (wallSeconds(toIcalTime(reach, start, zone)) - wallSeconds(start)) / period;
                if (ahead > 0) {
                    if (rule.count > 0) {
                        if (ahead >= rule.count)
                            return;
                        rule.count -= static_cast<int>(ahead);
                    }
                    start = addWallSeconds(start, ahead * period);
                    jumped = true;
                }
            }
        }
        icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
        if (!iterator)
            return;
        // Rules without a count can begin near the window instead of at their first start.
        if (!jumped && rule.count == 0 && reach > toDateTime(start, zone))
            icalrecur_iterator_set_start(iterator, toIcalTime(reach, start, zone));
        int steps = 0;
        for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(iterator)) {
            if ((++steps & 63) == 0 && budget_.spent()) {
                ++budget_.cutShort;
                break;
            }
            const QDateTime occurrence = toDateTime(next, zone);
            if (!occurrence.isValid() || occurrence >= to_)
                break;
            if (!emitOccurrence(occurrence))
                break;
        }
        icalrecur_iterator_free(iterator);
    }

    const CalendarFileCalendar& calendar_;
    QString itemPrefix_;
    QDateTime from_;
    QDateTime to_;
    QList<CalendarFileEvent>& out_;
    ExpansionBudget& budget_;
};

} // namespace

CalendarFiles::CalendarFiles(QStringList sources) : sources_(std::move(sources)) {}

CalendarFiles::~CalendarFiles() = default;

QStringList CalendarFiles::defaultSources()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {data + QStringLiteral("/calendars"), data + QStringLiteral("/evolution/calendar/system/calendar.ics")};
}

const CalendarFiles::ParsedFile* CalendarFiles::parsed(const QString& path)
{
    auto& slot = cache_[path];
    // Nothing there (a link that leads nowhere) keeps the empty identity it was read with.
    const FileIdentity identity = RegularFile::identify(path).value_or(FileIdentity{});
    if (slot && slot->identity == identity)
        return slot.get();
    auto file = std::make_shared<ParsedFile>();
    const RegularFile::Reading reading = RegularFile::read(path, kMaxFileBytes);
    file->identity = reading.identity;
    if (reading.outcome != RegularFile::Outcome::read) {
        qCWarning(calendarFilesLog) << "Skipped a calendar file that could not be read:" << path << '('
                                    << RegularFile::describe(reading.outcome) << ')';
        slot = std::move(file);
        return slot.get();
    }
    ++parsedCount_;
    if (!icalLoaded()) {
        qCWarning(calendarFilesLog) << "Skipped a calendar file that could not be parsed:" << path;
        slot = std::move(file);
        return slot.get();
    }
    icalcomponent* component = icalparser_parse_string(reading.bytes.constData());
    const QList<icalcomponent*> calendars = calendarsOf(component);
    for (icalcomponent* calendar : calendars) {
        if (file->title.isEmpty()) {
            file->title = propertyText(calendar, "X-WR-CALNAME");
            if (file->title.isEmpty())
                file->title = propertyText(calendar, "NAME");
        }
        if (!file->colorRgb) {
            file->colorRgb = parseCalendarColor(propertyText(calendar, "COLOR"));
            if (!file->colorRgb)
                file->colorRgb = parseCalendarColor(propertyText(calendar, "X-APPLE-CALENDAR-COLOR"));
        }
        takeEvents(calendar, path, *file);
    }
    file->readable = !calendars.isEmpty();
    if (component)
        icalcomponent_free(component);
    if (!file->readable)
        qCWarning(calendarFilesLog) << "Skipped a calendar file that could not be read:" << path;
    file->events.shrink_to_fit();
    slot = std::move(file);
    return slot.get();
}

CalendarFilesReading CalendarFiles::read(const QDateTime& from, const QDateTime& to)
{
    parsedCount_ = 0;
    CalendarFilesReading reading;
    QSet<QString> seenFiles;
    std::set<QString> seenCalendars;
    // Each calendar with its files, parsed first; the rules' time budget counts from the
    // first expansion on.
    QList<QList<std::shared_ptr<ParsedFile>>> calendarFiles;

    const auto noteUnreadable = [&](const QString& path) {
        if (reading.unreadablePath.isEmpty())
            reading.unreadablePath = path;
    };
    // Every folder is watched before it is listed and every single file before it is read.
    const auto watch = [&](const QString& path) {
        reading.watchedPaths.append(path);
        if (watch_)
            watch_(path);
    };
    // A calendar found in `path`, already watched, with the files listed there.
    const auto addCalendar = [&](const QString& path, const QString& source, const QFileInfoList& files) {
        const QString id = QFileInfo(path).canonicalFilePath();
        if (id.isEmpty() || !seenCalendars.insert(id).second)
            return;
        CalendarFileCalendar calendar;
        calendar.id = id;
        calendar.source = source;
        const bool isFolder = QFileInfo(path).isDir();
        if (isFolder) {
            calendar.title = readSmallText(path + QStringLiteral("/displayname"));
            calendar.colorRgb = parseCalendarColor(readSmallText(path + QStringLiteral("/color")));
        }
        QList<std::shared_ptr<ParsedFile>> parsedFiles;
        for (const QFileInfo& file : files) {
            if (cancelled())
                break;
            const QString filePath = file.absoluteFilePath();
            seenFiles.insert(filePath);
            parsed(filePath);
            const std::shared_ptr<ParsedFile>& parsedFile = cache_[filePath];
            if (!parsedFile->readable)
                continue;
            parsedFiles.append(parsedFile);
            if (calendar.title.isEmpty())
                calendar.title = parsedFile->title;
            if (!calendar.colorRgb)
                calendar.colorRgb = parsedFile->colorRgb;
        }
        if (calendar.title.isEmpty())
            calendar.title = isFolder ? QFileInfo(path).fileName() : QFileInfo(path).completeBaseName();
        reading.calendars.append(calendar);
        calendarFiles.append(parsedFiles);
    };

    for (const QString& sourcePath : sources_) {
        if (cancelled())
            break;
        const QFileInfo source(sourcePath);
        if (!source.exists())
            continue;
        if (!source.isDir()) {
            // A single file, or something else a link leads to, which the reader then skips.
            if (!source.isReadable()) {
                noteUnreadable(sourcePath);
                continue;
            }
            // Watched with its folder too, so a file replaced by a rename is found again.
            watch(source.absolutePath());
            watch(sourcePath);
            addCalendar(sourcePath, QString(), {source});
            continue;
        }
        if (!readableFolder(source)) {
            noteUnreadable(sourcePath);
            continue;
        }
        watch(sourcePath);
        if (isCalendarFolder(sourcePath))
            addCalendar(sourcePath, QString(), icsFiles(sourcePath));
        for (const QFileInfo& folder : subfolders(sourcePath)) {
            const QString folderPath = folder.absoluteFilePath();
            if (!readableFolder(folder)) {
                noteUnreadable(folderPath);
                continue;
            }
            // A calendar folder, or an account folder holding them.
            watch(folderPath);
            if (isCalendarFolder(folderPath)) {
                addCalendar(folderPath, QString(), icsFiles(folderPath));
                continue;
            }
            for (const QFileInfo& calendarFolder : subfolders(folderPath)) {
                const QString calendarPath = calendarFolder.absoluteFilePath();
                if (!readableFolder(calendarFolder)) {
                    noteUnreadable(calendarPath);
                    continue;
                }
                // Watched even while it holds no calendar yet: its first file makes it one.
                watch(calendarPath);
                if (isCalendarFolder(calendarPath))
                    addCalendar(calendarPath, folder.fileName(), icsFiles(calendarPath));
            }
        }
    }

    ExpansionBudget budget;
    budget.deadline = QDeadlineTimer(kExpansionBudget);
    budget.cancel = &cancel_;
    for (qsizetype i = 0; i < reading.calendars.size() && !cancelled(); ++i) {
        OccurrenceExpander expander(reading.calendars[i], from, to, reading.events, budget);
        for (const std::shared_ptr<ParsedFile>& file : std::as_const(calendarFiles[i]))
            expander.expandFile(*file);
    }
    if (budget.cutShort > 0)
        qCWarning(calendarFilesLog) << "Stopped expanding" << budget.cutShort << "recurring events after"
                                    << kExpansionBudget.count() << "ms";

    // Files gone from disk leave the cache.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = seenFiles.contains(it.key()) ? std::next(it) : cache_.erase(it);
    reading.watchedPaths.removeDuplicates();
    return reading;
}

} // namespace pellorin
