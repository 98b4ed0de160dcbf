/*
 * Checks how the store adds, edits, deletes and orders notes and stickies, which sticky the dock
 * shows, and how sticky colours are chosen. NotesHarness puts a prepared state into the store and
 * only then starts counting signals and clock readings, so its two checks judge the operation that
 * follows. The tests mostly run tables in which a row gets its own harness, calls one store method
 * and compares the resulting state. They also hold the store to doing nothing at all, down to not
 * reading the clock, when an edit changes nothing or an id is unknown.
 */
#include "store/AppStore.h"

#include "store/coding/JsonCoding.h"
#include "support/StoreFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Both dates lie a month before the moment at which NotesHarness starts its clock, so an edit that
// sets updatedAt is told apart from one that leaves it.
Note note(const QString& text, const QString& detail = {})
{
    Note made;
    made.id = makeUuid();
    made.text = text;
    made.detail = detail;
    made.createdAt = localDate(2026, 2, 1);
    made.updatedAt = made.createdAt;
    return made;
}

// The update date can be chosen because the dock picks by it. The creation date is earlier than
// the default update date, so mixing up the two fields shows.
StickyNote sticky(const QString& text, std::int64_t colorIndex = 0, Date updatedAt = localDate(2026, 2, 1))
{
    StickyNote made;
    made.id = makeUuid();
    made.text = text;
    made.colorIndex = colorIndex;
    made.createdAt = localDate(2026, 1, 1);
    made.updatedAt = updatedAt;
    return made;
}

// A store whose state holds the given notes and stickies; the spy and the clock count only
// what the operation under test does.
struct NotesHarness : StoreHarness {
    // The order matters: setState emits its signal and may read the clock, so the counter is set
    // to zero and the spy attached only afterwards. An empty pin means that no sticky is pinned.
    explicit NotesHarness(std::vector<Note> notes = {}, std::vector<StickyNote> stickies = {},
                          std::optional<QUuid> pinned = std::nullopt)
        : StoreHarness(std::nullopt, localDate(2026, 3, 1, 10))
    {
        AppState state = store->state();
        state.notes = std::move(notes);
        state.stickies = std::move(stickies);
        state.pinnedStickyID = pinned;
        store->setState(state);
        clock.reads = 0;
        writes = std::make_unique<QSignalSpy>(store.get(), &AppStore::stateChanged);
    }

    // Nothing was written, no save is pending and the clock was never read.
    void expectUntouched(const AppState& before, const char* what) const
    {
        // The state is compared as a whole, so a change to any other record would be noticed too.
        // The clock check means that an operation has to find out that there is nothing to do
        // before it asks for the time.
        EXPECT_EQ(store->state(), before) << what;
        EXPECT_EQ(writes->count(), 0) << what;
        EXPECT_FALSE(store->hasPendingSave()) << what;
        EXPECT_EQ(clock.reads, 0) << what;
    }
    // One write, a pending save and one clock reading.
    void expectChangedOnce(const char* what) const
    {
        // The counts run from the harness's construction, so this holds only after the first
        // change made through it. A single clock reading also means that the dates written by one
        // operation cannot differ from each other.
        EXPECT_EQ(writes->count(), 1) << what;
        EXPECT_TRUE(store->hasPendingSave()) << what;
        EXPECT_EQ(clock.reads, 1) << what;
    }

    // Held by pointer because it can be made only once the store has its state. As a member of the
    // derived struct it is destroyed before the store it listens to.
    std::unique_ptr<QSignalSpy> writes;
};

// Reduces the notes to their texts in list order, so a test can compare order and content in one
// step.
std::vector<QString> texts(const std::vector<Note>& notes)
{
    std::vector<QString> result;
    for (const Note& item : notes)
        result.push_back(item.text);
    return result;
}

} // namespace

