/*
 * Fills a store with notes, puts the notes card over it in a shown window and reads back what the
 * card's rows display. The harness adds its notes before it makes the card, while later tests
 * change the store under an open card and expect the rows to follow. Clicks are seen through a
 * counter that the card's callback raises. The last test stands apart and checks the colour stops
 * of the paper sheen gradients.
 */
#include "features/notes/NotesWidget.h"

#include "dock/ViewEnvironment.h"
#include "flyout/PaperSheen.h"
#include "flyout/MarqueeText.h"
#include "support/StoreFixtures.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

struct NotesCardHarness {
    explicit NotesCardHarness(int count)
    {
        // Set before the card is made and measured: the row height checked below, 16 pixels, is 32
        // points at this scale of 0.5.
        ViewEnvironment::setDockScale(&window, 0.5);
        // Each text opens with an empty line and pads the next, so a row must skip and trim: for
        // index 0 it shows "note 0", never "more".
        for (int index = 0; index < count; ++index)
            harness.store->addNote(QStringLiteral("\n  note %1  \nmore").arg(index), {});
        card = new NotesWidget(*harness.store, [this] { ++opened; }, &window);
        card->setGeometry(QRect(QPoint(20, 20), card->sizeHint()));
        window.resize(card->width() + 40, card->height() + 40);
        window.show();
    }
    ~NotesCardHarness()
    {
        // The card goes while the store and the counter it was given still exist. A deleted child
        // leaves its parent, so the window does not delete it a second time.
        delete card;
    }

    std::vector<QString> texts() const
    {
        std::vector<QString> result;
        for (const NotesCardRow* row : card->rows())
            result.push_back(row->text());
        return result;
    }

    // Declared before the window, so the store is destroyed after it.
    StoreHarness harness;
    QWidget window;
    NotesWidget* card = nullptr;
    int opened = 0;
};

} // namespace

TEST(NotesWidget, ShowsTheThreeNewestFirstLines)
{
    struct Case {
        int count;
        std::vector<QString> texts;
    };
    // With no notes a single placeholder row stands in; with five, "note 1" and "note 0" drop out.
    const std::vector<Case> cases{
        {0, {"No notes yet"}},
        {1, {"note 0"}},
        {3, {"note 2", "note 1", "note 0"}},
        {5, {"note 4", "note 3", "note 2"}},
    };
    for (const Case& test : cases) {
        NotesCardHarness harness(test.count);
        EXPECT_EQ(harness.texts(), test.texts) << test.count;
        const std::vector<NotesCardRow*> rows = harness.card->rows();
        for (std::size_t index = 0; index < rows.size(); ++index) {
            // The placeholder is the only row at count 0, so it is both last and dimmed.
            EXPECT_EQ(rows[index]->isLast(), index + 1 == rows.size()) << test.count;
            EXPECT_EQ(rows[index]->isDimmed(), test.count == 0) << test.count;
            EXPECT_EQ(rows[index]->label()->values().opacity, test.count == 0 ? 0.5 : 1.0);
            // Each row stands 32 points high (whole pixels covering it).
            EXPECT_NEAR(rows[index]->height(), 16, 1);
        }
    }
}

// A first line of a megabyte shows (and scrolls) as its start.
TEST(NotesWidget, AVeryLongFirstLineShowsItsStart)
{
    NotesCardHarness shown(0);
    const QString line = QString(1 << 20, QLatin1Char('n'));
    // The line is 1,048,576 letters long, of which the row keeps the first 1000. The note also
    // replaces the placeholder, hence one row.
    shown.harness.store->addNote(line + QStringLiteral("\nsecond"), {});
    ASSERT_EQ(shown.card->rows().size(), 1u);
    const QString text = shown.card->rows().front()->text();
    EXPECT_EQ(text.size(), 1000);
    EXPECT_TRUE(line.startsWith(text));
    EXPECT_EQ(shown.card->rows().front()->label()->values().text, text);
}

TEST(NotesWidget, FollowsTheStoreKeepingRowsByNote)
{
    NotesCardHarness harness(2);
    NotesCardRow* first = harness.card->rows().front();
    const QUuid newest = harness.harness.store->state().notes.front().id;
    harness.harness.store->updateNote(newest, QStringLiteral("changed"), std::nullopt);
    // The same pointer means the edit changed the row in place instead of making a new one.
    EXPECT_EQ(harness.card->rows().front(), first);
    EXPECT_EQ(first->text(), "changed");
    harness.harness.store->deleteNote(newest);
    EXPECT_EQ(harness.texts(), std::vector<QString>{"note 0"});
    harness.harness.store->deleteNote(harness.harness.store->state().notes.front().id);
    EXPECT_EQ(harness.texts(), std::vector<QString>{"No notes yet"});
}

TEST(NotesWidget, AClickOrARightClickOpensTheFlyout)
{
    NotesCardHarness harness(1);
    QTest::mouseClick(harness.card, Qt::LeftButton, {}, harness.card->rect().center());
    QTest::mouseClick(harness.card, Qt::RightButton, {}, harness.card->rect().center());
    EXPECT_EQ(harness.opened, 2);
}

TEST(PaperSheen, GradientsScaleWithStrength)
{
    const QGradientStops sheen = paperSheen(2).stops();
    ASSERT_EQ(sheen.size(), 4);
    // The tolerance is a little over one step of an 8-bit alpha, 1/255 or about 0.004.
    EXPECT_NEAR(sheen[0].second.alphaF(), 0.18, 0.005);
    EXPECT_EQ(sheen[0].second.red(), 255);
    EXPECT_NEAR(sheen[1].second.alphaF(), 0.06, 0.005);
    EXPECT_EQ(sheen[2].second.alpha(), 0);
    EXPECT_NEAR(sheen[3].second.alphaF(), 0.12, 0.005);
    EXPECT_EQ(sheen[3].second.red(), 0);
    const QGradientStops strong = paperSheenStrong(0.5).stops();
    EXPECT_NEAR(strong[0].second.alphaF(), 0.16, 0.005);
    EXPECT_NEAR(strong[1].second.alphaF(), 0.05, 0.005);
    EXPECT_NEAR(strong[2].second.alphaF(), 0.04, 0.005);
    EXPECT_NEAR(strong[3].second.alphaF(), 0.15, 0.005);
    EXPECT_EQ(strong[1].first, 0.3);
    for (const QGradientStop& stop : paperSheenStrong(0).stops())
        EXPECT_EQ(stop.second.alpha(), 0);
}
