/*
 * Exercises the clipboard flyout as a real widget in a window, fed by a watcher over a fake
 * pasteboard. A copy reaches the flyout in two steps: the pasteboard takes the text, then a tick
 * of the watcher records it as a clip and the flyout shows a row for it. Copying back runs the
 * other way, from a row to the pasteboard. The preview is replaced by callbacks that record their
 * calls, and animations and timed changes are waited for, since their end values do not stand at
 * once.
 */
#include "features/clipboard/ClipboardFlyout.h"

#include "features/clipboard/ClipRow.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/clipboard/FakePasteboard.h"
#include "features/stickies/StickySwatches.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/StoreFixtures.h"

#include "dock/AnimationClock.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The watcher takes the pasteboard and the store's clock, so both are declared ahead of it.
// Reordering these members changes what exists when the constructor and the callbacks run.
struct ClipboardFlyoutHarness {
    explicit ClipboardFlyoutHarness(int count)
        : watcher(pasteboard, store.clock.function(), [this](const QString&, const QString&) { ++toasts; })
    {
        watcher.setWatching(true);
        // These clips are recorded before the flyout exists, so it has to build its first rows
        // from what the watcher already holds. Later copies test the update of a standing flyout.
        for (int index = 0; index < count; ++index)
            copy(QStringLiteral("clip %1").arg(index));
        ClipboardFlyout::Preview preview;
        preview.show = [this](const Clip& clip, std::optional<double> anchor) {
            shown.push_back(clip.text());
            anchors.push_back(anchor);
            up = true;
        };
        // Hiding records the id but leaves `up` true; only fadeOut lowers it. A test that wants no
        // preview standing has to reset `up` itself.
        preview.hide = [this](const QUuid& id) { hidden.push_back(id); };
        preview.fadeOut = [this] {
            ++fadeOuts;
            up = false;
        };
        preview.isUp = [this] { return up; };
        flyout = new ClipboardFlyout(*store.store, watcher, preview, &window);
        window.resize(flyout->sizeHint());
        window.show();
    }

    // The flyout is a child of the window, but it has to go first: its callbacks write to vectors
    // declared after the window, which are destroyed before it. Deleting it here also takes it off
    // the window's children, so it is not deleted twice.
    ~ClipboardFlyoutHarness() { delete flyout; }

    // Without the tick the copied text would stay on the pasteboard and no clip would be recorded.
    void copy(const QString& text)
    {
        pasteboard.copy(text);
        watcher.tick();
    }

    StoreHarness store;
    FakePasteboard pasteboard;
    int toasts = 0;
    ClipboardWatcher watcher;
    QWidget window;
    ClipboardFlyout* flyout = nullptr;
    std::vector<QString> shown;
    std::vector<std::optional<double>> anchors;
    std::vector<QUuid> hidden;
    int fadeOuts = 0;
    bool up = false;
};

} // namespace

TEST(ClipboardFlyout, EmptyShowsOnlyTheCaption)
{
    ClipboardFlyoutHarness h(0);
    EXPECT_EQ(h.flyout->header()->trailing(), QString());
    EXPECT_TRUE(h.flyout->emptyCaption()->isVisible());
    EXPECT_EQ(h.flyout->emptyCaption()->text(), QStringLiteral("Nothing yet. Copy anything and the last 25 land here."));
    EXPECT_FALSE(h.flyout->clearButton()->isVisible());
    EXPECT_TRUE(h.flyout->rows().empty());
}

// Up to six clips stand in a plain column and the seventh brings the scrolling list. The relayout
// count stops there: it is 6 for six clips and still 7 for eight, as a longer list scrolls instead
// of growing.
TEST(ClipboardFlyout, RowsNewestFirstAndScrollingFromSeven)
{
    ClipboardFlyoutHarness h(6);
    EXPECT_EQ(h.flyout->header()->trailing(), QStringLiteral("6"));
    ASSERT_EQ(h.flyout->rows().size(), 6u);
    EXPECT_EQ(h.flyout->rows().front()->clip().text(), QStringLiteral("clip 5"));
    EXPECT_EQ(h.flyout->scrollList(), nullptr);
    EXPECT_EQ(ClipboardFlyout::relayoutCount(h.watcher), 6);

    h.copy(QStringLiteral("seventh"));
    ASSERT_NE(h.flyout->scrollList(), nullptr);
    EXPECT_EQ(h.flyout->rows().size(), 7u);
    EXPECT_EQ(h.flyout->rows().front()->clip().text(), QStringLiteral("seventh"));
    h.copy(QStringLiteral("eighth"));
    EXPECT_EQ(ClipboardFlyout::relayoutCount(h.watcher), 7);

    h.flyout->clearButton()->click();
    EXPECT_TRUE(h.flyout->rows().empty());
    // Clearing empties the history but does not stop the watching, so the next copy is recorded as
    // usual.
    EXPECT_TRUE(h.watcher.watching());
    EXPECT_EQ(h.flyout->scrollList(), nullptr);
    h.copy(QStringLiteral("after clear"));
    EXPECT_EQ(h.flyout->rows().size(), 1u);
}