TEST(StoreNotes, AddingTrimsAndPutsTheNewestFirst)
{
    NotesHarness harness;
    AppStore& store = *harness.store;
    // The ends of both text and detail are trimmed, line breaks and tabs included.
    store.addNote("  Buy milk \n", "\t from the shop  ");
    harness.expectChangedOnce("add");
    ASSERT_EQ(store.state().notes.size(), 1u);
    // This refers into the store's own list, so it is read before the next addNote, which may move
    // the elements.
    const Note& added = store.state().notes.front();
    EXPECT_EQ(added.text, "Buy milk");
    EXPECT_EQ(added.detail, "from the shop");
    EXPECT_EQ(added.createdAt, harness.clock.now);
    EXPECT_EQ(added.updatedAt, harness.clock.now);
    EXPECT_FALSE(added.id.isNull());

    store.addNote("B", "");
    store.addNote("C", "   ");
    // New notes go to the front, so the list reads backwards in time. The detail of C was only
    // spaces and is stored as an empty text, but that does not keep the note out.
    EXPECT_EQ(texts(store.state().notes), (std::vector<QString>{"C", "B", "Buy milk"}));
    EXPECT_EQ(store.state().notes.front().detail, "");
    EXPECT_NE(store.state().notes[0].id, store.state().notes[1].id);
}

// The text decides, after trimming: a null text, plain white space, and the no-break space with a
// line separator all count as empty, and a detail does not save the note.
TEST(StoreNotes, AnEmptyTextAddsNothing)
{
    for (const QString& text : {QString(), QString("  \n \t\r\n"), QString::fromUtf16(u"\u00a0\u2028")}) {
        NotesHarness harness;
        const AppState before = harness.store->state();
        harness.store->addNote(text, "a detail");
        harness.expectUntouched(before, "empty text");
    }
}

// Unlike addNote, an update stores the text as given, so spaces alone or an empty text are valid
// results. An empty optional means "leave this field", whereas an empty text is a value to store.
TEST(StoreNotes, UpdatingChangesOnlyWhatIsGivenAndDiffers)
{
    const Note stored = note("Buy milk", "oat");
    const Note other = note("Other");
    const struct {
        const char* name;
        std::optional<QString> text;
        std::optional<QString> detail;
        QString expectedText;
        QString expectedDetail;
    } changes[] = {
        {"text and detail", QString("Buy bread"), QString("rye"), "Buy bread", "rye"},
        {"detail only", std::nullopt, QString("soy"), "Buy milk", "soy"},
        {"text to spaces, untrimmed", QString("   "), std::nullopt, "   ", "oat"},
        {"empty text", QString(""), std::nullopt, "", "oat"},
        {"same text, new detail", QString("Buy milk"), QString(""), "Buy milk", ""},
    };
    for (const auto& row : changes) {
        // The other note stands first, so the edit has to find its target by id, and position 0
        // must come out unchanged.
        NotesHarness harness({other, stored});
        harness.clock.advance(60);
        harness.store->updateNote(stored.id, row.text, row.detail);
        harness.expectChangedOnce(row.name);
        const auto& notes = harness.store->state().notes;
        ASSERT_EQ(notes.size(), 2u) << row.name;
        EXPECT_EQ(notes[0], other) << row.name;
        EXPECT_EQ(notes[1].text, row.expectedText) << row.name;
        EXPECT_EQ(notes[1].detail, row.expectedDetail) << row.name;
        EXPECT_EQ(notes[1].createdAt, stored.createdAt) << row.name;
        EXPECT_EQ(notes[1].updatedAt, harness.clock.now) << row.name;
    }

    // Giving the current values is treated like giving nothing, so updatedAt stays as it was and
    // no save is scheduled.
    const struct {
        const char* name;
        QUuid id;
        std::optional<QString> text;
        std::optional<QString> detail;
    } noChanges[] = {
        {"nothing given", stored.id, std::nullopt, std::nullopt},
        {"the current text", stored.id, QString("Buy milk"), std::nullopt},
        {"the current text and detail", stored.id, QString("Buy milk"), QString("oat")},
        {"an unknown id", makeUuid(), QString("New"), QString("new")},
    };
    for (const auto& row : noChanges) {
        NotesHarness harness({other, stored});
        const AppState before = harness.store->state();
        harness.store->updateNote(row.id, row.text, row.detail);
        harness.expectUntouched(before, row.name);
    }
}

// The twin has A's id, so both go with a single write and B alone is left. Ids are not assumed to
// be unique in a stored state.
TEST(StoreNotes, DeletingRemovesEveryNoteWithTheId)
{
    const Note a = note("A");
    const Note b = note("B");
    Note twin = note("twin");
    twin.id = a.id;
    NotesHarness harness({a, b, twin});
    harness.store->deleteNote(a.id);
    harness.expectChangedOnce("delete");
    EXPECT_EQ(harness.store->state().notes, (std::vector<Note>{b}));

    NotesHarness unknown({a, b});
    const AppState before = unknown.store->state();
    unknown.store->deleteNote(makeUuid());
    unknown.expectUntouched(before, "unknown id");
}

