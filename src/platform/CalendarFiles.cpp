#include "platform/CalendarFiles.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTimeZone>

#include <libical/ical.h>

#include <set>
#include <utility>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(calendarFilesLog, "calendar", QtInfoMsg)

const QString kIcsSuffix = QStringLiteral("ics");

// Where a time's wall-clock fields are read: an embedded VTIMEZONE, a zone the system
// knows, libical's own, UTC, or none (floating, read in the local zone).
struct IcalZone {
    icaltimezone* embedded = nullptr;
    QTimeZone system;
    icaltimezone* builtin = nullptr;
};

IcalZone zoneOf(icalproperty* property, icalcomponent* root)
{
    IcalZone zone;
    if (!property)
        return zone;
    icalparameter* tzidParameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* tzid = tzidParameter ? icalparameter_get_tzid(tzidParameter) : nullptr;
    if (!tzid || !*tzid)
        return zone;
    if ((zone.embedded = icalcomponent_get_timezone(root, tzid)))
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

QDateTime toDateTime(const icaltimetype& time, const IcalZone& zone)
{
    const QDate date(time.year, time.month, time.day);
    if (time.is_date)
        return QDateTime(date, QTime(0, 0));
    const QTime clock(time.hour, time.minute, time.second);
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, QTimeZone::utc());
    if (zone.embedded || zone.builtin) {
        icaltimetype wall = time;
        wall.zone = nullptr;
        return QDateTime::fromSecsSinceEpoch(icaltime_as_timet_with_zone(wall, zone.embedded ? zone.embedded : zone.builtin));
    }
    if (zone.system.isValid())
        return QDateTime(date, clock, zone.system);
    return QDateTime(date, clock);
}

// A moment as wall-clock fields in the zone an event's times are written in.
icaltimetype toIcalTime(const QDateTime& moment, const icaltimetype& like, const IcalZone& zone)
{
    QDateTime wall;
    if (icaltime_is_utc(like))
        wall = moment.toUTC();
    else if (zone.embedded || zone.builtin)
        return icaltime_from_timet_with_zone(moment.toSecsSinceEpoch(), like.is_date,
                                             zone.embedded ? zone.embedded : zone.builtin);
    else if (zone.system.isValid())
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(4096)).trimmed();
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
    return QDir(folder).entryInfoList({QStringLiteral("*.") + kIcsSuffix}, QDir::Files | QDir::Readable, QDir::Name);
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

} // namespace

struct CalendarFiles::ParsedFile {
    qint64 size = -1;
    QDateTime modified;
    icalcomponent* root = nullptr; // the VCALENDAR; none when the file could not be parsed

    ParsedFile() = default;
    ParsedFile(const ParsedFile&) = delete;
    ParsedFile& operator=(const ParsedFile&) = delete;
    ~ParsedFile()
    {
        if (root)
            icalcomponent_free(root);
    }
};

namespace {

icalcomponent* calendarOf(icalcomponent* parsed)
{
    if (!parsed)
        return nullptr;
    if (icalcomponent_isa(parsed) == ICAL_VCALENDAR_COMPONENT)
        return parsed;
    return nullptr;
}

class OccurrenceExpander {
public:
    OccurrenceExpander(const CalendarFileCalendar& calendar, QDateTime from, QDateTime to,
                       QList<CalendarFileEvent>& out)
        : calendar_(calendar), from_(std::move(from)), to_(std::move(to)), out_(out)
    {
    }

    void expandFile(icalcomponent* root, const QString& path)
    {
        // Overridden instances, by UID, so their masters leave them out.
        QHash<QString, QList<QDateTime>> overridden;
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
            icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
            if (!rid)
                continue;
            const icaltimetype ridTime = icalproperty_get_recurrenceid(rid);
            if (!icaltime_is_null_time(ridTime) && icaltime_is_valid_time(ridTime))
                overridden[uidOf(c, path)].append(toDateTime(ridTime, zoneOf(rid, root)));
        }
        for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
            const QString uid = uidOf(c, path);
            const bool isOverride = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
            expandEvent(root, c, uid, isOverride ? QList<QDateTime>{} : overridden.value(uid), isOverride);
        }
    }