TEST(ClipboardFlyout, AssistiveTechnologyReadsANewCopyFirstAsTheScreenShowsIt)
{
    // A short column, and the scrolling list from seven clips on.
    for (const int count : {2, 7}) {
        ClipboardFlyoutHarness h(count);
        // Added to a flyout that already has rows. Qt by default reports child widgets in the
        // order of the parent's child list, where a newcomer stands last, so placing the row on
        // top is not enough for it to be read first.
        h.copy(QStringLiteral("newest"));
        // The layout has to run before the y positions below mean anything.
        h.window.resize(h.flyout->sizeHint());
        QCoreApplication::processEvents();
        const std::vector<ClipRow*> shown = h.flyout->rows();
        ASSERT_EQ(shown.front()->clip().text(), QStringLiteral("newest")) << count;
        for (std::size_t each = 1; each < shown.size(); ++each)
            ASSERT_LT(shown[each - 1]->y(), shown[each]->y()) << count << " clips, row " << each;

        // The rows' column, as assistive technology reads it.
        QWidget* column = shown.front()->parentWidget();
        QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(column);
        ASSERT_NE(tree, nullptr);
        std::vector<ClipRow*> read;
        for (int each = 0; each < tree->childCount(); ++each) {
            QAccessibleInterface* child = tree->child(each);
            // Children that are missing, are not rows or are not visible are skipped, so the
            // comparison is about the order of the shown rows alone.
            auto* row = child != nullptr ? qobject_cast<ClipRow*>(child->object()) : nullptr;
            if (row != nullptr && row->isVisibleTo(column))
                read.push_back(row);
        }
        EXPECT_EQ(read, shown) << count << " clips";
        ASSERT_FALSE(read.empty());
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(read.front())
                        ->text(QAccessible::Name)
                        .endsWith(QStringLiteral("newest")))
            << count << " clips";
    }
}

TEST(ClipboardFlyout, CopyBackMovesTheCheckMarkAndClearsIt)
{
    ClipboardFlyoutHarness h(3);
    ClipRow* first = h.flyout->rows()[1];
    ClipRow* second = h.flyout->rows()[2];
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(h.pasteboard.text, first->clip().text());
    // Three copies made by the harness and this copy-back give one toast each, 3 + 1 = 4.
    EXPECT_EQ(h.toasts, 4);
    EXPECT_TRUE(first->isCopied());
    EXPECT_EQ(first->symbol(), QStringLiteral("checkmark"));

    // There is one check mark at a time: marking the second row takes it from the first without
    // waiting for its time to run out.
    h.flyout->copyBack(second->clip().id());
    EXPECT_FALSE(first->isCopied());
    EXPECT_TRUE(second->isCopied());
    // The copy-back changed the pasteboard, so this tick would record a fourth clip if the watcher
    // did not recognise its own write.
    h.watcher.tick();
    EXPECT_EQ(h.watcher.clips().size(), 3u) << "a copy-back is not recorded again";
    EXPECT_EQ(h.flyout->rows()[2], second) << "the row keeps its place";
    QTRY_VERIFY(!second->isCopied());
    EXPECT_EQ(second->symbol(), QStringLiteral("text.alignleft"));
}

TEST(ClipboardFlyout, RowsFadeTheHoverFillAndTheCopiedBlue)
{
    AnimationClock::install();
    ClipboardFlyoutHarness h(2);
    ClipRow* row = h.flyout->rows()[0];
    EXPECT_EQ(row->hoverProgress(), 0);
    EXPECT_EQ(row->copiedProgress(), 0);

    // The hover fill fades in and out rather than switching.
    row->hover(true);
    // Read with no event loop in between, so the fade cannot have finished yet.
    EXPECT_LT(row->hoverProgress(), 1) << "the fill does not stand at once";
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(row->hoverProgress(), 1);
    row->hover(false);
    EXPECT_GT(row->hoverProgress(), 0);
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(row->hoverProgress(), 0);

    // A copy-back fades the blue in, and out again when the check mark goes. The mark is held
    // until the blue has come in whole: a busy machine may hold the frames longer than it shows.
    h.flyout->setCheckMarkMs(10 * 60 * 1000);
    h.flyout->copyBack(row->clip().id());
    EXPECT_TRUE(row->isCopied());
    EXPECT_LT(row->copiedProgress(), 1);
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(row->copiedProgress(), 1);
    // The new time has to apply to the mark already showing. If it applied only to the next one,
    // the ten minutes set above would outlast the wait below.
    h.flyout->setCheckMarkMs(ClipboardFlyout::checkMarkMs);
    QTRY_VERIFY(!row->isCopied());
    ASSERT_TRUE(animationsAtRest());
    EXPECT_EQ(row->copiedProgress(), 0);

    // A row hidden while hovered loses its fill at once.
    row->hover(true);
    row->hide();
    // There is no wait for the animations here: the hidden row must be reset directly and not fade
    // out unseen.
    EXPECT_EQ(row->hoverProgress(), 0);
}