// A view of the notes passes over the store's other changes by the notes revision, and
// follows an edit of one note by its position alone.
TEST(StoreNotes, TheNotesRevisionCountsChangesOfTheNotesAndNamesTheOneEditedInPlace)
{
    const Note a = note("A");
    const Note b = note("B", "b");
    const Note c = note("C");
    // For a change to the notes, edited is the position of the note changed in place, such as 2
    // for C, or empty when the list itself changed. Setting a state counts as a change of the
    // notes even when it is the state the store already has.
    const struct {
        const char* name;
        std::function<void(AppStore&)> change;
        bool notesChange;
        std::optional<std::size_t> edited;
    } rows[] = {
        {"a key typed into a note", [&](AppStore& store) { store.updateNote(c.id, QString("C!"), std::nullopt); },
         true, 2},
        {"its description", [&](AppStore& store) { store.updateNote(b.id, std::nullopt, QString("bb")); }, true, 1},
        {"nothing to change", [&](AppStore& store) { store.updateNote(a.id, QString("A."), std::nullopt); }, false,
         std::nullopt},
        {"a note added", [](AppStore& store) { store.addNote("D", ""); }, true, std::nullopt},
        {"a note deleted", [&](AppStore& store) { store.deleteNote(b.id); }, true, std::nullopt},
        {"another record", [](AppStore& store) { store.logDrink(); }, false, std::nullopt},
        {"a sticky typed into", [](AppStore& store) { store.addSticky("S", std::nullopt); }, false, std::nullopt},
        {"a new state", [](AppStore& store) { store.setState(store.state()); }, true, std::nullopt},
    };
    for (const auto& row : rows) {
        NotesHarness harness({a, b, c});
        AppStore& store = *harness.store;
        // An edit before, so that a change that adds or removes notes must clear it.
        store.updateNote(a.id, QString("A."), std::nullopt);
        // Read after the preparing edit, so that edit is not counted. It also gave the first note
        // the text "A.", which is why the row "nothing to change" finds that text already there.
        const std::uint64_t before = store.notesRevision();
        row.change(store);
        EXPECT_EQ(store.notesRevision(), before + (row.notesChange ? 1 : 0)) << row.name;
        // The position has a meaning only together with a new revision, so rows that leave the
        // notes alone do not check it.
        if (row.notesChange) {
            EXPECT_EQ(store.editedNoteIndex(), row.edited) << row.name;
        }
    }
}

// The position is that of the list at the time of the edit. C starts at 2, moves to 3 when a note
// is added at the front, and to 1 once A and B are deleted.
TEST(StoreNotes, EditsFindTheirNoteWhereverNotesAddedOrDeletedMovedIt)
{
    const Note a = note("A");
    const Note b = note("B");
    const Note c = note("C");
    NotesHarness harness({a, b, c});
    AppStore& store = *harness.store;
    store.updateNote(c.id, QString("C1"), std::nullopt);
    EXPECT_EQ(store.editedNoteIndex(), 2u);
    store.addNote("new", "");
    store.updateNote(c.id, QString("C2"), std::nullopt);
    EXPECT_EQ(store.editedNoteIndex(), 3u);
    store.deleteNote(a.id);
    store.deleteNote(b.id);
    store.updateNote(c.id, QString("C3"), std::nullopt);
    EXPECT_EQ(store.editedNoteIndex(), 1u);
    // A note that went is not edited, whatever stood where it was.
    store.deleteNote(c.id);
    // With C deleted, its old position is past the end of the list, which now holds only "new".
    // The update must neither reach there nor touch the note that is left.
    const AppState before = store.state();
    store.updateNote(c.id, QString("C4"), std::nullopt);
    EXPECT_EQ(store.state(), before);
    EXPECT_EQ(texts(store.state().notes), (std::vector<QString>{"new"}));
}

