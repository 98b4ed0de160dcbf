/*
 * Drives an assets flyout with real key, mouse and focus events and checks both ends: what its
 * widgets show and what the store then holds. ShownAssets fills a store, builds the flyout over it
 * and waits for an active window, since many checks turn on which field has the focus. Input goes
 * from a widget to the store, and the store's change comes back to the rows, the total and the
 * header. Rows are looked up by the id of the asset at a stored position, so a test must ask again
 * after the list changes.
 */
#include "features/money/AssetsFlyout.h"

#include "features/money/AssetRow.h"
#include "flyout/AmountField.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/MinutesStepper.h"
#include "support/Literals.h"
#include "support/LocaleVariable.h"
#include "support/PointerEvents.h"
#include "support/StoreFixtures.h"
#include "support/TestFonts.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// The fresh id keeps assets apart even when their names and amounts agree, which the lookup of
// rows by id relies on.
Asset asset(const QString& name, const char* amount)
{
    Asset made;
    made.id = QUuid::createUuid();
    made.name = name;
    made.amount = dec(amount);
    return made;
}

// An assets flyout over a store of its own, on an active window.
struct ShownAssets {
    // The state goes into the store before the flyout is built, so the flyout starts from the
    // given list instead of receiving it as a change.
    explicit ShownAssets(std::vector<Asset> assets = {})
    {
        AppState state;
        state.assets = std::move(assets);
        harness.store->setState(state);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        flyout = new AssetsFlyout(*harness.store, &window);
        layout->addWidget(flyout);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    // Deleting the child takes it out of the window, so the window does not delete it again. A
    // test that has deleted the flyout itself must leave null here, on which delete does nothing.
    ~ShownAssets() { delete flyout; }

    // Qt posts layout requests as events. The first pass delivers them, so adjustSize works from
    // up-to-date size hints; the second delivers what the new size sets off. Without this, heights
    // and positions read after a change may be stale.
    void settle()
    {
        QCoreApplication::processEvents();
        window.adjustSize();
        QCoreApplication::processEvents();
    }

    AppStore& store() { return *harness.store; }
    const AppState& state() const { return harness.store->state(); }
    // The position is one in the stored list, not on the screen, and at() throws when it is out of
    // range.
    AssetRow* row(std::size_t position) const { return flyout->row(state().assets.at(position).id); }
    QLineEdit* nameEditor() const { return qobject_cast<QLineEdit*>(flyout->nameField()->editor()); }
    AmountField* amountEditor() const { return flyout->amountField()->field(); }

    // Typing key by key lets the fields react to each character, as setText would not show. The
    // focus is left in the amount field, which later checks count on.
    void typeComposer(const QString& name, const QString& amount)
    {
        nameEditor()->setFocus();
        QTest::keyClicks(nameEditor(), name);
        amountEditor()->setFocus();
        QTest::keyClicks(amountEditor(), amount);
    }

    // Amounts typed and shown the English way.
    LocaleVariable english{"en_US.UTF-8"};
    // Members are destroyed in reverse order, so the store outlives the window and the widgets in
    // it that refer to it.
    StoreHarness harness;
    QWidget window;
    AssetsFlyout* flyout = nullptr;
};

} // namespace

// With no assets the header has no count at all, not a zero, while the total still reads as an
// amount.
TEST(AssetsFlyout, EmptyListShowsTheInvitationAndAZeroTotal)
{
    ShownAssets shown;
    EXPECT_EQ(shown.flyout->header()->trailing(), QString());
    EXPECT_EQ(shown.flyout->totalLabel()->text(), QStringLiteral("$0.00"));
    EXPECT_TRUE(shown.flyout->emptyCaption()->isVisible());
    EXPECT_TRUE(shown.flyout->emptyCaption()->text().endsWith(QStringLiteral("kept on this computer.")));
    EXPECT_FALSE(shown.flyout->addButton()->isEnabled());
}

