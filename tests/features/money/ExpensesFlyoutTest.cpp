/*
 * Drives the expenses flyout as a user would, with keys, clicks and pointer events, and checks
 * both what it shows and what reaches the store. A fixture sets the locale, fills a store with a
 * fixed current time, builds the flyout on an active window and lets the layout settle. Actions
 * then run from the widgets to the store and back: an entry typed or deleted changes the log, and
 * the hero, rows, week chart and categories follow. Tests of motion install an animation clock
 * first, look at the state in mid-change, and then wait for rest before they check the end values.
 */
#include "features/money/ExpensesFlyout.h"

#include "dock/AccentColors.h"
#include "dock/ViewEnvironment.h"
#include "flyout/DayCell.h"
#include "features/money/ExpenseCategories.h"
#include "features/money/ExpenseCategoryChip.h"
#include "features/money/ExpenseDayRow.h"
#include "features/money/ExpenseHero.h"
#include "features/money/ExpenseMonthPicker.h"
#include "features/money/ExpenseRow.h"
#include "features/money/ExpenseSetup.h"
#include "features/money/ExpenseTestSupport.h"
#include "features/money/ExpenseWeek.h"
#include "flyout/AmountField.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"
#include "support/AnimationRest.h"
#include "support/ImageDifference.h"
#include "support/PointerEvents.h"
#include "support/TestFonts.h"
#include "support/TextRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Wednesday 11 March 2026, 15:00.
const Date kFlyoutNow = localDate(2026, 3, 11, 15);

// An expenses flyout over a store of its own, on an active window.
struct ShownExpenses {
    explicit ShownExpenses(AppState state = {}, Date now = kFlyoutNow) : harness(std::nullopt, now)
    {
        // The state goes in before the flyout is made, so the first layout and the first total
        // come from it and no change is seen as happening while shown.
        harness.store->setState(state);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        flyout = new ExpensesFlyout(*harness.store, &window);
        layout->addWidget(flyout);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window, and the tests type into fields. A constructor
        // cannot use the fatal ASSERT macros, so this only records a failure.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    // The flyout goes first, while the store it refers to and the window that is its parent are
    // still there.
    ~ShownExpenses() { delete flyout; }

    void settle()
    {
        // The first pass delivers waiting layout requests, so that the window is fitted to
        // up-to-date size hints; the second delivers the resizes which that causes.
        QCoreApplication::processEvents();
        window.adjustSize();
        QCoreApplication::processEvents();
    }

    const AppState& state() const { return harness.store->state(); }
    // The cast gives null if the field's editor is not a QLineEdit.
    QLineEdit* noteEditor() const { return qobject_cast<QLineEdit*>(flyout->noteField()->editor()); }
    AmountField* amountEditor() const { return flyout->amountField()->field(); }

    void type(const QString& amount, const QString& note = {})
    {
        // Text goes in as key presses, so it passes through the editor's own handling. It is added
        // to what the field already holds, and without a note the focus stays on the amount.
        amountEditor()->setFocus();
        QTest::keyClicks(amountEditor(), amount);
        if (!note.isEmpty()) {
            noteEditor()->setFocus();
            QTest::keyClicks(noteEditor(), note);
        }
    }

    // Declared first, so the English locale is in place before the store, the window and the
    // flyout are made, and is put back only after they are gone.
    EnglishLocale english;
    StoreHarness harness;
    QWidget window;
    ExpensesFlyout* flyout = nullptr;
};

AppState withLog(std::vector<Expense> log)
{
    AppState state;
    state.expenseLog = std::move(log);
    return state;
}

} // namespace

TEST(ExpensesFlyout, AFreshLogShowsTheEmptyDayAndTheFoodSuggestion)
{
    ShownExpenses shown;
    EXPECT_EQ(shown.flyout->header()->title(), QStringLiteral("Expenses"));
    EXPECT_EQ(shown.flyout->header()->trailing(), QStringLiteral("Wed, Mar 11"));
    EXPECT_EQ(shown.flyout->hero()->title(), QStringLiteral("Today"));
    EXPECT_EQ(shown.flyout->hero()->amountText(), QStringLiteral("$0"));
    // Without a budget there is no fraction to draw, which is not the same as a fraction of zero.
    EXPECT_FALSE(shown.flyout->hero()->fraction().has_value());
    EXPECT_TRUE(shown.flyout->chip(ExpenseCategory::food)->isSelected());
    EXPECT_FALSE(shown.flyout->chip(ExpenseCategory::fun)->isSelected());
    EXPECT_TRUE(shown.flyout->emptyCaption()->isVisible());
    EXPECT_EQ(shown.flyout->emptyCaption()->text(),
              QStringLiteral("Nothing on today. Type an amount above to put the first one in."));
    EXPECT_FALSE(shown.flyout->entriesHeader()->isVisible());
    // A day without spending still draws a stub of 2, so the chart shows seven bars even for an
    // empty log.
    EXPECT_EQ(shown.flyout->week()->barHeights(), std::vector<double>(7, 2.0));
    EXPECT_FALSE(shown.flyout->monthHeader()->isVisible());
    EXPECT_FALSE(shown.flyout->categories()->isVisible());
    EXPECT_FALSE(shown.flyout->addButton()->isEnabled());
}

