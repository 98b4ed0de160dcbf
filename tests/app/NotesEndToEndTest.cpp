// Notes and stickies in the built program, worked as a user would: a note typed in the notes
// flyout lands on the card and in the state file; a sticky added in the stickies flyout is
// written with a bold word; both are still there after a restart.

#include "ProgramChild.h"

#include "store/coding/EnumCoding.h"
#include "store/coding/JsonCoding.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kNotesChildVariable = "PELLORIN_NOTES_END_TO_END_CHILD";
constexpr auto kNotesEditedRowVariable = "PELLORIN_NOTES_EDITED_ROW_CHILD";

TEST(NotesEndToEndTest, ANoteAndABoldStickyReachTheCardsAndTheStateFile)
{
    runProgramChild(kNotesChildVariable, "NotesEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

TEST(NotesEndToEndTest, TheNoteBeingEditedInAScrollingListShowsOnTheScreen)
{
    runProgramChild(kNotesEditedRowVariable, "NotesEditedRowChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class NotesEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:


    int countInLog(const QString& text) const { return static_cast<int>(debugLog().count(text)); }

    void type(const QString& text)
    {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
};

const bool notesChildRegistered =
    registerChildTest<NotesEndToEndChild>(kNotesChildVariable, "NotesEndToEndChild", __FILE__, __LINE__);

class NotesEditedRowChild : public NotesEndToEndChild {
public:
    void TestBody() override;
};

const bool editedRowRegistered =
    registerChildTest<NotesEditedRowChild>(kNotesEditedRowVariable, "NotesEditedRowChild", __FILE__, __LINE__);

// How many colours a picture holds: a row showing its text holds hundreds (the text's
// smoothing), a blank one a handful.
int colours(const QImage& picture)
{
    QSet<QRgb> seen;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            seen.insert(picture.pixel(x, y));
    }
    return static_cast<int>(seen.size());
}

constexpr int kShowsText = 100;

bool hasNote(const std::optional<AppState>& state)
{
    return state && state->notes.size() == 1 && state->notes.front().text == QStringLiteral("Buy milk");
}

bool hasBoldSticky(const std::optional<AppState>& state)
{
    return state && state->stickies.size() == 1 && state->stickies.front().text == QStringLiteral("hello world")
        && state->stickies.front().runs
        == QList<StickyRun>{{5, false, false, false}, {6, true, false, false}};
}

void NotesEndToEndChild::TestBody()
{
    // A user with the notes and stickies cards only, nothing written yet.
    AppState state;
    state.appearance.cardOrder = {DockCard::notes, DockCard::stickies};
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::notes && card != DockCard::stickies)
            state.appearance.hiddenCards.insert(card);
    }
    state.notes.clear();
    state.stickies.clear();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());

    // The notes card, then the stickies card, as the program placed them.
    ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());
    const std::optional<QRectF> notesCard = loggedRect(QStringLiteral("dock card notes at="));
    const std::optional<QRectF> stickiesCard = loggedRect(QStringLiteral("dock card stickies at="));
    ASSERT_TRUE(notesCard && stickiesCard) << debugLog().toStdString();
    const QRect notesArea = notesCard->toAlignedRect();
    const QRect stickiesArea = stickiesCard->toAlignedRect();
    const QImage notesBefore = shot(notesArea);
    const QImage stickiesBefore = shot(stickiesArea);

    // The notes card opens its flyout; the composer stands at its foot.
    ASSERT_FALSE(openFlyout(QStringLiteral("notes")).isEmpty());
    const std::optional<QRectF> composer = placedInFlyout(QStringLiteral("field Jot something down…"));
    ASSERT_TRUE(composer) << debugLog().toStdString();
    const int focused = countInLog(QStringLiteral("field focused"));
    // In the field's padding, 3 px below its top edge: the text typed after it is written there.
    click(QPointF(composer->center().x(), composer->top() + 3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("field focused")) > focused; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    type(QStringLiteral("Buy milk"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasNote(savedState()); }, kProgramTimeoutMs)) << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shot(notesArea) != notesBefore; }, kProgramTimeoutMs))
        << "the note did not reach the card";
    const int dismissed = countInLog(QStringLiteral("flyout dismiss reason="));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("flyout dismiss reason=")) > dismissed; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();

    // The stickies card opens its flyout; "New" stands under the list column.
    ASSERT_FALSE(openFlyout(QStringLiteral("stickies")).isEmpty());
    const std::optional<QRectF> newButton = placedInFlyout(QStringLiteral("stickies new"));
    ASSERT_TRUE(newButton) << debugLog().toStdString();
    const auto added = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->stickies.size() == 1;
    };
    const qsizetype focusedBefore = debugLog().count(QStringLiteral("sticky editor focused"));
    click(newButton->center());
    ASSERT_TRUE(QTest::qWaitFor(added, kProgramTimeoutMs)) << debugLog().toStdString();
    // The new sticky's editor takes the focus.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().count(QStringLiteral("sticky editor focused")) > focusedBefore; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    type(QStringLiteral("hello"));
    key(QStringLiteral("ctrl+b"));
    type(QStringLiteral(" world"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasBoldSticky(savedState()); }, kProgramTimeoutMs))
        << (savedState() && !savedState()->stickies.empty() ? savedState()->stickies.front().text.toStdString() : "")
        << output();
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shot(stickiesArea) != stickiesBefore; }, kProgramTimeoutMs))
        << "the sticky did not reach the card";

    // Both survive a restart, and the card shows the sticky again.
    ASSERT_NO_FATAL_FAILURE(stop());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(stickiesArea) != stickiesBefore; }, kProgramTimeoutMs))
        << "the card shows no sticky after the restart";
    ASSERT_NO_FATAL_FAILURE(stop());
    const std::optional<AppState> last = savedState();
    EXPECT_TRUE(hasNote(last));
    EXPECT_TRUE(hasBoldSticky(last));
}