TEST(StoreStickies, TheDockShowsThePinnedStickyElseTheLatestWithText)
{
    const Date early = localDate(2026, 2, 1);
    const Date late = localDate(2026, 2, 2);
    const StickyNote emptyPinned = sticky("", 0, early);
    const StickyNote older = sticky("older", 1, early);
    const StickyNote tieFirst = sticky("tie first", 2, late);
    const StickyNote tieLast = sticky("tie last", 3, late);
    const StickyNote emptyLatest = sticky("", 4, localDate(2026, 2, 3));
    const StickyNote spaces = sticky("  ", 5, localDate(2026, 2, 4));
    // A pin wins even over stickies with text. Without a valid pin the sticky with the latest
    // updatedAt among those with text is shown, so emptyLatest is passed over although it is
    // newer. Equal dates are settled by the place in the list: in the third row tieFirst follows
    // tieLast and is therefore the one shown.
    const struct {
        const char* name;
        std::vector<StickyNote> stickies;
        std::optional<QUuid> pinned;
        std::optional<QUuid> shown;
    } rows[] = {
        {"a pinned sticky with no text", {emptyPinned, older, tieLast}, emptyPinned.id, emptyPinned.id},
        {"a tie goes to the later one in the list", {older, tieFirst, tieLast, emptyLatest}, std::nullopt, tieLast.id},
        {"a pin naming a gone sticky", {tieLast, tieFirst, older}, makeUuid(), tieFirst.id},
        {"white space counts as text", {older, spaces}, std::nullopt, spaces.id},
        {"no sticky with text", {emptyPinned, emptyLatest}, std::nullopt, std::nullopt},
        {"no stickies", {}, std::nullopt, std::nullopt},
    };
    for (const auto& row : rows) {
        NotesHarness harness({}, row.stickies, row.pinned);
        // The result is a null pointer when no sticky qualifies, which the next line turns into an
        // empty optional for the comparison.
        const StickyNote* shown = harness.store->dockSticky();
        EXPECT_EQ(shown ? std::optional<QUuid>(shown->id) : std::nullopt, row.shown) << row.name;
        EXPECT_EQ(harness.clock.reads, 0) << row.name;
    }
}

TEST(StoreStickies, AddingTrimsAppendsPinsAndWalksThePapers)
{
    // Without a colour asked for, the new index is the last sticky's plus 1, and both this and an
    // asked index wrap into 0 to 8, except that -1 stays -1. So 8 gives 9 and then 0, 17 gives 18
    // and then 0, -2 gives -1, which is kept, and an asked -4 gives 5. For the largest index the
    // plain sum does not fit into 64 bits, so the expected 8 needs a way around it: the remainder
    // 7 is taken first, then 1 is added.
    const struct {
        const char* name;
        std::vector<StickyNote> existing;
        std::optional<std::int64_t> asked;
        std::int64_t chosen;
    } rows[] = {
        {"after paper 3", {sticky("a", 8), sticky("b", 3)}, std::nullopt, 4},
        {"after paper 8", {sticky("a", 8)}, std::nullopt, 0},
        {"after the dock's look", {sticky("a", -1)}, std::nullopt, 0},
        {"after a stored -2", {sticky("a", -2)}, std::nullopt, -1},
        {"after a stored 17", {sticky("a", 17)}, std::nullopt, 0},
        // 2^63 leaves 8 when divided by 9.
        {"after the largest stored index", {sticky("a", std::numeric_limits<std::int64_t>::max())}, std::nullopt, 8},
        {"colour 10", {sticky("a", 2)}, 10, 1},
        {"colour -1", {sticky("a", 2)}, -1, -1},
        {"colour -4", {}, -4, 5},
        {"colour 5", {}, 5, 5},
    };
    for (const auto& row : rows) {
        // Its paper 6 would be followed by 7, a value that no row expects, so a walk that started
        // from the pinned sticky would fail.
        const StickyNote pinned = sticky("pinned", 6);
        std::vector<StickyNote> existing = row.existing;
        // Put in front, so the last sticky is still the row's own. Where the row has none, a
        // colour is asked for and the walk is not used.
        existing.insert(existing.begin(), pinned);
        // The paper walk follows the last sticky of the list, not the pinned one.
        NotesHarness harness({}, existing, pinned.id);

        const QUuid id = harness.store->addSticky(" \n Call Ana \t", row.asked);

        harness.expectChangedOnce(row.name);
        const AppState& state = harness.store->state();
        ASSERT_EQ(state.stickies.size(), existing.size() + 1) << row.name;
        const StickyNote& added = state.stickies.back();
        EXPECT_EQ(added.id, id) << row.name;
        EXPECT_EQ(added.text, "Call Ana") << row.name;
        EXPECT_EQ(added.colorIndex, row.chosen) << row.name;
        EXPECT_TRUE(added.runs.empty()) << row.name;
        EXPECT_EQ(added.createdAt, harness.clock.now) << row.name;
        EXPECT_EQ(added.updatedAt, harness.clock.now) << row.name;
        // A new sticky takes over the pin from the one that had it, so the dock shows it at once.
        EXPECT_EQ(state.pinnedStickyID, id) << row.name;
        // Compares addresses: dockSticky points at the element in the store's own list and not at
        // a copy.
        EXPECT_EQ(harness.store->dockSticky(), &added) << row.name;
    }
}

