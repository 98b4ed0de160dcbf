// The notes flyout and the sticky editor with a heavy user's notes: opening the flyout over
// 5,000 notes and typing in it over 5,000 and 100,000, and a keystroke in a 20,000-character
// sticky with 1,000 runs (the key, the text and runs written to the store, its publishing and
// the editor's check that what it shows still matches).

#include "features/notes/NoteRow.h"
#include "features/notes/NotesFlyout.h"
#include "flyout/FlyoutScrollList.h"
#include "features/stickies/StickyFlyout.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickyTextEdit.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "store/coding/JsonCoding.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1'772'000'000);
constexpr int kNotes = 5000;
constexpr int kStickyLength = 20000;
constexpr int kRuns = 1000;

// 5,000 notes (or `notes`), newest first, and one long sticky with 1,000 runs, pinned.
AppState heavyState(int notes = kNotes)
{
    AppState state = AppState::defaultState(kNow);
    state.notes.reserve(notes);
    for (int index = 0; index < notes; ++index) {
        Note note;
        note.id = makeUuid();
        note.text = QStringLiteral("Note %1 with a few words to wrap").arg(index);
        note.detail = index % 3 == 0 ? QStringLiteral("A description") : QString();
        note.createdAt = kNow.addingSeconds(-60.0 * (index + 1));
        note.updatedAt = note.createdAt;
        state.notes.push_back(std::move(note));
    }
    StickyNote sticky;
    sticky.id = makeUuid();
    QString text;
    text.reserve(kStickyLength);
    while (text.size() < kStickyLength)
        text += (text.size() % 80 == 79) ? QStringLiteral("\n") : QStringLiteral("w");
    sticky.text = text;
    const int runLength = kStickyLength / kRuns;
    for (int index = 0; index < kRuns; ++index)
        sticky.runs.push_back({runLength, index % 2 == 1, index % 4 == 1, false});
    sticky.createdAt = kNow;
    sticky.updatedAt = kNow;
    state.stickies.push_back(sticky);
    state.pinnedStickyID = sticky.id;
    return state;
}

std::unique_ptr<AppStore> heavyStore(int notes = kNotes)
{
    auto memory = std::make_unique<InMemoryStatePersistence>();
    memory->save(heavyState(notes));
    return std::make_unique<AppStore>(std::move(memory), [] { return kNow; }, false);
}

void typeKey(QWidget* target, QChar character)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(character));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QString(character));
    QApplication::sendEvent(target, &release);
}

void BM_StickyKeystroke(benchmark::State& state)
{
    const auto store = heavyStore();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flyout = new StickyFlyout(*store, &window);
    layout->addWidget(flyout);
    window.show();
    QApplication::processEvents();
    StickyTextEdit* view = flyout->sheet()->textView();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(kStickyLength / 2);
    view->setTextCursor(cursor);
    for (auto _ : state)
        typeKey(view->viewport(), u'a');
    state.counters["runs"] = static_cast<double>(store->state().stickies.front().runs.size());
}
BENCHMARK(BM_StickyKeystroke)->Unit(benchmark::kMillisecond);

// The flyout made, shown and laid out once over 5,000, 100,000 and 5 notes: what its opening
// holds the main thread for (over 5 notes, the cost of the flyout itself; run last, so the
// first opening's one-time costs fall on the others).
void BM_NotesFlyoutOpen(benchmark::State& state)
{
    const auto store = heavyStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new NotesFlyout(*store, &window));
        window.show();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_NotesFlyoutOpen)->Arg(kNotes)->Arg(100000)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

// One tick of the store (each second) while the notes flyout is open over 100,000 notes: what
// the flyout does when only the time changed (its rows count their times again).
void BM_NotesFlyoutTick(benchmark::State& state)
{
    const auto store = heavyStore(100000);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new NotesFlyout(*store, &window));
    window.show();
    QApplication::processEvents();
    for (auto _ : state)
        store->tick();
}
BENCHMARK(BM_NotesFlyoutTick)->Unit(benchmark::kMillisecond);

// A key typed into the newest note (the list opened at its end) and erased again, over 5,000
// and 100,000 notes: two edits of the note, each the store's change, its publishing to the
// flyout and the row's height looked at again. The note keeps its length from one iteration to
// the next. What a keystroke costs should follow the note typed in, not the number of notes.
void BM_NotesKeystroke(benchmark::State& state)
{
    const auto store = heavyStore(static_cast<int>(state.range(0)));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flyout = new NotesFlyout(*store, &window);
    layout->addWidget(flyout);
    window.show();
    // Every note measured, as after the first seconds of an opening.
    while (flyout->isMeasuring())
        QApplication::processEvents();
    QPlainTextEdit* editor = flyout->rows().back()->editor();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    const std::uint64_t before = store->revision();
    for (auto _ : state) {
        typeKey(editor->viewport(), u'a');
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(editor->viewport(), &erase);
    }
    state.counters["edits"] = benchmark::Counter(static_cast<double>(store->revision() - before),
                                                 benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NotesKeystroke)->Arg(kNotes)->Arg(100000)->Unit(benchmark::kMillisecond);

// A note of 10 MB (lines of 80) opened for typing: its row made and shown, and its text field
// made (the start shown; the whole built on a worker, not counted).
void BM_HugeNoteEditorOpen(benchmark::State& state)
{
    Note note;
    note.id = makeUuid();
    note.text = (QString(79, QLatin1Char('w')) + QLatin1Char('\n')).repeated(62'500);
    note.createdAt = kNow;
    note.updatedAt = kNow;
    for (auto _ : state) {
        NoteRow row(note, {});
        row.resize(360, row.heightForWidth(360));
        row.show();
        row.editor();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_HugeNoteEditorOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The notes list scrolled to the middle of 5,000 notes, so both its edges fade, and painted
// again: one row (a hover, a caret's blink) with `whole` 0, the whole list with `whole` 1.
void BM_NotesListRepaint(benchmark::State& state)
{
    const auto store = heavyStore();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* flyout = new NotesFlyout(*store, &window);
    layout->addWidget(flyout);
    window.show();
    QApplication::processEvents();
    FlyoutScrollList* list = flyout->scrollList();
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    const std::vector<NoteRow*> rows = flyout->rows();
    NoteRow* middle = rows.at(rows.size() / 2);
    const bool whole = state.range(0) == 1;
    for (auto _ : state) {
        if (whole)
            list->repaint();
        else
            middle->repaint();
    }
}
BENCHMARK(BM_NotesListRepaint)->ArgName("whole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