// A note clicked in a list long enough to scroll takes the pointer's hover and the keyboard;
// the screen shows its text, what is typed and the selection all the while (the list's faded
// edges and the row's hover shadow are both drawn through effects).
void NotesEditedRowChild::TestBody()
{
    AppState state;
    state.appearance.cardOrder = {DockCard::notes};
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::notes)
            state.appearance.hiddenCards.insert(card);
    }
    state.notes.clear();
    for (int number = 1; number <= 7; ++number) {
        Note note;
        note.id = makeUuid();
        note.text = QStringLiteral("Water the plants %1").arg(number);
        note.createdAt = localDate(2026, 2, number);
        note.updatedAt = note.createdAt;
        state.notes.insert(state.notes.begin(), note);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(openFlyout(QStringLiteral("notes")).isEmpty());
    // The second row from the foot of the list, clear of its faded edges.
    const std::optional<QRectF> row = placedInFlyout(QStringLiteral("note row 5"));
    ASSERT_TRUE(row) << debugLog().toStdString();
    const QRect area = row->toAlignedRect();
    ASSERT_GE(colours(shot(area)), kShowsText) << "the row shows no text before it is clicked";

    moveTo(row->center());
    const int editing = countInLog(QStringLiteral("note editor focused"));
    click(QPointF(row->left() + 40, row->center().y()));
    // The row turns to its edited look; its text stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("note editor focused")) > editing; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return colours(shot(area)) >= kShowsText; }, kProgramTimeoutMs))
        << "the clicked row shows " << colours(shot(area)) << " colours";
    type(QStringLiteral("abc"));
    key(QStringLiteral("shift+Left"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && std::any_of(now->notes.begin(), now->notes.end(),
                                      [](const Note& note) { return note.text.contains(QStringLiteral("abc")); });
        },
        kProgramTimeoutMs))
        << output();
    EXPECT_TRUE(QTest::qWaitFor([&] { return colours(shot(area)) >= kShowsText; }, kProgramTimeoutMs))
        << "the edited row shows " << colours(shot(area)) << " colours";
    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