// The note field's prompt shows whole in each face Linux gives the program, in every look and
// flyout size: in a smaller font (no less than 0.7 of it) where the composer's row leaves the
// field too little room for it, as at the compact size.
TEST(ExpensesFlyout, TheNotePromptShowsWholeInTheSystemFace)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    for (const DockTheme theme : allCases<DockTheme>()) {
        for (const FlyoutSize size : allCases<FlyoutSize>()) {
            ShownExpenses shown;
            ViewEnvironment::setDockTheme(&shown.window, theme);
            ViewEnvironment::setFlyoutSize(&shown.window, size);
            // The look and size are set after the flyout was built, so the layout has to settle
            // again before anything is measured.
            shown.settle();
            FlyoutField& field = *shown.flyout->noteField();
            const std::string where = "look " + std::to_string(int(theme)) + " size " + std::to_string(int(size));
            ASSERT_EQ(field.shownPlaceholder(), QStringLiteral("What for? (optional)")) << where;
            const QRectF editor = QRectF(field.editor()->geometry());
            QStringList runs;
            for (const PaintedText& painted : TextRecorder::of(field)) {
                runs << painted.text;
                EXPECT_GE(painted.box().left(), editor.left()) << where;
                EXPECT_LE(painted.box().right(), editor.right()) << where;
                // The prompt's normal size is 13 before scaling. It may shrink to 0.7 of that,
                // which is 9.1 for an unscaled 13, and the 0.01 allows for rounding.
                EXPECT_GE(painted.font.pointSizeF(), kit::systemFont(kit::scaled(&field, 13)).pointSizeF() * 0.7 - 0.01)
                    << where;
            }
            // The prompt must be painted as a single, uncut run: an ellipsis, a second line or a
            // second copy would all make the lists differ.
            EXPECT_EQ(runs, QStringList{field.prompt()}) << where;
        }
    }
}

TEST(ExpensesFlyout, ReturnAddsTheAmountAndNoteAndKeepsTheCategory)
{
    ShownExpenses shown;
    shown.type(QStringLiteral("12.5"), QStringLiteral("Lunch"));
    EXPECT_TRUE(shown.flyout->addButton()->isEnabled());
    // Return works from the note field as well as from the amount field, which is tried further
    // down.
    QTest::keyClick(shown.noteEditor(), Qt::Key_Return);

    ASSERT_EQ(shown.state().expenseLog.size(), 1U);
    const Expense& added = shown.state().expenseLog[0];
    EXPECT_EQ(added.amount.toText(), "12.5");
    EXPECT_EQ(added.note, QStringLiteral("Lunch"));
    EXPECT_EQ(added.category, ExpenseCategory::food);
    // Adding empties both the text the flyout keeps and the editors themselves; if the two went
    // apart, the next Return could add an old amount.
    EXPECT_EQ(shown.flyout->amountText(), QString());
    EXPECT_EQ(shown.flyout->noteText(), QString());
    EXPECT_EQ(shown.amountEditor()->text(), QString());
    EXPECT_EQ(shown.noteEditor()->text(), QString());
    EXPECT_EQ(shown.flyout->hero()->amountText(), QStringLiteral("$12.50"));
    EXPECT_EQ(shown.flyout->rowCount(), 1U);
    EXPECT_EQ(shown.flyout->entriesHeader()->title(), QStringLiteral("Today"));
    EXPECT_EQ(shown.flyout->entriesHeader()->trailing(), QStringLiteral("1"));

    // Many fun entries later, the category used stays selected.
    for (int i = 0; i < 3; ++i)
        shown.harness.store->addExpense(money("1"), ExpenseCategory::fun, std::nullopt, std::nullopt);
    EXPECT_TRUE(shown.flyout->chip(ExpenseCategory::food)->isSelected());

    // A picked chip is used by the amount field's Return.
    QTest::mouseClick(shown.flyout->chip(ExpenseCategory::work), Qt::LeftButton, {},
                      shown.flyout->chip(ExpenseCategory::work)->rect().center());
    shown.type(QStringLiteral("0.2"));
    QTest::keyClick(shown.amountEditor(), Qt::Key_Return);
    EXPECT_EQ(shown.state().expenseLog.back().category, ExpenseCategory::work);
    // The day now holds 12.50 + 3 * 1 + 0.20 = 15.70.
    EXPECT_EQ(shown.flyout->hero()->amountText(), QStringLiteral("$15.70"));
}