TEST(StoreStickies, StickiesAddedOneAfterAnotherCycleThroughThePalette)
{
    NotesHarness harness;
    std::vector<std::int64_t> colours;
    // Each sticky becomes the last of the list and sets the paper of the next: after nine of them
    // paper 8 is followed by 0, so the tenth and eleventh get 0 and 1.
    for (int i = 0; i < 11; ++i) {
        harness.store->addSticky("", std::nullopt);
        colours.push_back(harness.store->state().stickies.back().colorIndex);
    }
    // The first sticky gets paper 0.
    EXPECT_EQ(colours, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1}));
    // An empty text is still added.
    EXPECT_EQ(harness.store->state().stickies.size(), 11u);
}

// The text is stored untrimmed, while the colour is wrapped as in addSticky, 10 becoming 1 and -1
// staying. A new text alone leaves the runs as they were, so a caller who wants other runs has to
// pass them as well. An empty list of runs removes them; an empty optional keeps them.
TEST(StoreStickies, UpdatingChangesOnlyWhatIsGivenAndDiffers)
{
    StickyNote stored = sticky("Plan", 0);
    stored.runs = {{4, true, false, false}};
    const StickyNote other = sticky("Other", 3);
    const QList<StickyRun> runs = {{2, false, true, false}, {2, false, false, false}};
    const struct {
        const char* name;
        std::optional<QString> text;
        std::optional<std::int64_t> colour;
        std::optional<QList<StickyRun>> runs;
        QString expectedText;
        std::int64_t expectedColour;
        QList<StickyRun> expectedRuns;
    } changes[] = {
        {"text, untrimmed", QString(" Plan B "), std::nullopt, std::nullopt, " Plan B ", 0, stored.runs},
        {"colour 10 wraps to 1", std::nullopt, 10, std::nullopt, "Plan", 1, stored.runs},
        {"colour -1", std::nullopt, -1, std::nullopt, "Plan", -1, stored.runs},
        {"runs", std::nullopt, std::nullopt, runs, "Plan", 0, runs},
        {"a run that differs only in underline", std::nullopt, std::nullopt,
         QList<StickyRun>{{4, true, false, true}}, "Plan", 0, {{4, true, false, true}}},
        {"no runs", std::nullopt, std::nullopt, QList<StickyRun>{}, "Plan", 0, {}},
        {"the same text with a new colour", QString("Plan"), 2, std::nullopt, "Plan", 2, stored.runs},
    };
    for (const auto& row : changes) {
        // Another sticky holds the pin, so the check on pinnedStickyID shows that editing a sticky
        // does not pin it, unlike adding one.
        NotesHarness harness({}, {other, stored}, other.id);
        harness.clock.advance(60);
        harness.store->updateSticky(stored.id, row.text, row.colour, row.runs);
        harness.expectChangedOnce(row.name);
        const AppState& state = harness.store->state();
        ASSERT_EQ(state.stickies.size(), 2u) << row.name;
        EXPECT_EQ(state.stickies[0], other) << row.name;
        const StickyNote& updated = state.stickies[1];
        EXPECT_EQ(updated.text, row.expectedText) << row.name;
        EXPECT_EQ(updated.colorIndex, row.expectedColour) << row.name;
        EXPECT_EQ(updated.runs, row.expectedRuns) << row.name;
        EXPECT_EQ(updated.createdAt, stored.createdAt) << row.name;
        EXPECT_EQ(updated.updatedAt, harness.clock.now) << row.name;
        EXPECT_EQ(state.pinnedStickyID, other.id) << row.name;
    }

    // The colour is compared after wrapping: 9 and -9 both become 0, the stored index, so neither
    // counts as an edit.
    const struct {
        const char* name;
        QUuid id;
        std::optional<QString> text;
        std::optional<std::int64_t> colour;
        std::optional<QList<StickyRun>> runs;
    } noChanges[] = {
        {"nothing given", stored.id, std::nullopt, std::nullopt, std::nullopt},
        {"colour 9 wraps to the current 0", stored.id, std::nullopt, 9, std::nullopt},
        {"colour -9 wraps to the current 0", stored.id, std::nullopt, -9, std::nullopt},
        {"the current values", stored.id, QString("Plan"), 0, stored.runs},
        {"an unknown id", makeUuid(), QString("New"), 4, runs},
    };
    for (const auto& row : noChanges) {
        NotesHarness harness({}, {other, stored}, other.id);
        const AppState before = harness.store->state();
        harness.store->updateSticky(row.id, row.text, row.colour, row.runs);
        harness.expectUntouched(before, row.name);
    }
}