// One amount in three forms: typed as 1250.5, it is grouped to 1,250.5 in the field, stored
// without grouping as 1250.5, and written with two decimals in the total.
TEST(AssetsFlyout, AddsGoldAndEmptiesTheComposer)
{
    ShownAssets shown;
    shown.typeComposer(QStringLiteral("Gold"), QStringLiteral("1250.5"));
    EXPECT_EQ(shown.flyout->newAmount(), QStringLiteral("1,250.5"));
    ASSERT_TRUE(shown.flyout->addButton()->isEnabled());
    QTest::mouseClick(shown.flyout->addButton(), Qt::LeftButton, {}, shown.flyout->addButton()->rect().center());

    ASSERT_EQ(shown.state().assets.size(), 1U);
    EXPECT_EQ(shown.state().assets[0].name, QStringLiteral("Gold"));
    EXPECT_EQ(shown.state().assets[0].amount.toText(), "1250.5");
    EXPECT_EQ(shown.flyout->newName(), QString());
    EXPECT_EQ(shown.flyout->newAmount(), QString());
    EXPECT_EQ(shown.nameEditor()->text(), QString());
    EXPECT_EQ(shown.amountEditor()->text(), QString());
    EXPECT_EQ(shown.flyout->totalLabel()->text(), QStringLiteral("$1,250.50"));
    EXPECT_EQ(shown.flyout->header()->trailing(), QStringLiteral("1 items"));
    EXPECT_FALSE(shown.flyout->emptyCaption()->isVisible());
    EXPECT_TRUE(shown.amountEditor()->hasFocus()) << "the focus stays where it was";
}

// Each row gets a flyout of its own holding one asset, so the stored count tells the outcome: 2
// when the entry was taken, 1 when it was refused. A name of spaces counts as blank, and an amount
// needs a digit; zero and negative amounts are accepted.
TEST(AssetsFlyout, RefusesABlankNameOrALoneMinusAndTakesNegativeAmounts)
{
    const struct {
        const char* name;
        const char* amount;
        bool canAdd;
    } rows[] = {
        {"   ", "10", false}, {"Debt", "-", false}, {"Debt", ".", false},
        {"Debt", "", false},  {"Debt", "abc", false}, {"Debt", "-300", true}, {" Car ", "0", true},
    };
    for (const auto& row : rows) {
        ShownAssets shown({asset(QStringLiteral("Cash"), "1000")});
        shown.typeComposer(QString::fromUtf8(row.name), QString::fromUtf8(row.amount));
        EXPECT_EQ(shown.flyout->addButton()->isEnabled(), row.canAdd) << row.name << row.amount;
        // Return is pressed even where the button is disabled, because the key must not get past
        // the check the button obeys.
        QTest::keyClick(shown.amountEditor(), Qt::Key_Return);
        EXPECT_EQ(shown.state().assets.size(), row.canAdd ? 2U : 1U) << row.name << row.amount;
        if (!row.canAdd) {
            EXPECT_EQ(shown.flyout->newName(), QString::fromUtf8(row.name)) << "the texts stay";
        }
    }
    // Return in the name field adds as well, and a debt lowers the total: 1000 - 300 = 700.
    ShownAssets negative({asset(QStringLiteral("Cash"), "1000")});
    negative.typeComposer(QStringLiteral("Loan"), QStringLiteral("-300"));
    QTest::keyClick(negative.nameEditor(), Qt::Key_Return);
    EXPECT_EQ(negative.flyout->totalLabel()->text(), QStringLiteral("$700.00"));
}

// Each keystroke in a row's name reaches the store, whose change then comes back to the same row.
// If that rebuilt the row or set its text again, focus or caret would be lost: after "xy" at
// position 2 the caret must be at 4, not at the end, 6.
TEST(AssetsFlyout, TheNameWritesThroughAndKeepsFocusAndCaret)
{
    ShownAssets shown({asset(QStringLiteral("Cash"), "10"), asset(QStringLiteral("Gold"), "20")});
    AssetRow* row = shown.row(0);
    QLineEdit* name = row->nameField();
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    name->setCursorPosition(2);
    QTest::keyClicks(name, QStringLiteral("xy"));
    EXPECT_EQ(shown.state().assets[0].name, QStringLiteral("Caxysh"));
    EXPECT_EQ(shown.row(0), row) << "the row stays the same widget";
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->cursorPosition(), 4);
    QTRY_VERIFY(row->isSelected());
    EXPECT_EQ(name->placeholderText(), QString());

    // Another change published meanwhile leaves the field alone.
    shown.store().setAssetsHiddenOnDock(true);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->cursorPosition(), 4);

    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(shown.state().assets[0].name, QString());
    // The hint appears once the emptied field has lost the focus, so the focus is moved to another
    // row first.
    shown.row(1)->nameField()->setFocus();
    QTRY_VERIFY(!name->hasFocus());
    EXPECT_EQ(name->placeholderText(), QStringLiteral("Name"));
}

