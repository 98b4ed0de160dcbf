// Reading calendars kept as iCalendar files: a cold load of 20 vdir calendars holding 20,000
// events over ten years (300 of them weekly, each with an exception date and a moved
// occurrence), and the reload after one file changed, which parses that file alone. And one
// exported file of about 50 MB holding 100,000 events: its load, and the resident memory its
// cache keeps once read.

#include "platform/CalendarFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <charconv>
#include <fstream>
#include <string>

#include <malloc.h>

using namespace pellorin;

namespace {

constexpr int kCalendars = 20;
constexpr int kEvents = 20000;
constexpr int kRecurring = 300;

QByteArray stamp(const QDateTime& moment)
{
    return moment.toUTC().toString("yyyyMMdd'T'HHmmss'Z'").toLatin1();
}

// The sample tree, written once per program run.
struct CalendarTree {
    QTemporaryDir root;
    QDateTime today = QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());

    CalendarTree()
    {
        const QDateTime first = today.addYears(-5);
        for (int i = 0; i < kEvents; ++i) {
            const QString folder = root.path() + QStringLiteral("/account/cal%1").arg(i % kCalendars);
            QDir().mkpath(folder);
            const QDateTime start = first.addSecs(qint64(i) * (10LL * 365 * 86400 / kEvents));
            const QByteArray uid = "event-" + QByteArray::number(i);
            QByteArray body = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + stamp(start) +
                              "\r\nDTEND:" + stamp(start.addSecs(3600)) + "\r\nSUMMARY:Event " +
                              QByteArray::number(i) + "\r\n";
            if (i < kRecurring) {
                body += "RRULE:FREQ=WEEKLY\r\nEXDATE:" + stamp(start.addDays(7)) + "\r\nEND:VEVENT\r\n";
                body += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nRECURRENCE-ID:" +
                        stamp(start.addDays(14)) + "\r\nDTSTART:" + stamp(start.addDays(14).addSecs(1800)) +
                        "\r\nSUMMARY:Moved\r\n";
            }
            body += "END:VEVENT\r\n";
            QFile file(folder + QStringLiteral("/%1.ics").arg(QString::fromLatin1(uid)));
            file.open(QIODevice::WriteOnly);
            file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" + body + "END:VCALENDAR\r\n");
        }
    }
    static CalendarTree& shared()
    {
        static CalendarTree tree;
        return tree;
    }
};

void BM_ColdLoad(benchmark::State& state)
{
    CalendarTree& tree = CalendarTree::shared();
    for (auto _ : state) {
        CalendarFiles files({tree.root.path()});
        benchmark::DoNotOptimize(files.read(tree.today, tree.today.addDays(2)));
    }
}
BENCHMARK(BM_ColdLoad)->Unit(benchmark::kMillisecond);

void BM_ReloadAfterOneFileChanged(benchmark::State& state)
{
    CalendarTree& tree = CalendarTree::shared();
    CalendarFiles files({tree.root.path()});
    files.read(tree.today, tree.today.addDays(2));
    const QString changed = tree.root.path() + QStringLiteral("/account/cal3/event-3.ics");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(changed);
        file.open(QIODevice::Append);
        file.write(QByteArray(++round % 7 + 1, ' ')); // a new size: the cache sees the change
        file.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(files.read(tree.today, tree.today.addDays(2)));
        if (files.lastParsedCount() != 1)
            state.SkipWithError("more than the changed file was parsed");
    }
}
BENCHMARK(BM_ReloadAfterOneFileChanged)->Unit(benchmark::kMillisecond);

// One file of 20,000 events all on the day read, one every four seconds from midnight, a minute
// each: every event is an occurrence in the window, so the expansion's cost per occurrence shows.
struct BusyDay {
    QTemporaryDir root;
    QString folder = root.path() + QStringLiteral("/busy");
    QDateTime today = QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());

    BusyDay()
    {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/busy.ics"));
        file.open(QIODevice::WriteOnly);
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n");
        for (int i = 0; i < 20000; ++i) {
            const QDateTime start = today.addSecs(qint64(i) * 4);
            file.write("BEGIN:VEVENT\r\nUID:busy-" + QByteArray::number(i) + "\r\nDTSTART:" + stamp(start) +
                       "\r\nDTEND:" + stamp(start.addSecs(60)) + "\r\nSUMMARY:Busy " + QByteArray::number(i) +
                       "\r\nEND:VEVENT\r\n");
        }
        file.write("END:VCALENDAR\r\n");
    }
    static BusyDay& shared()
    {
        static BusyDay day;
        return day;
    }
};

// The busy day read by a new reader, the window's ends local midnights as the program asks for
// them (a day either side, so that every local zone holds the whole day).
void BM_BusyDayLoad(benchmark::State& state)
{
    BusyDay& day = BusyDay::shared();
    const QDateTime from(day.today.date().addDays(-1), QTime(0, 0));
    for (auto _ : state) {
        CalendarFiles files({day.root.path()});
        const CalendarFilesReading reading = files.read(from, from.addDays(3));
        if (reading.events.size() < 19000)
            state.SkipWithError("the busy day's events were not all read");
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_BusyDayLoad)->Unit(benchmark::kMillisecond);

// One file of 100,000 events, each with a long description, about 50 MB.
struct LargeFile {
    QTemporaryDir root;
    QString path = root.path() + QStringLiteral("/export/big.ics");
    QDateTime today = QDateTime(QDate(2026, 3, 10), QTime(0, 0), QTimeZone::utc());

    LargeFile()
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n");
        const QDateTime first = today.addYears(-5);
        const QByteArray description = "DESCRIPTION:" + QByteArray(380, 'd') + "\r\n";
        for (int i = 0; i < 100000; ++i) {
            const QDateTime start = first.addSecs(qint64(i) * (10LL * 365 * 86400 / 100000));
            file.write("BEGIN:VEVENT\r\nUID:big-" + QByteArray::number(i) + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" +
                       stamp(start) + "\r\nDTEND:" + stamp(start.addSecs(3600)) + "\r\nSUMMARY:Exported event " +
                       QByteArray::number(i) + "\r\nLOCATION:Room " + QByteArray::number(i % 40) + "\r\n" +
                       description + "END:VEVENT\r\n");
        }
        file.write("END:VCALENDAR\r\n");
    }
    static LargeFile& shared()
    {
        static LargeFile file;
        return file;
    }
};

// The resident memory of this process, in MiB.
double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0)
            continue;
        const std::size_t digits = line.find_first_of("0123456789");
        long kib = 0;
        std::from_chars(line.data() + digits, line.data() + line.size(), kib);
        return double(kib) / 1024;
    }
    return 0;
}

void BM_LoadLargeFile(benchmark::State& state)
{
    LargeFile& large = LargeFile::shared();
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const double before = residentMiB();
        state.ResumeTiming();
        CalendarFiles files({large.root.path() + QStringLiteral("/export")});
        benchmark::DoNotOptimize(files.read(large.today, large.today.addDays(2)));
        state.PauseTiming();
        malloc_trim(0); // what the parse freed goes back, so what stays is the cache
        kept = residentMiB() - before; // the cache, as the worker keeps it between reads
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(QFileInfo(large.path).size()) / (1024 * 1024);
    state.counters["kept_MiB"] = kept;
}
BENCHMARK(BM_LoadLargeFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