// The pin is an id, so it must go together with the stickies that carry it, here the pinned one
// and its twin. The dock then falls back to newer, dated 2 February, ahead of older, dated 1
// February.
TEST(StoreStickies, DeletingThePinnedStickyUnpinsItAndTheDockFallsBack)
{
    const StickyNote older = sticky("older", 0, localDate(2026, 2, 1));
    const StickyNote newer = sticky("newer", 1, localDate(2026, 2, 2));
    const StickyNote pinned = sticky("pinned", 2, localDate(2026, 1, 1));
    StickyNote twin = sticky("twin", 3);
    twin.id = pinned.id;

    NotesHarness harness({}, {older, pinned, newer, twin}, pinned.id);
    harness.store->deleteSticky(pinned.id);
    harness.expectChangedOnce("delete the pinned one");
    EXPECT_EQ(harness.store->state().stickies, (std::vector<StickyNote>{older, newer}));
    EXPECT_EQ(harness.store->state().pinnedStickyID, std::nullopt);
    EXPECT_EQ(harness.store->dockSticky()->id, newer.id);

    // Deleting some other sticky leaves the pin alone, even though the deleted one was the most
    // recently updated.
    NotesHarness another({}, {older, pinned, newer}, pinned.id);
    another.store->deleteSticky(newer.id);
    EXPECT_EQ(another.store->state().stickies, (std::vector<StickyNote>{older, pinned}));
    EXPECT_EQ(another.store->state().pinnedStickyID, pinned.id);

    NotesHarness unknown({}, {older, pinned}, pinned.id);
    const AppState before = unknown.store->state();
    unknown.store->deleteSticky(makeUuid());
    unknown.expectUntouched(before, "unknown id");
}

// Toggling sets the pin to the given sticky unless it already holds that one, in which case it
// clears it. Pinning b while a is pinned therefore takes one call, with no unpinning in between.
TEST(StoreStickies, TogglingThePinMovesOrClearsIt)
{
    const StickyNote a = sticky("a");
    const StickyNote b = sticky("b");
    NotesHarness harness({}, {a, b});
    AppStore& store = *harness.store;
    store.togglePinnedSticky(a.id);
    harness.expectChangedOnce("pin a");
    EXPECT_EQ(store.state().pinnedStickyID, a.id);
    store.togglePinnedSticky(b.id);
    EXPECT_EQ(store.state().pinnedStickyID, b.id);
    store.togglePinnedSticky(b.id);
    EXPECT_EQ(store.state().pinnedStickyID, std::nullopt);
    store.togglePinnedSticky(a.id);
    store.togglePinnedSticky(a.id);
    EXPECT_EQ(store.state().pinnedStickyID, std::nullopt);
    // All five calls since construction changed the pin, a, b, none, a, none, and each of them
    // wrote once.
    EXPECT_EQ(harness.writes->count(), 5);

    // A pin naming a gone sticky moves to a sticky that exists.
    NotesHarness stale({}, {a}, makeUuid());
    // The old pin matches no sticky, so the toggle cannot be taken for an unpinning and sets the
    // pin to a.
    stale.store->togglePinnedSticky(a.id);
    EXPECT_EQ(stale.store->state().pinnedStickyID, a.id);

    NotesHarness unknown({}, {a}, a.id);
    const AppState before = unknown.store->state();
    // An id that no sticky has must not become the pin, nor clear the one that is set.
    unknown.store->togglePinnedSticky(makeUuid());
    unknown.expectUntouched(before, "unknown id");
}