TEST(AssetsFlyout, TheAmountIsStoredOnceOnReturnFocusChangeOrClosing)
{
    // A spy counts from the moment it is made, so its place in each block decides which changes
    // are counted: before the typing to show that typing stores nothing, after it to count the
    // store at the end.
    const auto countChanges = [](AppStore& store) { return std::make_unique<QSignalSpy>(&store, &AppStore::changed); };

    {
        ShownAssets shown({asset(QStringLiteral("Cash"), "1234.5")});
        AssetRow* row = shown.row(0);
        EXPECT_EQ(row->amountField()->text(), QStringLiteral("1,234.5"));
        QTest::mouseClick(row->amountField(), Qt::LeftButton, {}, row->amountField()->rect().center());
        QTRY_VERIFY(row->isEditingAmount());
        // The selection is made once editing has begun, so that the typed digits replace 1,234.5
        // instead of going in among them.
        row->amountField()->selectAll();
        const auto changes = countChanges(shown.store());
        QTest::keyClicks(row->amountField(), QStringLiteral("2000"));
        EXPECT_EQ(changes->count(), 0) << "typing stores nothing";
        EXPECT_EQ(row->amountField()->text(), QStringLiteral("2,000"));
        QTest::keyClick(row->amountField(), Qt::Key_Return);
        EXPECT_EQ(shown.state().assets[0].amount.toText(), "2000");
        shown.nameEditor()->setFocus();
        QTRY_VERIFY(!row->isEditingAmount());
        EXPECT_EQ(changes->count(), 1) << "Return and the end of editing store once";
        EXPECT_EQ(row->amountField()->text(), QStringLiteral("2,000"));
    }
    {
        ShownAssets shown({asset(QStringLiteral("Cash"), "5")});
        AssetRow* row = shown.row(0);
        row->amountField()->setFocus();
        QTRY_VERIFY(row->isEditingAmount());
        // The new digit goes behind the 5, so the draft reads 50.
        QTest::keyClicks(row->amountField(), QStringLiteral("0"));
        const auto changes = countChanges(shown.store());
        shown.nameEditor()->setFocus();
        QTRY_VERIFY(!row->isEditingAmount());
        EXPECT_EQ(shown.state().assets[0].amount.toText(), "50");
        EXPECT_EQ(changes->count(), 1) << "moving the focus stores";
    }
    {
        ShownAssets shown({asset(QStringLiteral("Cash"), "5")});
        AssetRow* row = shown.row(0);
        row->amountField()->setFocus();
        QTRY_VERIFY(row->isEditingAmount());
        QTest::keyClicks(row->amountField(), QStringLiteral("1"));
        const auto changes = countChanges(shown.store());
        // The amount is read straight after hide() with no events processed between, so the draft
        // has to be stored during the hiding itself.
        shown.window.hide();
        EXPECT_EQ(shown.state().assets[0].amount.toText(), "51");
        EXPECT_EQ(changes->count(), 1) << "closing stores once";
    }
    {
        // A flyout torn down with a draft stores it too.
        ShownAssets shown({asset(QStringLiteral("Cash"), "5")});
        AssetRow* row = shown.row(0);
        row->amountField()->setFocus();
        QTRY_VERIFY(row->isEditingAmount());
        QTest::keyClicks(row->amountField(), QStringLiteral("2"));
        // The row goes with the flyout and must not be touched from here on; the store belongs to
        // the harness and can still be read.
        delete shown.flyout;
        shown.flyout = nullptr;
        EXPECT_EQ(shown.state().assets[0].amount.toText(), "52");
    }
}