private:
    static QString uidOf(icalcomponent* event, const QString& path)
    {
        const char* uid = icalcomponent_get_uid(event);
        return uid && *uid ? QString::fromUtf8(uid) : QFileInfo(path).completeBaseName();
    }

    void expandEvent(icalcomponent* root, icalcomponent* event, const QString& uid, const QList<QDateTime>& skipped,
                     bool single)
    {
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
            return;
        icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!startProperty)
            return;
        const icaltimetype start = icalproperty_get_dtstart(startProperty);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            return;
        const IcalZone zone = zoneOf(startProperty, root);
        const QDateTime firstStart = toDateTime(start, zone);
        if (!firstStart.isValid())
            return;

        // The length of each occurrence: whole days for dates, seconds for times.
        qint64 lengthDays = start.is_date ? 1 : 0;
        qint64 lengthSeconds = 0;
        if (icalproperty* endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
            const icaltimetype end = icalproperty_get_dtend(endProperty);
            const QDateTime firstEnd = toDateTime(end, zoneOf(endProperty, root));
            if (start.is_date)
                lengthDays = std::max<qint64>(0, firstStart.date().daysTo(firstEnd.date()));
            else
                lengthSeconds = std::max<qint64>(0, firstStart.secsTo(firstEnd));
        } else if (icalproperty* durationProperty = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            const int seconds = icaldurationtype_as_int(icalproperty_get_duration(durationProperty));
            if (start.is_date)
                lengthDays = std::max(0, seconds / 86400);
            else
                lengthSeconds = std::max(0, seconds);
        }
        const auto endOf = [&](const QDateTime& occurrenceStart) {
            return start.is_date ? QDateTime(occurrenceStart.date().addDays(lengthDays), QTime(0, 0))
                                 : occurrenceStart.addSecs(lengthSeconds);
        };
        const auto add = [&](const QDateTime& occurrenceStart) {
            if (skipped.contains(occurrenceStart))
                return;
            const QDateTime occurrenceEnd = endOf(occurrenceStart);
            const bool overlaps = occurrenceStart < to_ &&
                                  (occurrenceEnd > from_ || (occurrenceEnd == occurrenceStart && occurrenceStart >= from_));
            if (!overlaps)
                return;
            for (const CalendarFileEvent& known : std::as_const(pending_))
                if (known.start == occurrenceStart)
                    return;
            CalendarFileEvent occurrence;
            occurrence.itemIdentifier = calendar_.id + QLatin1Char('/') + uid;
            occurrence.title = QString::fromUtf8(icalcomponent_get_summary(event) ? icalcomponent_get_summary(event) : "");
            occurrence.start = occurrenceStart;
            occurrence.end = occurrenceEnd;
            occurrence.isAllDay = start.is_date;
            occurrence.calendarID = calendar_.id;
            const char* location = icalcomponent_get_location(event);
            occurrence.location = location ? QString::fromUtf8(location).trimmed() : QString();
            pending_.append(occurrence);
        };

        pending_.clear();
        std::set<qint64> excluded;
        QList<QDateTime> exdates;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
            exdates.append(toDateTime(icalproperty_get_exdate(p), zoneOf(p, root)));
        const auto emitUnlessExcluded = [&](const QDateTime& occurrenceStart) {
            for (const QDateTime& exdate : std::as_const(exdates))
                if (exdate == occurrenceStart || (start.is_date && exdate.date() == occurrenceStart.date()))
                    return;
            add(occurrenceStart);
        };

        emitUnlessExcluded(firstStart);
        if (!single) {
            for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY))
                expandRule(icalproperty_get_rrule(p), start, zone, lengthDays * 86400 + lengthSeconds,
                           emitUnlessExcluded, uid);
            for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
                 p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
                const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
                const icaltimetype when = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
                if (!icaltime_is_null_time(when))
                    emitUnlessExcluded(toDateTime(when, zoneOf(p, root)));
            }
        }
        out_.append(pending_);
        pending_.clear();
    }

    template <typename Emit>
    void expandRule(icalrecurrencetype rule, const icaltimetype& start, const IcalZone& zone, qint64 lengthSeconds,
                    const Emit& emitOccurrence, const QString& uid)
    {
        icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
        if (!iterator)
            return;
        // Rules without a count can begin near the window instead of at their first start.
        if (rule.count == 0) {
            const QDateTime jump = from_.addSecs(-lengthSeconds - 2 * 86400);
            if (jump > toDateTime(start, zone))
                icalrecur_iterator_set_start(iterator, toIcalTime(jump, start, zone));
        }
        int steps = 0;
        for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(iterator)) {
            if (++steps > CalendarFiles::kExpansionLimit) {
                qCWarning(calendarFilesLog) << "Stopped expanding" << uid << "in" << calendar_.id << "after"
                                            << CalendarFiles::kExpansionLimit << "occurrences";
                break;
            }
            const QDateTime occurrence = toDateTime(next, zone);
            if (!occurrence.isValid() || occurrence >= to_)
                break;
            emitOccurrence(occurrence);
        }
        icalrecur_iterator_free(iterator);
    }

    const CalendarFileCalendar& calendar_;
    QDateTime from_;
    QDateTime to_;
    QList<CalendarFileEvent>& out_;
    QList<CalendarFileEvent> pending_;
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
    const QFileInfo info(path);
    auto& slot = cache_[path];
    if (slot && slot->size == info.size() && slot->modified == info.lastModified())
        return slot.get();
    auto file = std::make_shared<ParsedFile>();
    file->size = info.size();
    file->modified = info.lastModified();
    QFile reader(path);
    if (reader.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = reader.readAll();
        ++parsedCount_;
        icalcomponent* component = icalparser_parse_string(bytes.constData());
        file->root = calendarOf(component);
        if (!file->root) {
            if (component)
                icalcomponent_free(component);
            qCWarning(calendarFilesLog) << "Skipped a calendar file that could not be read:" << path;
        }
    }
    slot = std::move(file);
    return slot.get();
}

