// Reading calendars kept as iCalendar files: a cold load of 20 vdir calendars holding 20,000
// events over ten years (300 of them weekly, each with an exception date and a moved
// occurrence), and the reload after one file changed, which parses that file alone.

#include "platform/CalendarFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <benchmark/benchmark.h>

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

} // namespace