// The stored 0.125 has more decimals than the row shows. Leaving the field with unreadable text
// must bring back the shown 0.12 without writing that shorter number over the stored one.
TEST(AssetsFlyout, AnUnreadableAmountRevertsToTheStoredOne)
{
    ShownAssets shown({asset(QStringLiteral("Cash"), "0.125")});
    AssetRow* row = shown.row(0);
    EXPECT_EQ(row->amountField()->text(), QStringLiteral("0.12")) << "the row shows two decimals";
    EXPECT_EQ(shown.flyout->totalLabel()->text(), QStringLiteral("$0.12"));
    for (const char* typed : {"", "-", "."}) {
        row->amountField()->setFocus();
        QTRY_VERIFY(row->isEditingAmount());
        row->amountField()->selectAll();
        // The field is emptied by a key of its own, because the first case types nothing and would
        // otherwise leave the old text standing.
        QTest::keyClick(row->amountField(), Qt::Key_Backspace);
        QTest::keyClicks(row->amountField(), QString::fromUtf8(typed));
        shown.nameEditor()->setFocus();
        QTRY_VERIFY(!row->isEditingAmount());
        EXPECT_EQ(shown.state().assets[0].amount.toText(), "0.125") << typed;
        EXPECT_EQ(row->amountField()->text(), QStringLiteral("0.12")) << typed;
        EXPECT_FALSE(row->amountDraft().has_value());
    }
}

// Qt's standard accessible object for a widget lists children in the order the parent holds them,
// which a move within a layout does not change. Place on the screen and reading order can
// therefore differ, and both are checked.
TEST(AssetsFlyout, AssistiveTechnologyReadsTheRowsInTheStoredOrderAfterItChanges)
{
    ShownAssets shown({asset(QStringLiteral("Gold"), "1"), asset(QStringLiteral("Bonds"), "2"),
                       asset(QStringLiteral("Cash"), "3")});
    AppState reordered = shown.state();
    // Gold, Bonds, Cash becomes Cash, Bonds, Gold with the ids unchanged.
    std::reverse(reordered.assets.begin(), reordered.assets.end());
    shown.store().setState(reordered);
    shown.settle();

    std::vector<AssetRow*> stored;
    for (std::size_t position = 0; position < 3; ++position)
        stored.push_back(shown.row(position));
    ASSERT_EQ(stored.front()->asset().name, QStringLiteral("Cash"));
    for (std::size_t each = 1; each < stored.size(); ++each)
        ASSERT_LT(stored[each - 1]->y(), stored[each]->y()) << "row " << each;
    QWidget* column = stored.front()->parentWidget();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(column);
    ASSERT_NE(tree, nullptr);
    std::vector<AssetRow*> read;
    for (int each = 0; each < tree->childCount(); ++each) {
        QAccessibleInterface* child = tree->child(each);
        auto* row = child != nullptr ? qobject_cast<AssetRow*>(child->object()) : nullptr;
        // The column may hold other children; the cast gives null for those, and hidden rows are
        // passed over too.
        if (row != nullptr && row->isVisibleTo(column))
            read.push_back(row);
    }
    EXPECT_EQ(read, stored);
}

// The hover is a sent enter event, so the test does not depend on where the real pointer is. After
// the click the row's asset is gone, so the row pointer is not used again.
TEST(AssetsFlyout, DeletesOnHover)
{
    ShownAssets shown({asset(QStringLiteral("Cash"), "10"), asset(QStringLiteral("Gold"), "20")});
    AssetRow* row = shown.row(1);
    EXPECT_FALSE(row->deleteButton()->isVisible());
    sendEnter(row, QPointF(5, 5));
    QTRY_VERIFY(row->deleteButton()->isVisible());
    EXPECT_EQ(row->deleteButton()->label(), QStringLiteral("Delete asset"));
    QTest::mouseClick(row->deleteButton(), Qt::LeftButton, {}, row->deleteButton()->rect().center());
    ASSERT_EQ(shown.state().assets.size(), 1U);
    EXPECT_EQ(shown.state().assets[0].name, QStringLiteral("Cash"));
    EXPECT_EQ(shown.flyout->header()->trailing(), QStringLiteral("1 items"));
    sendLeave(shown.row(0));
}

TEST(AssetsFlyout, TheHideButtonFlipsTheDockSetting)
{
    ShownAssets shown({asset(QStringLiteral("Cash"), "10")});
    // The same button is kept through both clicks: its icon, label and tip change in place with
    // the setting.
    FlyoutIconButton* hide = shown.flyout->hideButton();
    EXPECT_EQ(hide->systemName(), QStringLiteral("eye"));
    EXPECT_EQ(hide->label(), QStringLiteral("Hide on dock"));
    EXPECT_EQ(hide->toolTip(), QStringLiteral("Hide the amount on the dock"));
    QTest::mouseClick(hide, Qt::LeftButton, {}, hide->rect().center());
    EXPECT_TRUE(shown.state().assetsSettings.hiddenOnDock);
    EXPECT_EQ(hide->systemName(), QStringLiteral("eye.slash"));
    EXPECT_EQ(hide->label(), QStringLiteral("Show on dock"));
    EXPECT_EQ(hide->toolTip(), QStringLiteral("Amount is hidden on the dock"));
    EXPECT_EQ(shown.flyout->totalLabel()->text(), QStringLiteral("$10.00")) << "the flyout always shows the total";
    QTest::mouseClick(hide, Qt::LeftButton, {}, hide->rect().center());
    EXPECT_FALSE(shown.state().assetsSettings.hiddenOnDock);
}