CalendarFilesReading CalendarFiles::read(const QDateTime& from, const QDateTime& to)
{
    parsedCount_ = 0;
    CalendarFilesReading reading;
    QSet<QString> seenFiles;
    std::set<QString> seenCalendars;

    const auto noteUnreadable = [&](const QString& path) {
        if (reading.unreadablePath.isEmpty())
            reading.unreadablePath = path;
    };
    const auto titleFrom = [](icalcomponent* root) {
        QString title = propertyText(root, "X-WR-CALNAME");
        return title.isEmpty() ? propertyText(root, "NAME") : title;
    };
    const auto colorFrom = [](icalcomponent* root) {
        auto color = parseCalendarColor(propertyText(root, "COLOR"));
        return color ? color : parseCalendarColor(propertyText(root, "X-APPLE-CALENDAR-COLOR"));
    };
    const auto addCalendar = [&](const QString& path, const QString& source, const QFileInfoList& files) {
        const QString id = QFileInfo(path).canonicalFilePath();
        if (id.isEmpty() || !seenCalendars.insert(id).second)
            return;
        reading.watchedPaths.append(path);
        CalendarFileCalendar calendar;
        calendar.id = id;
        calendar.source = source;
        const bool isFolder = QFileInfo(path).isDir();
        if (isFolder) {
            calendar.title = readSmallText(path + QStringLiteral("/displayname"));
            calendar.colorRgb = parseCalendarColor(readSmallText(path + QStringLiteral("/color")));
        }
        QList<std::pair<QString, const ParsedFile*>> parsedFiles;
        for (const QFileInfo& file : files) {
            const QString filePath = file.absoluteFilePath();
            seenFiles.insert(filePath);
            const ParsedFile* parsedFile = parsed(filePath);
            if (!parsedFile->root)
                continue;
            parsedFiles.append({filePath, parsedFile});
            if (calendar.title.isEmpty())
                calendar.title = titleFrom(parsedFile->root);
            if (!calendar.colorRgb)
                calendar.colorRgb = colorFrom(parsedFile->root);
        }
        if (calendar.title.isEmpty())
            calendar.title = isFolder ? QFileInfo(path).fileName() : QFileInfo(path).completeBaseName();
        reading.calendars.append(calendar);
        OccurrenceExpander expander(reading.calendars.last(), from, to, reading.events);
        for (const auto& [filePath, parsedFile] : parsedFiles)
            expander.expandFile(parsedFile->root, filePath);
    };

    for (const QString& sourcePath : sources_) {
        const QFileInfo source(sourcePath);
        if (!source.exists())
            continue;
        if (source.isFile()) {
            if (!source.isReadable()) {
                noteUnreadable(sourcePath);
                continue;
            }
            // Watched with its folder too, so a file replaced by a rename is found again.
            reading.watchedPaths.append(source.absolutePath());
            addCalendar(sourcePath, QString(), {source});
            continue;
        }
        if (!readableFolder(source)) {
            noteUnreadable(sourcePath);
            continue;
        }
        reading.watchedPaths.append(sourcePath);
        if (isCalendarFolder(sourcePath))
            addCalendar(sourcePath, QString(), icsFiles(sourcePath));
        for (const QFileInfo& folder : subfolders(sourcePath)) {
            if (!readableFolder(folder)) {
                noteUnreadable(folder.absoluteFilePath());
                continue;
            }
            if (isCalendarFolder(folder.absoluteFilePath())) {
                addCalendar(folder.absoluteFilePath(), QString(), icsFiles(folder.absoluteFilePath()));
                continue;
            }
            reading.watchedPaths.append(folder.absoluteFilePath());
            for (const QFileInfo& calendarFolder : subfolders(folder.absoluteFilePath())) {
                if (!readableFolder(calendarFolder)) {
                    noteUnreadable(calendarFolder.absoluteFilePath());
                    continue;
                }
                if (isCalendarFolder(calendarFolder.absoluteFilePath()))
                    addCalendar(calendarFolder.absoluteFilePath(), folder.fileName(),
                                icsFiles(calendarFolder.absoluteFilePath()));
            }
        }
    }
    // Files gone from disk leave the cache.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = seenFiles.contains(it.key()) ? std::next(it) : cache_.erase(it);
    reading.watchedPaths.removeDuplicates();
    return reading;
}

} // namespace pellorin
