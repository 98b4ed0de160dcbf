// Notes and stickies in the built program, worked as a user would: a note typed in the notes
// flyout lands on the card and in the state file; a sticky added in the stickies flyout is
// written with a bold word; both are still there after a restart.

#include "ProgramChild.h"

#include "store/coding/EnumCoding.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kNotesChildVariable = "PELLORIN_NOTES_END_TO_END_CHILD";

TEST(NotesEndToEndTest, ANoteAndABoldStickyReachTheCardsAndTheStateFile)
{
    runProgramChild(kNotesChildVariable, "NotesEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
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
    click(composer->center());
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
    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(stickiesArea) != stickiesBefore; }, kProgramTimeoutMs))
        << "the card shows no sticky after the restart";
    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kProgramTimeoutMs));
    const std::optional<AppState> last = savedState();
    EXPECT_TRUE(hasNote(last));
    EXPECT_TRUE(hasBoldSticky(last));
}

} // namespace