TEST(AssetsFlyout, FortyAssetsScrollInTheCardCappedAtTheScreen)
{
    std::vector<Asset> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(asset(QStringLiteral("Asset %1").arg(i), "100"));
    ShownAssets shown(many);
    // The column has no scroll of its own: the panel grows with the list.
    const int natural = shown.flyout->card()->sizeHint().height();
    // Forty rows of at least 40 pixels come to more than 1600, and without a limit the card asks
    // for all of it.
    EXPECT_GT(natural, 40 * 40);
    EXPECT_EQ(shown.flyout->card()->scroller(), nullptr);

    // Capped as the flyout's controller caps every flyout, the body scrolls: the composer and
    // the last row can both be scrolled to.
    const int available = QGuiApplication::primaryScreen()->availableGeometry().height();
    shown.flyout->card()->setHeightLimit(available);
    shown.settle();
    EXPECT_LE(shown.flyout->card()->height(), available);
    QScrollArea* scroller = shown.flyout->card()->scroller();
    ASSERT_NE(scroller, nullptr);
    for (QWidget* target : {static_cast<QWidget*>(shown.row(39)), static_cast<QWidget*>(shown.flyout->addButton())}) {
        scroller->ensureWidgetVisible(target);
        QCoreApplication::processEvents();
        // The target's corner is mapped into the viewport's coordinates, so contains() holds when
        // the whole widget is in view, not merely an edge of it.
        const QRect inViewport(target->mapTo(scroller->viewport(), QPoint()), target->size());
        EXPECT_TRUE(scroller->viewport()->rect().contains(inViewport));
    }

    // A few assets stand in the card as they are.
    ShownAssets few({asset(QStringLiteral("Cash"), "1"), asset(QStringLiteral("Gold"), "2")});
    // The same limit is set here, but the short list stays below it, so no scroller is made.
    few.flyout->card()->setHeightLimit(available);
    few.settle();
    EXPECT_EQ(few.flyout->card()->scroller(), nullptr);
    EXPECT_TRUE(few.flyout->rowColumn()->isVisible());
    // Two rows of 40 and 6 more make 86, give or take a pixel.
    EXPECT_NEAR(few.flyout->rowColumn()->height(), 2 * 40 + 6, 1);
}

// A total too wide for its line shrinks until it fits, to no less than 0.6 of its size; in
// each face Linux gives the program.
TEST(AssetsFlyout, ALongTotalShrinksToNoLessThanSixTenths)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    ShownAssets small({asset(QStringLiteral("Cash"), "12")});
    // A QFont sized in points gives -1 as its pixel size, so the point size is taken then. The
    // shrunk size below is read the same way, to compare like with like.
    const double full = small.flyout->totalLabel()->font().pixelSize() > 0
                            ? small.flyout->totalLabel()->font().pixelSize()
                            : small.flyout->totalLabel()->font().pointSizeF();
    ShownAssets large({asset(QStringLiteral("Fund"), "123456789012345678901234.5")});
    QLabel* total = large.flyout->totalLabel();
    // These 24 whole digits are more than a double can hold exactly, so the text also shows that
    // the total is kept as a decimal.
    EXPECT_EQ(total->text(), QStringLiteral("$123,456,789,012,345,678,901,234.50"));
    const double shrunk = total->font().pixelSize() > 0 ? total->font().pixelSize() : total->font().pointSizeF();
    EXPECT_LT(shrunk, full);
    // The 1 leaves room for rounding to a whole pixel: from 28, the floor is 16.8, and a size of
    // 16 still passes.
    EXPECT_GE(shrunk, full * 0.6 - 1);
    // The text is measured in the label's final font, so this checks that the shrinking went far
    // enough for it to fit.
    EXPECT_LE(QFontMetricsF(total->font()).horizontalAdvance(total->text()), total->width() + 1);
}
