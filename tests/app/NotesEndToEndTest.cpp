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
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kChildVariable = "PELLORIN_NOTES_END_TO_END_CHILD";
constexpr int kTimeoutMs = kProgramTimeoutMs;
constexpr int kScreenHeight = 1080;
constexpr double kScale = 0.375;

TEST(NotesEndToEndTest, ANoteAndABoldStickyReachTheCardsAndTheStateFile)
{
    runProgramChild(kChildVariable, "NotesEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class NotesEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:


    int countInLog(const QString& text) const { return static_cast<int>(debugLog().count(text)); }

    // Clicks `at` until the debug log has one more `line` than before.
    void clickUntilLogged(QPointF at, const QString& line)
    {
        const int before = countInLog(line);
        for (int attempt = 0; attempt < 10 && countInLog(line) == before; ++attempt) {
            click(at);
            (void)QTest::qWaitFor([&] { return countInLog(line) > before; }, 2000);
        }
        ASSERT_GT(countInLog(line), before) << debugLog().toStdString();
    }

    void type(const QString& text)
    {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    }
};

const bool childRegistered =
    registerChildTest<NotesEndToEndChild>(kChildVariable, "NotesEndToEndChild", __FILE__, __LINE__);

bool hasNote(const std::optional<AppState>& state)
{
    return state && state->notes.size() == 1 && state->notes.front().text == QStringLiteral("Buy milk");
}

bool hasBoldSticky(const std::optional<AppState>& state)
{
    return state && state->stickies.size() == 1 && state->stickies.front().text == QStringLiteral("hello world")
        && state->stickies.front().runs
        == std::vector<StickyRun>{{5, false, false, false}, {6, true, false, false}};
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kTimeoutMs)) << output();

    // The dock on the left edge, centred: the notes card, then the stickies card.
    const double dockLength = (177 + 190.674 + 10 + 22 + 18 + 117) * kScale;
    const double dockTop = (kScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kScale) / 2.0;
    const QPointF notesCard(cardX, dockTop + (11 + 177 / 2.0) * kScale);
    const QPointF stickiesCard(cardX, dockTop + (11 + 177 + 10 + 190.674 / 2) * kScale);
    const QRect stickiesArea = QRectF(QPointF(cardX - 190.674 * kScale / 2, dockTop + (11 + 177 + 10) * kScale),
                                      QSizeF(190.674, 190.674) * kScale)
                                   .toAlignedRect();
    const QRect notesArea =
        QRectF(QPointF(cardX - 190.674 * kScale / 2, dockTop + 11 * kScale), QSizeF(190.674, 177) * kScale)
            .toAlignedRect();
    (void)QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("card")); }, 2000);

    const QImage notesBefore = shot(notesArea);
    const QImage stickiesBefore = shot(stickiesArea);

    // The notes card opens its flyout; the composer stands at its foot.
    ASSERT_NO_FATAL_FAILURE(clickUntilLogged(notesCard, QStringLiteral("card click notes")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("flyout show frame=")) >= 1; }, kTimeoutMs))
        << debugLog().toStdString();
    std::optional<QRectF> content = lastFlyout();
    ASSERT_TRUE(content);
    click(QPointF(content->left() + 80, content->bottom() - 39));
    type(QStringLiteral("Buy milk"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasNote(savedState()); }, kTimeoutMs)) << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shot(notesArea) != notesBefore; }, kTimeoutMs))
        << "the note did not reach the card";
    key(QStringLiteral("Escape"));

    // The stickies card opens its flyout; "New" stands under the list column.
    const int shownBefore = countInLog(QStringLiteral("flyout show frame="));
    ASSERT_NO_FATAL_FAILURE(clickUntilLogged(stickiesCard, QStringLiteral("card click stickies")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return countInLog(QStringLiteral("flyout show frame=")) > shownBefore; }, kTimeoutMs))
        << debugLog().toStdString();
    content = lastFlyout();
    ASSERT_TRUE(content);
    // The card's padding, with the arrow's depth on the dock's side; the title row; the pane.
    const double left = content->left() + 20 + 12;
    const double paneTop = content->top() + 20 + 24 + 12;
    const QPointF newButton(left + 50, paneTop + 300 - 16);
    const auto added = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->stickies.size() == 1;
    };
    const qsizetype focusedBefore = debugLog().count(QStringLiteral("sticky editor focused"));
    click(newButton);
    ASSERT_TRUE(QTest::qWaitFor(added, 5000)) << "no sticky added at " << newButton.x() << "," << newButton.y();
    // The new sticky's editor takes the focus.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().count(QStringLiteral("sticky editor focused")) > focusedBefore; }, kTimeoutMs))
        << debugLog().toStdString();
    type(QStringLiteral("hello"));
    key(QStringLiteral("ctrl+b"));
    type(QStringLiteral(" world"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hasBoldSticky(savedState()); }, kTimeoutMs))
        << (savedState() && !savedState()->stickies.empty() ? savedState()->stickies.front().text.toStdString() : "")
        << output();
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shot(stickiesArea) != stickiesBefore; }, kTimeoutMs))
        << "the sticky did not reach the card";

    // Both survive a restart, and the card shows the sticky again.
    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kTimeoutMs)) << output();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(stickiesArea) != stickiesBefore; }, kTimeoutMs))
        << "the card shows no sticky after the restart";
    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
    const std::optional<AppState> last = savedState();
    EXPECT_TRUE(hasNote(last));
    EXPECT_TRUE(hasBoldSticky(last));
}

} // namespace
