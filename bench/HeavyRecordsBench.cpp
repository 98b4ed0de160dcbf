// Heavy records on the main thread (offscreen, its own main): the stickies card and a stickies
// tile painted with a pinned sticky of 10 MB of styled text, the stickies flyout opened on it
// (and followed until its editor shows the whole), the caret's blink in its sheet,
// one tick of the calendar card
// over a day of 20,000 events, with an ordinary title and with a title of 1 MB, and the calendar
// flyout opened and closed over that day.

#include "dock/ViewEnvironment.h"
#include "features/calendar/CalendarFlyout.h"
#include "features/calendar/Agenda.h"
#include "features/calendar/CalendarService.h"
#include "features/calendar/CalendarWidget.h"
#include "features/stickies/StickyFlyout.h"
#include "features/stickies/StickyListRow.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickyTextEdit.h"
#include "features/stickies/StickyWidget.h"
#include "platform/CalendarStore.h"
#include "platform/ThreadCpuTime.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/coding/JsonCoding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QPainter>
#include <QThread>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// 10 MB of text (5,000,000 UTF-16 code units, lines of 80 characters) with a run every 50
// characters, alternately plain and bold italic.
StickyNote heavySticky()
{
    constexpr qsizetype kLength = 5'000'000;
    constexpr qsizetype kRun = 50;
    StickyNote sticky;
    sticky.id = makeUuid();
    QString line(79, QLatin1Char('w'));
    for (qsizetype at = 4; at < line.size(); at += 6)
        line[at] = QLatin1Char(' ');
    line += QLatin1Char('\n');
    sticky.text.reserve(kLength);
    while (sticky.text.size() < kLength)
        sticky.text += line;
    sticky.text.truncate(kLength);
    for (qsizetype at = 0; at < kLength; at += kRun)
        sticky.runs.push_back({kRun, (at / kRun) % 2 == 1, (at / kRun) % 2 == 1, false});
    sticky.createdAt = kNow;
    sticky.updatedAt = kNow;
    return sticky;
}

std::unique_ptr<AppStore> stickyStore(const StickyNote& sticky)
{
    AppState state = AppState::defaultState(kNow);
    state.stickies.push_back(sticky);
    state.pinnedStickyID = sticky.id;
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(state);
    return std::make_unique<AppStore>(std::move(memory), [] { return kNow; }, false);
}

// The main thread's CPU time so far: on a loaded machine a turn's wall time is mostly waiting.
double threadCpuMs()
{
    return std::chrono::duration<double, std::milli>(threadCpuTime()).count();
}

const StickyNote& sharedSticky()
{
    static const StickyNote sticky = heavySticky();
    return sticky;
}

// One paint of the card on the dock, as the dock repaints it (a hover, a tick of a neighbour).
void BM_StickyCardPaint(benchmark::State& run)
{
    const auto store = stickyStore(sharedSticky());
    StickyWidget card(*store, [] {});
    card.resize(card.sizeHint());
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        image.fill(Qt::transparent);
        card.render(&image);
    }
}
BENCHMARK(BM_StickyCardPaint)->Unit(benchmark::kMillisecond);

// One paint of the sticky's tile in the stickies flyout.
void BM_StickyTilePaint(benchmark::State& run)
{
    StickyListRow tile(sharedSticky(), false, true, 120, {});
    tile.resize(tile.sizeHint());
    QImage image(tile.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        image.fill(Qt::transparent);
        tile.render(&image);
    }
}
BENCHMARK(BM_StickyTilePaint)->Unit(benchmark::kMillisecond);

