// The What's New list: its lines made only near the view, each measured once and standing
// where a whole layout of every line would put it; the panel's labels measured once per width.

#include "updates/WhatsNewView.h"

#include "dock/DockTypeface.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/PanelText.h"
#include "updates/UpdateThemeRoot.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Every line of the view laid out at once in one column of the list's width, each line in
// the theme root's environment as the view's are.
struct WholeLayout {
    // Builds the reference to compare with: each line gets its own view, stacked without margins
    // or spacing, so a line's y is the sum of the heights above it.
    explicit WholeLayout(WhatsNewView& view, AppStore& store)
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // The face is read from a heading the view has already made. A lone note has none, and a
        // default font stands in.
        const QFont figures = view.headings().isEmpty() ? QFont() : view.headings().front()->font();
        for (const WhatsNewLine& line : view.lines()) {
            auto* lineView = new WhatsNewLineView;
            lineView->bind(view.notes(), line, figures);
            column->addWidget(lineView);
            lines.push_back(lineView);
        }
        // The root goes around the content before anything is measured, since the lines take their
        // environment from it and their heights depend on that.
        root = std::make_unique<UpdateThemeRoot>(store, content);
        kit::settleLayouts(content);
        const int width = view.list()->width();
        // Wrapped text changes height with its width, so the column must be exactly as wide as the
        // list. Activating the layout then places the lines without showing a window.
        content->setFixedSize(width, column->totalHeightForWidth(width));
        column->activate();
    }

    std::unique_ptr<UpdateThemeRoot> root;
    // Plain pointers to widgets inside the content, good only as long as that widget tree lives.
    std::vector<WhatsNewLineView*> lines;
};

// Compares each line's top and height with the reference, including lines the list has not made a
// widget for. The counts are asserted first because the loop uses one index for both.
void expectLinesWhereTheWholeLayoutPutsThem(WhatsNewView& view, AppStore& store)
{
    WholeLayout whole(view, store);
    FlyoutLazyColumn* list = view.list();
    ASSERT_EQ(list->count(), whole.lines.size());
    for (std::size_t index = 0; index < whole.lines.size(); ++index) {
        EXPECT_EQ(list->itemTop(index), whole.lines[index]->y()) << index;
        // A line ends where the next begins; the last one has no next and ends at the content's
        // height.
        const double bottom = index + 1 < whole.lines.size() ? list->itemTop(index + 1) : list->contentHeight();
        EXPECT_EQ(bottom - list->itemTop(index), whole.lines[index]->height()) << index;
    }
}

struct ShownWhatsNew {
    explicit ShownWhatsNew(std::vector<ReleaseNote> notes)
    {
        view = new WhatsNewView(std::move(notes), QStringLiteral("1.7.1"), {});
        root = std::make_unique<UpdateThemeRoot>(store, view);
        // The view has to settle its own size first, because the root is then resized to match it.
        view->fit();
        root->resize(view->size());
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }

    // Declared before the root, so it is destroyed after it: the root is built on a reference to
    // this store.
    AppStore store{std::make_unique<InMemoryStatePersistence>()};
    WhatsNewView* view = nullptr;
    std::unique_ptr<UpdateThemeRoot> root;
};

} // namespace

TEST(WhatsNewView, MakesTheLinesNearTheViewAndTheRestAsTheyComeNear)
{
    ShownWhatsNew shown(ReleaseNote::notes(QStringLiteral("1.7.1")));
    WhatsNewView& view = *shown.view;
    ASSERT_NE(view.scrollList(), nullptr);
    // Seven notes: a heading and the items of each.
    EXPECT_EQ(view.list()->count(), 7u + 25u);
    const std::size_t made = view.list()->rows().size();
    EXPECT_GT(made, 2u);
    // Between 3 and 15 of the 32 lines may exist at first. More would mean the list is not holding
    // back the lines far from its view.
    EXPECT_LT(made, 16u) << "every line made at once";
    ASSERT_FALSE(view.headings().isEmpty());
    EXPECT_EQ(view.headings().front()->text(), QStringLiteral("1.7.1"));
    expectLinesWhereTheWholeLayoutPutsThem(view, shown.store);

    // At the end: the last note's last item is made, in its place, and the first heading has
    // gone.
    QScrollBar* bar = view.scrollList()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Lines near the new position may be made in a later turn of the event loop, so this retries
    // instead of looking once.
    QTRY_VERIFY(!view.rows().isEmpty() && view.rows().back()->item() == view.notes().back().items.back());
    EXPECT_NE(view.headings().front()->text(), QStringLiteral("1.7.1"));
    for (QWidget* line : view.list()->rows()) {
        QLayout* layout = line->layout();
        // A layout with wrapped text needs its height worked out for the line's actual width; for
        // the others the size hint is enough.
        const int needed = layout->hasHeightForWidth() ? layout->totalHeightForWidth(line->width())
                                                       : layout->totalSizeHint().height();
        EXPECT_EQ(line->height(), needed) << "a line cut or stretched at the end";
    }
}

TEST(WhatsNewView, ANewFigureFaceMeasuresTheHeadingsAgain)
{
    ShownWhatsNew shown(ReleaseNote::notes(QStringLiteral("1.7.1")));
    // Two faces, so at least one of them is a real change whatever face the store starts with. A
    // new face must change the headings' font and also move the lines below them.
    for (const DockFont face : {DockFont::system, DockFont::plexMono}) {
        shown.store.setDockFont(face);
        ASSERT_FALSE(shown.view->headings().isEmpty());
        EXPECT_EQ(shown.view->headings().front()->font(), dockFontFace(face, 11));
        expectLinesWhereTheWholeLayoutPutsThem(*shown.view, shown.store);
    }
}

TEST(WhatsNewView, OneNoteStandsWholeWithoutHeadings)
{
    ShownWhatsNew shown({ReleaseNote::all().front()});
    EXPECT_EQ(shown.view->scrollList(), nullptr);
    EXPECT_TRUE(shown.view->headings().isEmpty());
    EXPECT_EQ(shown.view->rows().size(), 4);
    expectLinesWhereTheWholeLayoutPutsThem(*shown.view, shown.store);
    // The list stands between the version and "Continue", as tall as its lines.
    EXPECT_EQ(shown.view->list()->height(), static_cast<int>(shown.view->list()->contentHeight()));
}

TEST(PanelText, AWrappedTextIsMeasuredAgainWhenItsTextOrFontChanges)
{
    const QString line = QStringLiteral("A short line");
    const QString paragraph = QStringLiteral("A line long enough to wrap onto a second and then a third line at a "
                                             "width of one hundred and forty points, and more besides");
    PanelText text(line, kit::systemFont(12), PanelText::Tone::ink, true);
    // Asking for the height at 140 before each change gives the text a measurement it could
    // wrongly reuse; the later calls come back to that width to show that it does not.
    const int one = text.heightForWidth(140);
    text.setText(paragraph);
    const int several = text.heightForWidth(140);
    EXPECT_GT(several, 2 * one);
    EXPECT_GT(text.heightForWidth(70), several) << "another width";
    text.setFont(kit::systemFont(24));
    EXPECT_GT(text.heightForWidth(140), several) << "another font";
    text.setText(line);
    EXPECT_LT(text.heightForWidth(140), several);
}