TEST(ExpensesFlyout, ANegativeZeroOrUnreadableAmountAddsNothing)
{
    const struct {
        const char* typed;
        // The button is enabled for any readable amount, even one that cannot be added; the check
        // for an amount above zero comes when adding.
        bool enabled;
    } rows[] = {{"-5", true}, {"0", true}, {"-", false}, {"", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ShownExpenses shown;
        shown.type(QString::fromUtf8(row.typed));
        EXPECT_EQ(shown.flyout->addButton()->isEnabled(), row.enabled);
        QTest::keyClick(shown.amountEditor(), Qt::Key_Return);
        // Return and a direct call to add() are tried one after the other, since both must refuse
        // the amount and leave the typed text for the user to correct.
        shown.flyout->add();
        EXPECT_TRUE(shown.state().expenseLog.empty());
        EXPECT_EQ(shown.flyout->amountText(), shown.amountEditor()->text()) << "the text stays";
    }
}

TEST(ExpensesFlyout, TheChosenDayDrivesHeroListAndNewEntriesButNotThePeriod)
{
    AppState state = withLog({spending("20", kFlyoutNow), spending("7", localDate(2026, 3, 10, 9))});
    state.expenses.dailyBudget = money("50");
    ShownExpenses shown(state);
    // The daily budget of 50 less the 20 spent today leaves 30. The 7 spent the day before has no
    // part in it.
    EXPECT_EQ(shown.flyout->hero()->sentence(), QStringLiteral("$30 left today"));

    shown.flyout->dayRow()->backButton()->click();
    EXPECT_EQ(shown.flyout->hero()->title(), QStringLiteral("Yesterday"));
    EXPECT_EQ(shown.flyout->hero()->amountText(), QStringLiteral("$7"));
    EXPECT_EQ(shown.flyout->hero()->sentence(), QStringLiteral("$30 left today")) << "the period holds now";
    EXPECT_EQ(shown.flyout->entriesHeader()->title(), QStringLiteral("Yesterday"));

    shown.type(QStringLiteral("3"));
    QTest::keyClick(shown.amountEditor(), Qt::Key_Return);
    ASSERT_EQ(shown.state().expenseLog.size(), 3U);
    // The new entry is dated on the day being looked at, not on the current one, and so it raises
    // that day's total from 7 to 10.
    EXPECT_EQ(ExpenseCalendar::current().day(shown.state().expenseLog.back().date), QDate(2026, 3, 10));
    EXPECT_EQ(shown.flyout->hero()->amountText(), QStringLiteral("$10"));

    shown.flyout->dayRow()->backButton()->click();
    EXPECT_EQ(shown.flyout->emptyCaption()->text(),
              QStringLiteral("Nothing on mon, mar 9. Type an amount above to put the first one in."));
}

TEST(ExpensesFlyout, SevenEntriesMoveIntoTheScrollListAndRowsAreKeptById)
{
    std::vector<Expense> log;
    for (int i = 0; i < 6; ++i)
        log.push_back(spending("1", localDate(2026, 3, 11, 8 + i)));
    ShownExpenses shown(withLog(log));
    // Up to six entries stand directly in the flyout, without a scroll list.
    EXPECT_EQ(shown.flyout->rowList(), nullptr);
    ExpenseRow* first = shown.flyout->row(log[0].id);
    ASSERT_NE(first, nullptr);

    // The host needs to hear of the switch to the scroll list, since the flyout's height changes
    // with it.
    QSignalSpy relayout(shown.flyout, &ExpensesFlyout::needsRelayout);
    shown.harness.store->addExpense(money("2"), ExpenseCategory::home, std::nullopt, std::nullopt);
    shown.settle();
    ASSERT_NE(shown.flyout->rowList(), nullptr);
    // Room for six rows: 6 * 34 for the rows plus 5 * 4 for the gaps between them is 224.
    EXPECT_DOUBLE_EQ(shown.flyout->rowList()->listHeight(), 224);
    EXPECT_EQ(shown.flyout->row(log[0].id), first) << "the row widget stays";
    // Six rows show at a time: the rows keep their height and spacing inside the list.
    EXPECT_EQ(first->height(), 34);
    // The newest entry stands on top, so the 08:00 row is one step below the 09:00 row: 34 for the
    // row and 4 for the gap.
    EXPECT_EQ(shown.flyout->row(log[0].id)->y() - shown.flyout->row(log[1].id)->y(), 38);
    EXPECT_GE(relayout.count(), 1);

    shown.harness.clock.advance(1);
    // A passing second must not rebuild the rows, or a row would lose its hover and any running
    // fade.
    shown.harness.store->tick();
    EXPECT_EQ(shown.flyout->row(log[0].id), first);
}

TEST(ExpensesFlyout, ALongDayMakesRowsOnlyWhereTheListShowsThem)
{
    std::vector<Expense> log;
    // Entries are 20 minutes apart, from 00:00 to 11:40, so all 36 fall on one day and have
    // different times, which makes their order certain.
    for (int i = 0; i < 36; ++i)
        log.push_back(spending("1", localDate(2026, 3, 11, i / 3, (i % 3) * 20)));
    ShownExpenses shown(withLog(log));
    ASSERT_NE(shown.flyout->rowList(), nullptr);
    EXPECT_EQ(shown.flyout->rowColumn()->count(), 36U);
    EXPECT_GT(shown.flyout->rowCount(), 0U);
    // Only six rows fit in view. The limit of 12 allows some spare rows around them but not a
    // widget for each of the 36 entries.
    EXPECT_LE(shown.flyout->rowCount(), 12U);
    // Newest first: the day's first entry stands at the bottom, out of view.
    EXPECT_EQ(shown.flyout->row(log.front().id), nullptr);
    ExpenseRow* newest = shown.flyout->row(log.back().id);
    ASSERT_NE(newest, nullptr);

    QScrollBar* bar = shown.flyout->rowList()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Rows for the new place may be made only once events have run, so the check is repeated until
    // the oldest entry has its row.
    QTRY_VERIFY(shown.flyout->row(log.front().id) != nullptr);
    EXPECT_LE(shown.flyout->rowCount(), 12U);
    // A row taken for another entry acts on the entry it shows.
    shown.flyout->row(log.front().id)->deleteButton()->click();
    EXPECT_EQ(shown.state().expenseLog.size(), 35U);
    // The oldest entry is the one removed, so the log now begins with the second. A row still tied
    // to the entry it showed earlier would have deleted another.
    EXPECT_EQ(shown.state().expenseLog.front().id, log[1].id);
}

TEST(ExpensesFlyout, RowsShowTitleTimeAndAmountAndReachTheStore)
{
    Expense noted = spending("12", localDate(2026, 3, 11, 9, 30), ExpenseCategory::food, QStringLiteral("Coffee"));
    Expense plain = spending("12.1", localDate(2026, 3, 11, 10), ExpenseCategory::home);
    ShownExpenses shown(withLog({noted, plain}));
    ExpenseRow* notedRow = shown.flyout->row(noted.id);
    ExpenseRow* plainRow = shown.flyout->row(plain.id);
    ASSERT_NE(notedRow, nullptr);
    ASSERT_NE(plainRow, nullptr);
    EXPECT_EQ(notedRow->titleText(), QStringLiteral("Coffee"));
    EXPECT_EQ(notedRow->amountText(), QStringLiteral("$12"));
    // The accessible name joins the title and the amount, so a screen reader can announce the row
    // in one phrase.
    EXPECT_EQ(notedRow->accessibleName(), QStringLiteral("Coffee, $12"));
    EXPECT_EQ(plainRow->titleText(), QStringLiteral("Home"));
    EXPECT_EQ(plainRow->amountText(), QStringLiteral("$12.10"));
    EXPECT_EQ(plainRow->timeText(), QStringLiteral("10:00\u202FAM"));
    EXPECT_EQ(plainRow->categoryButton()->toolTip(), QStringLiteral("Home \u2014 click to change"));

    // The category menu writes through; the title follows for an entry without a note.
    QMenu* menu = plainRow->categoryButton()->menu();
    ASSERT_EQ(menu->actions().size(), 8);
    // The store's revision tells whether anything was written, so choosing the present category
    // again can be shown to leave the store alone.
    const std::uint64_t revision = shown.harness.store->revision();
    menu->actions().at(2)->trigger(); // home again: nothing changes
    EXPECT_EQ(shown.harness.store->revision(), revision);
    menu->actions().at(4)->trigger();
    EXPECT_EQ(shown.state().expenseLog[1].category, ExpenseCategory::fun);
    EXPECT_EQ(plainRow->titleText(), QStringLiteral("Fun"));
    // The row keeps its widget through the change, so this pointer can go on being used below.
    EXPECT_EQ(shown.flyout->row(plain.id), plainRow);

    // The delete button is out of sight until the pointer is over the row; then it fades and
    // grows in on the row's spring, and takes clicks.
    AnimationClock::install();
    EXPECT_FALSE(notedRow->deleteButton()->isVisible());
    // While out of sight the button lets mouse events through, so a click in its place reaches the
    // row instead of deleting the entry.
    EXPECT_TRUE(notedRow->deleteButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_DOUBLE_EQ(notedRow->deleteButton()->outerScale(), 0.7);
    EXPECT_EQ(notedRow->amountShift(), 0);
    sendEnter(notedRow, QPointF(5, 5));
    EXPECT_TRUE(notedRow->deleteButton()->isVisible());
    EXPECT_FALSE(notedRow->deleteButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(test::animationsAtRest());
    // The amount moves 26 aside to make room for the button.
    EXPECT_EQ(notedRow->amountShift(), 26);
    EXPECT_DOUBLE_EQ(notedRow->deleteOpacity(), 1);
    EXPECT_DOUBLE_EQ(notedRow->deleteButton()->outerScale(), 1);
    QTest::mouseClick(notedRow->deleteButton(), Qt::LeftButton, {}, notedRow->deleteButton()->rect().center());
    ASSERT_EQ(shown.state().expenseLog.size(), 1U);
    // The other entry is the one left. From here on only its row is used, since the deleted entry
    // no longer has one.
    EXPECT_EQ(shown.state().expenseLog[0].id, plain.id);

    // Leaving a row: its button stops taking clicks at once, fades and shrinks back to 0.7,
    // and only then goes; the amount moves back.
    sendEnter(plainRow, QPointF(5, 5));
    ASSERT_TRUE(test::animationsAtRest());
    sendLeave(plainRow);
    EXPECT_TRUE(plainRow->deleteButton()->isVisible());
    EXPECT_TRUE(plainRow->deleteButton()->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_FALSE(plainRow->deleteButton()->isVisible());
    EXPECT_DOUBLE_EQ(plainRow->deleteOpacity(), 0);
    EXPECT_DOUBLE_EQ(plainRow->deleteButton()->outerScale(), 0.7);
    EXPECT_EQ(plainRow->amountShift(), 0);

    // Coming back while it fades turns it round, and it stays.
    sendEnter(plainRow, QPointF(5, 5));
    ASSERT_TRUE(test::animationsAtRest());
    // No rest comes between leaving and entering, so the fade out is cut short. Its end must not
    // hide the button after the pointer has returned.
    sendLeave(plainRow);
    sendEnter(plainRow, QPointF(5, 5));
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_TRUE(plainRow->deleteButton()->isVisible());
    EXPECT_DOUBLE_EQ(plainRow->deleteOpacity(), 1);
}

namespace {

// A row on its own on a black window in the dark look, as wide as a flyout's list.
struct LoneRow {
    explicit LoneRow(const Expense& expense)
    {
        ViewEnvironment::setDockTheme(&window, DockTheme::dark);
        QPalette black = window.palette();
        black.setColor(QPalette::Window, Qt::black);
        window.setPalette(black);
        window.setAutoFillBackground(true);
        // The row is a child of the window and is deleted with it, so this fixture needs no
        // destructor.
        row = new ExpenseRow(expense, {}, &window);
        window.resize(340, 60);
        // The width is fixed at 320, which leaves 10 on each side, while the height is the row's
        // own hint, so the tests see the layout it would have in a list.
        row->setGeometry(10, 10, 320, row->sizeHint().height());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The row's labels, in their order: the title, the time and the amount.
    QLabel* label(int index) const { return row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(index); }

    EnglishLocale english;
    QWidget window;
    ExpenseRow* row = nullptr;
};

} // namespace

// The hovered row casts its shadow through an effect; the delete button inside it shows on the
// screen all the same, in a day's short column and in its scroll list: the button's light trash
// symbol over the dark row, where the amount stood before it moved aside.
TEST(ExpensesFlyout, TheDeleteButtonShowsOnTheScreenOverAHoveredRow)
{
    // One entry uses the plain column and eight use the scroll list, so the button is tried in
    // both containers.
    for (const int entries : {1, 8}) {
        SCOPED_TRACE(testing::Message() << entries << " entries");
        AnimationClock::install();
        std::vector<Expense> log;
        for (int minute = 0; minute < entries; ++minute)
            log.push_back(spending("12", localDate(2026, 3, 11, 9, minute), ExpenseCategory::food,
                                   QStringLiteral("Coffee")));
        ShownExpenses shown(withLog(log));
        ViewEnvironment::setDockTheme(&shown.window, DockTheme::dark);
        QPalette black = shown.window.palette();
        // On a black background the light pixels counted below can come from the symbol and not
        // from the window behind it.
        black.setColor(QPalette::Window, Qt::black);
        shown.window.setPalette(black);
        shown.window.setAutoFillBackground(true);
        // The last entry in the log has the latest minute, so its row is at the top and in view
        // even inside the scroll list.
        ExpenseRow* row = shown.flyout->row(log.back().id);
        ASSERT_NE(row, nullptr);
        FlyoutIconButton* button = row->deleteButton();
        sendEnter(row, QPointF(5, 5));
        ASSERT_TRUE(test::animationsAtRest());
        ASSERT_NE(row->graphicsEffect(), nullptr) << "the hovered row draws its shadow through an effect";
        // The amount is light text too. It has to be clear of the button first, or its pixels
        // would count as the symbol's.
        ASSERT_LE(row->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).at(2)->geometry().right() + 1, button->x())
            << "the amount has moved aside";
        // The screen may lag behind the widget, so the picture is taken again for up to ten
        // seconds until enough light pixels appear.
        QTRY_VERIFY_WITH_TIMEOUT(lightPixels(shownOnScreen(*button), 160) >= 16, 10000);
    }
}

// Title, time, then the flexible space, then the amount: the time stands after the title, not
// against the amount.
TEST(ExpensesFlyout, RowTimeFollowsTheTitleAndTheSpaceGoesBeforeTheAmount)
{
    const Expense tea = spending("4.5", kFlyoutNow, ExpenseCategory::food, QStringLiteral("Tea"));
    LoneRow lone(tea);
    QLabel* title = lone.label(0);
    QLabel* time = lone.label(1);
    QLabel* amount = lone.label(2);
    ASSERT_EQ(time->text(), lone.row->timeText());
    ASSERT_EQ(amount->text(), lone.row->amountText());
    QTRY_COMPARE(title->text(), QStringLiteral("Tea"));
    // QRect's right() is the last column inside the rectangle, so 1 is added to get the edge
    // itself. The amount ends 12 before the row's right edge.
    QTRY_COMPARE(amount->geometry().right() + 1, lone.row->width() - 12);
    EXPECT_EQ(time->x() - (title->geometry().right() + 1), 10) << "the row's spacing after the title";
    // The title's label is no wider than its text, with 2 for rounding. If it stretched, it would
    // push the time over towards the amount.
    EXPECT_LE(title->width(), QFontMetrics(title->font()).horizontalAdvance(QStringLiteral("Tea")) + 2);
    // The flexible space is at least 6 wide and has the row's spacing of 10 on both sides, so time
    // and amount are at least 26 apart.
    EXPECT_GE(amount->x() - (time->geometry().right() + 1), 6 + 2 * 10) << "at least the least gap, between spacings";

    // A note too long for the row is cut, and the time and amount keep their full text.
    Expense longer = tea;
    longer.note = QString(60, QLatin1Char('w'));
    lone.row->setExpense(longer);
    // The title is cut once the layout has given it its width, so the check waits for the ellipsis
    // to appear.
    QTRY_VERIFY(title->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(time->text(), lone.row->timeText());
    // When the title fills the row, the least gap of 6 must still hold, so the time cannot run
    // into the amount.
    EXPECT_LE(time->geometry().right() + 1 + 6, amount->x());
    EXPECT_EQ(amount->geometry().right() + 1, lone.row->width() - 12);
}

TEST(ExpensesFlyout, DayRowStepsByCalendarDaysAndNeverPastNow)
{
    ShownExpenses shown(AppState{}, localDate(2026, 1, 1, 10));
    ExpenseDayRow* row = shown.flyout->dayRow();
    EXPECT_FALSE(row->forwardButton()->isEnabled());
    EXPECT_FALSE(row->todayButton()->isVisible());
    EXPECT_EQ(row->dayLabel()->text(), QStringLiteral("Today"));
    EXPECT_EQ(row->dateText(), QStringLiteral("Jan 1, 2026"));

    row->backButton()->click();
    EXPECT_EQ(row->dayLabel()->text(), QStringLiteral("Yesterday"));
    EXPECT_EQ(row->dateText(), QStringLiteral("Dec 31, 2025")) << "across New Year";
    EXPECT_TRUE(row->forwardButton()->isEnabled());
    EXPECT_TRUE(row->todayButton()->isVisible());

    // From yesterday afternoon a step on lands on now, in the morning.
    shown.flyout->setDay(localDate(2025, 12, 31, 16));
    row->forwardButton()->click();
    EXPECT_EQ(shown.flyout->day(), localDate(2026, 1, 1, 10));

    row->backButton()->click();
    row->backButton()->click();
    // Away from now the time of day is kept, so two steps back from 10:00 on 1 January give 10:00
    // on 30 December.
    EXPECT_EQ(shown.flyout->day(), localDate(2025, 12, 30, 10)) << "same time of day";
    row->todayButton()->click();
    EXPECT_EQ(shown.flyout->day(), localDate(2026, 1, 1, 10));
    EXPECT_FALSE(row->todayButton()->isVisible());
}

TEST(ExpensesFlyout, MonthPickerPicksPastDaysOnlyAndReopensOnTheChosenMonth)
{
    ShownExpenses shown;
    ExpenseDayRow* row = shown.flyout->dayRow();
    row->dateButton()->click();
    ASSERT_TRUE(row->showingCalendar());
    ExpenseMonthPicker* picker = row->picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleText(), QStringLiteral("March 2026"));
    // isVisibleTo tells whether the link would show inside the picker, without depending on the
    // popover's own visibility. It is hidden here because the picker already shows the current
    // month.
    EXPECT_FALSE(picker->todayLink()->isVisibleTo(picker));
    // The grid's weeks start on Monday here. 1 March closes the first row, which begins on 23
    // February, and 30 and 31 March need a sixth.
    EXPECT_EQ(picker->weekRows(), 6) << "March 2026 begins on a Sunday";
    EXPECT_EQ(picker->width(), 266);

    // A future day takes no click; a day of February in the first row does.
    picker->pickCell(20); // 15 March
    EXPECT_TRUE(row->showingCalendar());
    EXPECT_TRUE(picker->cell(0)->look().inMonth == false);
    picker->pickCell(0); // 23 February
    EXPECT_FALSE(row->showingCalendar());
    EXPECT_EQ(ExpenseCalendar::current().day(shown.flyout->day()), QDate(2026, 2, 23));

    row->dateButton()->click();
    EXPECT_EQ(picker->titleText(), QStringLiteral("February 2026")) << "opens on the chosen month";
    // 1 February closes a row that starts on 26 January, and four more rows reach 1 March, which
    // makes five.
    EXPECT_EQ(picker->weekRows(), 5) << "February 2026 begins on a Sunday, 28 days";
    EXPECT_TRUE(picker->todayLink()->isVisibleTo(picker));
    picker->browse(2);
    EXPECT_EQ(picker->titleText(), QStringLiteral("April 2026"));
    // April's grid starts on Monday 30 March, so cell 10 is 9 April: inside the month shown, but
    // after now.
    EXPECT_FALSE(picker->cell(10)->look().inMonth) << "future days are drawn outside the month";
    EXPECT_EQ(ExpenseCalendar::current().day(shown.flyout->day()), QDate(2026, 2, 23)) << "browsing keeps the day";
    picker->todayLink()->click();
    EXPECT_FALSE(row->showingCalendar());
    EXPECT_EQ(shown.flyout->day(), kFlyoutNow);
    row->dateButton()->click();
    EXPECT_EQ(picker->titleText(), QStringLiteral("March 2026"));
    row->setShowingCalendar(false);
}

TEST(ExpensesFlyout, HeroColoursFollowTheUnclampedFraction)
{
    // With a budget of 100, the amount spent is also the percentage. The bar turns amber at 75 and
    // red at 100, both limits included, and the sentence turns red only at 100. An invalid colour
    // in a row stands for the plain white bar.
    const struct {
        const char* spent;
        QColor bar;
        bool redLine;
    } rows[] = {{"74", QColor(), false}, {"75", warningAmberColor(), false}, {"100", alertRedColor(), true},
                {"150", alertRedColor(), true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.spent);
        AppState state = withLog({spending(row.spent, kFlyoutNow)});
        state.expenses.dailyBudget = money("100");
        ShownExpenses shown(state);
        ExpenseHero* hero = shown.flyout->hero();
        if (row.bar.isValid())
            EXPECT_EQ(hero->barFill(), row.bar);
        else
            EXPECT_EQ(hero->barFill(), kit::withOpacity(Qt::white, 0.85));
        EXPECT_EQ(hero->sentenceColor() == alertRedColor(), row.redLine);
    }
}

TEST(ExpensesFlyout, WeekHoverBelongsToTheLastBarEnteredAndClicksChooseTheDay)
{
    ShownExpenses shown(withLog({spending("80", localDate(2026, 3, 9)), spending("0.01", localDate(2026, 3, 10))}));
    ExpenseWeek* week = shown.flyout->week();
    // The seven bars run from 5 to 11 March, so 9 March is bar 4 and today is bar 6. The largest
    // day is 54 high and an empty one 2. One cent against 80 would be less than a hundredth of a
    // point, so a day with any spending gets at least 6.
    EXPECT_EQ(week->barHeights(), (std::vector<double>{2, 2, 2, 2, 54, 6, 2}));
    EXPECT_EQ(week->headerTitle(), QStringLiteral("Wed, Mar 11"));
    EXPECT_EQ(week->headerAmount(), QStringLiteral("$0"));

    week->enterColumn(4);
    week->enterColumn(5);
    // Only the bar that is hovered now may end the hover. If bar 4's late exit cleared it, the
    // header would fall back to the chosen day with the pointer still over bar 5.
    week->leaveColumn(4); // the old bar's exit comes after the new bar's entry
    EXPECT_EQ(week->headerTitle(), QStringLiteral("Tue, Mar 10"));
    week->leaveColumn(5);
    EXPECT_EQ(week->headerTitle(), QStringLiteral("Wed, Mar 11"));

    const QPoint bar = week->columnRect(4).center().toPoint();
    QTest::mouseClick(week, Qt::LeftButton, {}, bar);
    EXPECT_EQ(ExpenseCalendar::current().day(shown.flyout->day()), QDate(2026, 3, 9));
    EXPECT_EQ(shown.flyout->hero()->amountText(), QStringLiteral("$80"));

    shown.flyout->setDay(localDate(2026, 2, 1));
    // The chosen day lies outside the seven bars and nothing is hovered, so the header names the
    // span and gives no amount.
    EXPECT_EQ(week->headerTitle(), QStringLiteral("Last seven days"));
    EXPECT_EQ(week->headerAmount(), QString());
}

TEST(ExpensesFlyout, TheHeroTotalRollsInWhileShown)
{
    AnimationClock::install();
    ShownExpenses shown(withLog({spending("80", localDate(2026, 3, 9)), spending("4", localDate(2026, 3, 11, 9))}));
    ExpenseHero* hero = shown.flyout->hero();
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_FALSE(hero->isAmountMoving()) << "the first total stands at once";

    shown.flyout->setDay(localDate(2026, 3, 9));
    // The text is the new total from the start; only the drawing is still on its way, so anything
    // that reads the amount gets the right value.
    EXPECT_EQ(hero->amountText(), QStringLiteral("$80"));
    EXPECT_TRUE(hero->isAmountMoving());
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_FALSE(hero->isAmountMoving());

    // Out of view, a new total stands at once.
    shown.window.hide();
    // Nobody can see the motion in a hidden window, so the total is put in place without starting
    // one.
    shown.flyout->setDay(localDate(2026, 3, 11));
    EXPECT_EQ(hero->amountText(), QStringLiteral("$4"));
    EXPECT_FALSE(hero->isAmountMoving());
}

TEST(ExpensesFlyout, ChoosingADayEasesTheChartOverAnInstant)
{
    AnimationClock::install();
    ShownExpenses shown(withLog({spending("80", localDate(2026, 3, 9)), spending("4", localDate(2026, 3, 11, 9))}));
    ExpenseWeek* week = shown.flyout->week();
    ASSERT_TRUE(test::animationsAtRest());
    // Colours are compared by name, which holds 8 bits for each channel, so tiny differences in
    // how a colour was worked out do not matter.
    const QString accent = accentColor().name(QColor::HexArgb);
    EXPECT_DOUBLE_EQ(week->dayProgress(), 1);
    EXPECT_EQ(week->barFill(6).name(QColor::HexArgb), accent);
    // Bar 5 has neither spending nor the selection and is not today, so it serves as the plain
    // look for comparing alpha below.
    const QColor plainDay = week->barFill(5);
    ASSERT_NE(week->barFill(4).name(QColor::HexArgb), accent);

    // The newly chosen bar starts from its old look and eases to the accent; the old one
    // eases back to today's fill.
    QTest::mouseClick(week, Qt::LeftButton, {}, week->columnRect(4).center().toPoint());
    EXPECT_LT(week->dayProgress(), 1);
    EXPECT_NE(week->barFill(4).name(QColor::HexArgb), accent);
    // The header changes at once, although the bars are still easing.
    EXPECT_EQ(week->headerTitle(), QStringLiteral("Mon, Mar 9"));
    ASSERT_TRUE(test::animationsAtRest());
    EXPECT_DOUBLE_EQ(week->dayProgress(), 1);
    EXPECT_EQ(week->barFill(4).name(QColor::HexArgb), accent);
    EXPECT_NE(week->barFill(6).name(QColor::HexArgb), accent);
    EXPECT_GT(week->barFill(6).alphaF(), plainDay.alphaF()) << "today is drawn stronger than a plain day";

    // Hover is not eased: it shows at once, even while a change of day eases.
    shown.flyout->setDay(localDate(2026, 3, 11));
    week->enterColumn(2);
    EXPECT_EQ(week->barFill(2).name(QColor::HexArgb), accent);
    week->leaveColumn(2);
    ASSERT_TRUE(test::animationsAtRest());

    // Out of view, a new day stands at once.
    shown.window.hide();
    shown.flyout->setDay(localDate(2026, 3, 9));
    EXPECT_DOUBLE_EQ(week->dayProgress(), 1);
}

TEST(ExpensesFlyout, CategoriesShowTheFiveLargestWithTiesByName)
{
    std::vector<Expense> log;
    const struct {
        ExpenseCategory category;
        const char* amount;
    } spent[] = {{ExpenseCategory::work, "100"}, {ExpenseCategory::fun, "30"},  {ExpenseCategory::food, "30"},
                 {ExpenseCategory::home, "50"},  {ExpenseCategory::other, "1"}, {ExpenseCategory::health, "0.5"}};
    for (const auto& each : spent)
        log.push_back(spending(each.amount, localDate(2026, 3, 2), each.category));
    ShownExpenses shown(withLog(log));
    EXPECT_TRUE(shown.flyout->monthHeader()->isVisible());
    EXPECT_EQ(shown.flyout->monthHeader()->title(), QStringLiteral("This month"));
    // The header adds up the whole month, 100 + 30 + 30 + 50 + 1 + 0.50 = 211.50, including
    // health, which is too small to get one of the five rows.
    EXPECT_EQ(shown.flyout->monthHeader()->trailing(), QStringLiteral("$211.50"));
    const std::vector<ExpenseCategoryTotal> rows = shown.flyout->categories()->shownRows();
    ASSERT_EQ(rows.size(), 5U);
    const ExpenseCategory order[] = {ExpenseCategory::work, ExpenseCategory::home, ExpenseCategory::food,
                                     ExpenseCategory::fun, ExpenseCategory::other};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(rows[i].category, order[i]) << i;
    const std::vector<double> lengths = shown.flyout->categories()->barLengths(200);
    EXPECT_DOUBLE_EQ(lengths[0], 200);
    // Lengths are shares of the largest total: 1 of 100 over a width of 200 would be 2, so the
    // least length of 4 applies.
    EXPECT_DOUBLE_EQ(lengths[4], 4) << "a small total keeps a stub";
}

TEST(ExpensesFlyout, BudgetSetupLoadsSavesAndClears)
{
    AppState state;
    state.expenses.dailyBudget = money("1250.5");
    ShownExpenses shown(state);
    ExpenseSetup* setup = shown.flyout->setup();
    // The field shows the stored number with separators but without filling up the cents, unlike
    // the currency text, which would end in .50.
    EXPECT_EQ(setup->amountField()->amount(), QStringLiteral("1,250.5"));
    // The button is enabled only when the field differs from the stored budget, so it starts out
    // disabled and goes back to that after saving.
    EXPECT_FALSE(setup->setButton()->isEnabled());

    // The same amount again writes nothing.
    const std::uint64_t revision = shown.harness.store->revision();
    setup->save();
    EXPECT_EQ(shown.harness.store->revision(), revision);

    AmountField* field = setup->amountField()->field();
    const auto retype = [&](const QString& text) {
        field->setFocus();
        field->selectAll();
        // Typing adds to what is there, so the old text is selected and removed first. With an
        // empty text this step alone is what clears the field.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    };
    retype(QStringLiteral("20"));
    EXPECT_TRUE(setup->setButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(shown.state().expenses.dailyBudget, money("20"));
    EXPECT_FALSE(setup->setButton()->isEnabled());

    // A minus sign never turns into a budget: -20 clears it, as do 0 and an empty field.
    for (const char* clearing : {"-20", "0", ""}) {
        SCOPED_TRACE(clearing);
        // A budget is set again for each case, since otherwise the second and third would find it
        // already cleared and prove nothing.
        shown.harness.store->setDailyBudget(money("20"));
        retype(QString::fromUtf8(clearing));
        setup->setButton()->click();
        EXPECT_FALSE(shown.state().expenses.dailyBudget.has_value());
    }

    setup->periodRow()->chip(1)->click();
    EXPECT_EQ(shown.state().expenses.budgetPeriod, ExpenseBudgetPeriod::weekly);
    EXPECT_TRUE(setup->periodRow()->isOn(1));
}

TEST(ExpensesFlyout, LayoutKeyCountsTodayCategoriesAndBudget)
{
    std::vector<Expense> log;
    const ExpenseCategory categories[] = {ExpenseCategory::food, ExpenseCategory::home, ExpenseCategory::fun};
    for (int i = 0; i < 9; ++i)
        log.push_back(spending("1", localDate(2026, 3, 11, 9), categories[i % 3]));
    AppState state = withLog(log);
    state.expenses.dailyBudget = money("0");
    // layoutKey is called here without a flyout fixture, so the test has to set the locale itself.
    EnglishLocale english;
    // The count of today's entries stops at 7, the number from which the rows stand in the scroll
    // list, so nine entries and then ten give the same key. The last part is true only for a
    // budget above zero.
    EXPECT_EQ(ExpensesFlyout::layoutKey(state, kFlyoutNow), QStringLiteral("7|3|false"));
    state.expenseLog.push_back(spending("1", localDate(2026, 3, 11, 10)));
    EXPECT_EQ(ExpensesFlyout::layoutKey(state, kFlyoutNow), QStringLiteral("7|3|false"));
    state.expenses.dailyBudget = money("5");
    EXPECT_EQ(ExpensesFlyout::layoutKey(state, kFlyoutNow), QStringLiteral("7|3|true"));
    EXPECT_EQ(ExpensesFlyout::layoutKey(AppState{}, kFlyoutNow), QStringLiteral("0|0|false"));
}

TEST(ExpensesFlyout, ChipsOfferTheSuggestionUntilOneIsPicked)
{
    ShownExpenses shown(withLog({spending("4", localDate(2026, 3, 5), ExpenseCategory::fun),
                                 spending("4", localDate(2026, 3, 6), ExpenseCategory::fun),
                                 spending("4", localDate(2026, 3, 7), ExpenseCategory::home)}));
    ExpenseCategoryChip* fun = shown.flyout->chip(ExpenseCategory::fun);
    // Two fun entries against one for home within the last fourteen days make fun the suggestion.
    EXPECT_TRUE(fun->isSelected());
    EXPECT_EQ(fun->toolTip(), QStringLiteral("Fun"));
    for (const ExpenseCategory other : {ExpenseCategory::food, ExpenseCategory::home, ExpenseCategory::other})
        EXPECT_FALSE(shown.flyout->chip(other)->isSelected());

    // Clicking the suggested chip picks it without a visible change; another chip moves the selection.
    QTest::mouseClick(fun, Qt::LeftButton, {}, fun->rect().center());
    EXPECT_TRUE(fun->isSelected());
    ExpenseCategoryChip* home = shown.flyout->chip(ExpenseCategory::home);
    QTest::mouseClick(home, Qt::LeftButton, {}, home->rect().center());
    EXPECT_TRUE(home->isSelected());
    EXPECT_FALSE(fun->isSelected());
    // A picked category takes the place of the suggestion, although the log still favours fun.
    EXPECT_EQ(shown.flyout->effectiveCategory(), ExpenseCategory::home);
}

TEST(ExpensesFlyout, TheMonthPickerBelongsToTheFlyoutsWindow)
{
    ShownExpenses shown;
    ExpenseDayRow* row = shown.flyout->dayRow();
    row->dateButton()->click();
    ASSERT_NE(row->popover(), nullptr);
    EXPECT_TRUE(row->popover()->isWindow());
    // The popover is a window in its own right, so only its parent chain ties it to the flyout's
    // window.
    EXPECT_EQ(row->popover()->parentWidget()->window(), &shown.window)
        << "the flyout takes a click in the popover for one of its own";
    // Hiding the popover directly stands for its closing without the row's help. If the flag
    // stayed set, the row would take the calendar to be still open.
    row->popover()->hide();
    EXPECT_FALSE(row->showingCalendar()) << "closing by itself clears the flag";
}