// The stickies flyout made over the pinned 10 MB sticky (its sheet open on it), shown, and its
// posted events processed: what its opening holds the main thread for (the editor shows the
// sticky's start; the whole is built on a worker).
void BM_StickyFlyoutOpen(benchmark::State& run)
{
    const auto store = stickyStore(sharedSticky());
    for (auto _ : run) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new StickyFlyout(*store, &window));
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StickyFlyoutOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The caret's blink in the open sheet on the dark look, which casts a shadow: the window
// repaints the caret's few points (and whatever draws under them).
void BM_StickySheetCaretBlink(benchmark::State& run)
{
    const auto store = stickyStore(sharedSticky());
    QWidget window;
    ViewEnvironment::setDockTheme(&window, DockTheme::dark);
    auto* layout = new QVBoxLayout(&window);
    auto* flyout = new StickyFlyout(*store, &window);
    layout->addWidget(flyout);
    window.show();
    QApplication::processEvents();
    QWidget* text = flyout->sheet()->textView()->viewport();
    for (auto _ : run) {
        text->update(QRect(4, 4, 2, 16));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StickySheetCaretBlink)->Unit(benchmark::kMillisecond);

// The same opening followed until the editor shows the whole sticky and two seconds more (its
// layout steps): the time until the whole shows, and the longest turn of the event loop on the
// way (`longest_turn_ms`, the main thread's longest task, and `longest_turn_cpu_ms`, the most CPU
// time one turn took).
void BM_StickyEditorLoadsWhole(benchmark::State& run)
{
    const auto store = stickyStore(sharedSticky());
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : run) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* flyout = new StickyFlyout(*store, &window);
        layout->addWidget(flyout);
        window.show();
        StickyTextEdit* view = flyout->sheet()->textView();
        QElapsedTimer since;
        since.start();
        qint64 settled = -1;
        while (settled < 0 || since.elapsed() < settled + 2000) {
            QElapsedTimer turn;
            turn.start();
            const double cpuBefore = threadCpuMs();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
            longestCpu = std::max(longestCpu, threadCpuMs() - cpuBefore);
            if (settled < 0 && !view->showsPreview())
                settled = since.elapsed();
            if (turn.elapsed() < 1)
                QThread::msleep(1);
        }
        run.SetIterationTime(static_cast<double>(settled) / 1000);
    }
    run.counters["longest_turn_ms"] = longest;
    run.counters["longest_turn_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_StickyEditorLoadsWhole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The store of the heavy home: the 10 MB sticky pinned and 100,000 notes beside it (every
// change of the state copies and compares them).
std::unique_ptr<AppStore> heavyStore(const StickyNote& sticky)
{
    AppState state = AppState::defaultState(kNow);
    state.stickies.push_back(sticky);
    state.pinnedStickyID = sticky.id;
    state.notes.reserve(100000);
    for (int index = 0; index < 100000; ++index) {
        Note note;
        note.id = makeUuid();
        note.text = QStringLiteral("Note %1 with a few words to wrap").arg(index);
        note.createdAt = kNow.addingSeconds(-60.0 * (index + 1));
        note.updatedAt = note.createdAt;
        state.notes.push_back(std::move(note));
    }
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(state);
    return std::make_unique<AppStore>(std::move(memory), [] { return kNow; }, false);
}

// One typed character in the editor of the 10 MB sticky once it shows the whole text, beside
// 100,000 notes: the key handled, the change written to the store and the views following it
// (the save the change schedules is left to the save benchmarks).
void BM_StickyTypingKey(benchmark::State& run)
{
    const auto store = heavyStore(sharedSticky());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flyout = new StickyFlyout(*store, &window);
    layout->addWidget(flyout);
    window.show();
    StickyTextEdit* view = flyout->sheet()->textView();
    while (view->showsPreview()) {
        QApplication::processEvents();
        QThread::msleep(1);
    }
    QApplication::processEvents();
    // Typing in the middle of the text, as after a look down the sticky.
    QTextCursor caret = view->textCursor();
    caret.setPosition(view->document()->characterCount() / 2);
    view->setTextCursor(caret);
    double keyMs = 0;
    double restMs = 0;
    // Returns how long the key itself took.
    const auto type = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QElapsedTimer part;
        part.start();
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        const double key = part.nsecsElapsed() / 1e6;
        part.restart();
        QApplication::processEvents();
        restMs += part.nsecsElapsed() / 1e6;
        return key;
    };
    // The first keys may copy the whole text once; the timing is of the keys after them.
    double firstKeys = 0;
    for (int i = 0; i < 3; ++i)
        firstKeys = std::max(firstKeys, type());
    restMs = 0;
    for (auto _ : run)
        keyMs += type();
    // The key itself (the edit and the store's write, with the views that follow the store), and
    // what the turn of the event loop after it did (the editor's repaint, the save when due).
    run.counters["key_ms"] = benchmark::Counter(keyMs, benchmark::Counter::kAvgIterations);
    run.counters["after_ms"] = benchmark::Counter(restMs, benchmark::Counter::kAvgIterations);
    run.counters["first_keys_max_ms"] = firstKeys;
    // Every key reached the store (three before the timed ones).
    run.counters["text_grew"] = double(store->state().stickies.front().text.size() - sharedSticky().text.size());
}
BENCHMARK(BM_StickyTypingKey)->Unit(benchmark::kMillisecond)->Iterations(20);

