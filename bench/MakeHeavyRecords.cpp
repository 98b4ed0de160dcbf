// Writes a home of heavy records for bench/measure-heavy-records.sh:
//
//   make_heavy_records HOME
//
// HOME/data/Pellorin/state.json: the stickies, notes and calendar cards on the dock, a pinned
// sticky of 10 MB of styled text (5,000,000 UTF-16 code units in lines of 80, a run every 50)
// and 100,000 notes; calendar access given in HOME/config/Pellorin/Pellorin.conf; and in the
// calendar folder HOME/data/calendars/work an exported file of about 50 MB holding 100,000
// events over ten years, a file of 20,000 events today (one every four seconds from midnight,
// a minute each) and one event later today whose title is 1 MB long.

#include "HeavyRecordsState.h"
#include "store/FileStatePersistence.h"
#include "store/model/AppState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTimeZone>

#include <cstdio>
#include <functional>

using namespace pellorin;

namespace {

QByteArray stamp(const QDateTime& moment)
{
    return moment.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
}

QByteArray event(const QByteArray& uid, const QDateTime& start, qint64 seconds, const QByteArray& title,
                 const QByteArray& more = {})
{
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + stamp(start) +
           "\r\nDTEND:" + stamp(start.addSecs(seconds)) + "\r\nSUMMARY:" + title + "\r\n" + more + "END:VEVENT\r\n";
}

bool writeCalendar(const QString& path, const std::function<void(QFile&)>& events)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n");
    events(file);
    file.write("END:VCALENDAR\r\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_heavy_records HOME\n");
        return 2;
    }
    const QString home = QString::fromLocal8Bit(argv[1]);
    const Date now = Date::now();
    try {
        QDir().mkpath(home + QStringLiteral("/data/Pellorin"));
        FileStatePersistence(home + QStringLiteral("/data/Pellorin/state.json")).save(bench::heavyRecordsState(now));
    } catch (const PersistenceError& error) {
        std::fprintf(stderr, "make_heavy_records: %s\n", error.what());
        return 1;
    }
    {
        QSettings settings(home + QStringLiteral("/config/Pellorin/Pellorin.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("calendar/access"), QStringLiteral("allowed"));
    }

    const QString work = home + QStringLiteral("/data/calendars/work");
    QDir().mkpath(work);
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    const QByteArray description = "DESCRIPTION:" + QByteArray(380, 'd') + "\r\n";
    const bool written =
        writeCalendar(work + QStringLiteral("/export.ics"),
                      [&](QFile& file) {
                          const QDateTime first = today.addYears(-5);
                          for (int i = 0; i < 100000; ++i)
                              file.write(event("big-" + QByteArray::number(i),
                                               first.addSecs(qint64(i) * (10LL * 365 * 86400 / 100000)), 3600,
                                               "Exported event " + QByteArray::number(i), description));
                      }) &&
        writeCalendar(work + QStringLiteral("/busy.ics"),
                      [&](QFile& file) {
                          for (int i = 0; i < 20000; ++i)
                              file.write(event("busy-" + QByteArray::number(i), today.addSecs(qint64(i) * 4), 60,
                                               "Busy " + QByteArray::number(i)));
                      }) &&
        writeCalendar(work + QStringLiteral("/long.ics"), [&](QFile& file) {
            // Folded at 74 octets, as the format wants.
            QByteArray title = "SUMMARY:";
            for (int i = 0; i < (1 << 20) / 64; ++i)
                title += QByteArray(64, 'L') + "\r\n ";
            file.write("BEGIN:VEVENT\r\nUID:long\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" +
                       stamp(QDateTime::currentDateTime().addSecs(600)) +
                       "\r\nDTEND:" + stamp(QDateTime::currentDateTime().addSecs(1200)) + "\r\n" + title +
                       "end\r\nEND:VEVENT\r\n");
        });
    if (!written) {
        std::fprintf(stderr, "make_heavy_records: cannot write the calendars in %s\n", qPrintable(work));
        return 1;
    }
    return 0;
}