TEST(ClipboardFlyout, HoverSchedulesThePreviewAndForgetHidesItAtOnce)
{
    ClipboardFlyoutHarness h(2);
    ClipRow* row = h.flyout->rows()[0];
    ClipRow* other = h.flyout->rows()[1];
    row->hover(true);
    // With no preview up, hovering only starts a delay; the preview itself is waited for below.
    EXPECT_TRUE(row->previewPending());
    EXPECT_TRUE(row->forgetButton()->isVisible());
    QTRY_COMPARE(h.shown.size(), 1u);
    EXPECT_EQ(h.shown[0], row->clip().text());
    ASSERT_TRUE(h.anchors[0].has_value());
    // The anchor is the vertical middle of the row in window coordinates, to within half a pixel.
    EXPECT_NEAR(*h.anchors[0], row->mapTo(row->window(), QPointF(0, row->height() / 2.0)).y(), 0.5);

    // The next row shows at once while a preview is up.
    row->hover(false);
    EXPECT_EQ(h.hidden, std::vector<QUuid>{row->clip().id()});
    // `up` is still true although the first row asked to hide its preview, so the flyout skips the
    // delay and shows this one within the call.
    other->hover(true);
    EXPECT_EQ(h.shown.size(), 2u);
    EXPECT_FALSE(other->previewPending());

    // Entering and leaving quickly shows nothing.
    h.up = false;
    other->hover(false);
    row->hover(true);
    row->hover(false);
    EXPECT_FALSE(row->previewPending());

    row->hover(true);
    // Forgetting fades the preview out and removes the clip from the watcher, and its row goes
    // with it. The row pointer must not be used after this, so the checks ask the flyout for its
    // rows again.
    row->forgetButton()->click();
    EXPECT_EQ(h.fadeOuts, 1);
    EXPECT_EQ(h.watcher.clips().size(), 1u);
    EXPECT_EQ(h.flyout->rows().size(), 1u);
}

// The forget button of a hovered row shows on the screen, inside the list that fades its
// edges through an effect: its light trash symbol over the dark row.
TEST(ClipboardFlyout, TheForgetButtonShowsOnTheScreenOverAHoveredRow)
{
    AnimationClock::install();
    ClipboardFlyoutHarness h(3);
    // The dark theme and the black window keep the background from adding light pixels, so those
    // counted below can be put down to the button's symbol.
    ViewEnvironment::setDockTheme(&h.window, DockTheme::dark);
    QPalette black = h.window.palette();
    black.setColor(QPalette::Window, Qt::black);
    h.window.setPalette(black);
    h.window.setAutoFillBackground(true);
    // What is on the screen can be read only once the window has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.window));
    ClipRow* row = h.flyout->rows()[1];
    FlyoutIconButton* forget = row->forgetButton();
    row->hover(true);
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_EQ(row->hoverProgress(), 1);
    // Visibility flags would not show whether the list's effect paints the button, so the screen
    // itself is examined, repeatedly, for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(lightPixels(shownOnScreen(*forget), 160) >= 8, 10000);

    row->hover(false);
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_FALSE(forget->isVisible());
}

TEST(ClipboardFlyout, PaperChooserPicksTheCardPaper)
{
    ClipboardFlyoutHarness h(1);
    QSignalSpy relayouts(h.flyout, &ClipboardFlyout::needsRelayout);
    EXPECT_FALSE(h.flyout->chooser()->isVisible());
    EXPECT_EQ(h.flyout->paperButton()->label(), QStringLiteral("Choose the paper"));
    h.flyout->paperButton()->click();
    EXPECT_TRUE(h.flyout->chooser()->isVisible());
    EXPECT_EQ(h.flyout->paperButton()->label(), QStringLiteral("Hide the paper"));
    EXPECT_GE(relayouts.count(), 1);

    h.flyout->swatches()->pick(0);
    // The stored index is the swatch's position minus one: the first swatch stores -1 and the one
    // at position 3 stores 2.
    EXPECT_EQ(h.store.store->state().clipboard.paperIndex, -1);
    h.flyout->swatches()->pick(3);
    EXPECT_EQ(h.store.store->state().clipboard.paperIndex, 2);
    EXPECT_TRUE(h.flyout->chooser()->isVisible());

    // The swatches follow the flyout size: 11, 13 and 15 across, their discs as large.
    for (const auto& [size, diameter] : {std::pair{FlyoutSize::compact, 11.0}, std::pair{FlyoutSize::regular, 13.0},
                                         std::pair{FlyoutSize::wide, 15.0}}) {
        // The size is set on the window and has to reach the swatches inside the flyout that is
        // already open.
        ViewEnvironment::setFlyoutSize(&h.window, size);
        EXPECT_EQ(h.flyout->swatches()->swatchSize(), diameter);
        // The geometry is larger than the disc: a diameter of 11 gives 11 * 1.15 + 2 = 14.65, 13
        // gives 16.95 and 15 gives 19.25, each then passed through wholePixels.
        EXPECT_EQ(h.flyout->swatches()->swatchGeometry(1).width(), wholePixels(diameter * 1.15 + 2));
    }
}