// A calendar store that answers a load only when told to, with a reading prepared as the
// program's store prepares it on its reader's thread.
class HeldCalendarStore final : public CalendarStore {
public:
    CalendarFilesReading reading;

    Access access() const override { return Access::allowed; }
    void requestAccess() override { emit accessRequestFinished(); }
    std::uint64_t load(const QDateTime&, const QDateTime&) override { return ++ticket_; }
    QString unreadablePath() const override { return {}; }
    void setPreparation(CalendarReadingPreparation preparation) override { preparation_ = std::move(preparation); }

    // What the reader's thread does before handing the reading over.
    void prepare()
    {
        if (preparation_)
            reading.prepared = preparation_(reading);
    }
    void answer() { emit loaded(ticket_, reading); }

private:
    std::uint64_t ticket_ = 0;
    CalendarReadingPreparation preparation_;
};

// The calendars' reading arriving with 20,000 events today (one every four seconds from midnight,
// a minute each): what the main thread does with it before the card shows it, the reading taken
// over by the calendar service and the day's agenda made (what the reader's thread prepares is
// made outside the timing).
void BM_CalendarReadingArrives(benchmark::State& run)
{
    const QDateTime midnight(kNow.toQDateTime().toLocalTime().date(), QTime(0, 0));
    const QDateTime now = midnight.addSecs(6 * 3600);
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(AppState::defaultState(Date::fromSecondsSinceEpoch(double(now.toSecsSinceEpoch()))));
    AppStore store(std::move(memory), [&now] { return Date::fromSecondsSinceEpoch(double(now.toSecsSinceEpoch())); },
                   false);
    HeldCalendarStore files;
    files.reading.calendars = {{QStringLiteral("/c/work"), QStringLiteral("Work"), QString(), 0x336699}};
    for (int i = 0; i < 20000; ++i) {
        const QDateTime start = midnight.addSecs(qint64(i) * 4).toUTC();
        files.reading.events.append({QStringLiteral("/c/work/busy-%1").arg(i), QStringLiteral("Busy %1").arg(i), start,
                                     start.addSecs(60), false, QStringLiteral("/c/work"), QString()});
    }
    CalendarService service(store, files, nullptr);
    service.setFlyoutOpen(true);
    files.prepare();
    for (auto _ : run) {
        run.PauseTiming();
        service.refresh(true);
        run.ResumeTiming();
        files.answer();
        const Agenda agenda = service.agenda({}, now);
        benchmark::DoNotOptimize(agenda.today.size());
    }
}
BENCHMARK(BM_CalendarReadingArrives)->Unit(benchmark::kMillisecond);

// A calendar store that answers every load at once with its reading.
class ReadyCalendarStore final : public CalendarStore {
public:
    CalendarFilesReading reading;

    Access access() const override { return Access::allowed; }
    void requestAccess() override { emit accessRequestFinished(); }
    std::uint64_t load(const QDateTime&, const QDateTime&) override
    {
        const std::uint64_t ticket = ++ticket_;
        QMetaObject::invokeMethod(this, [this, ticket] { emit loaded(ticket, reading); }, Qt::QueuedConnection);
        return ticket;
    }
    QString unreadablePath() const override { return {}; }

private:
    std::uint64_t ticket_ = 0;
};

// 20,000 events of today, one every two seconds from two hours after the clock's 6:00, each an
// hour long; the first with a title `firstTitleLength` characters long.
QList<CalendarFileEvent> busyDay(const QDateTime& morning, qsizetype firstTitleLength)
{
    QList<CalendarFileEvent> events;
    for (int i = 0; i < 20000; ++i) {
        const QDateTime start = morning.addSecs(7200 + qint64(i) * 2);
        const QString title = i == 0 ? QString(firstTitleLength, QLatin1Char('t')) : QStringLiteral("Busy %1").arg(i);
        events.append({QStringLiteral("/c/work/busy-%1").arg(i), title, start, start.addSecs(3600), false,
                       QStringLiteral("/c/work"), QString()});
    }
    return events;
}

QDateTime benchMorning()
{
    return QDateTime(kNow.toQDateTime().toLocalTime().date(), QTime(6, 0));
}

// One tick of the calendar card over the busy day, the first event (the one the card shows)
// with a title `titleLength` characters long.
void BM_CalendarCardTick(benchmark::State& run)
{
    const QDateTime morning = benchMorning();
    Date now = Date::fromSecondsSinceEpoch(double(morning.toSecsSinceEpoch()));
    AppState state = AppState::defaultState(now);
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(state);
    AppStore store(std::move(memory), [&now] { return now; }, false);
    ReadyCalendarStore files;
    files.reading.calendars = {{QStringLiteral("/c/work"), QStringLiteral("Work"), QString(), 0x336699}};
    files.reading.events = busyDay(morning, run.range(0));
    CalendarService service(store, files, nullptr);
    service.setFlyoutOpen(true);
    service.refresh(true);
    while (!service.hasLoaded())
        QApplication::processEvents();
    CalendarWidget card(store, &service, [] {});
    card.resize(card.sizeHint());
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : run) {
        now = now.addingSeconds(1);
        store.tick();
        image.fill(Qt::transparent);
        card.render(&image);
    }
}
BENCHMARK(BM_CalendarCardTick)->ArgName("title")->Arg(12)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The calendar flyout over the busy day: made, shown and its posted events processed (open:
// 0), or hidden and deleted (close: 1), each timed alone.
void BM_CalendarFlyout(benchmark::State& run)
{
    const QDateTime morning = benchMorning();
    const Date now = Date::fromSecondsSinceEpoch(double(morning.toSecsSinceEpoch()));
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(AppState::defaultState(now));
    AppStore store(std::move(memory), [now] { return now; }, false);
    ReadyCalendarStore files;
    files.reading.calendars = {{QStringLiteral("/c/work"), QStringLiteral("Work"), QString(), 0x336699}};
    files.reading.events = busyDay(morning, 12);
    CalendarService service(store, files, nullptr);
    service.setFlyoutOpen(true);
    service.refresh(true);
    while (!service.hasLoaded())
        QApplication::processEvents();
    const bool closing = run.range(0) == 1;
    for (auto _ : run) {
        if (closing)
            run.PauseTiming();
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new CalendarFlyout(store, service, window.get()));
        window->show();
        QApplication::processEvents();
        if (closing)
            run.ResumeTiming();
        else
            run.PauseTiming();
        window->hide();
        window.reset();
        QApplication::processEvents();
        if (!closing)
            run.ResumeTiming();
    }
}
BENCHMARK(BM_CalendarFlyout)->ArgName("close")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
