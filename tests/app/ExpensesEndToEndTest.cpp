// The expenses feature in the built program, worked as a user would: the expenses card opens
// its flyout, an amount with a note is put in with Return, another on the day before, and a
// weekly budget is set; the state file holds the amounts as typed, on their days, and the
// budget, and the card reads today's figure and what is left of the budget. A German user's
// amounts, typed with a decimal comma, are stored as the amounts they are.

#include "ProgramChild.h"

#include "features/money/ExpenseCalendar.h"
#include "support/StoreFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>


using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kExpensesChildVariable = "PELLORIN_EXPENSES_END_TO_END_CHILD";
constexpr auto kGermanChildVariable = "PELLORIN_EXPENSES_GERMAN_END_TO_END_CHILD";
constexpr int kExpensesTimeoutMs = kProgramTimeoutMs;

TEST(ExpensesEndToEndTest, AmountsTypedInTheFlyoutAreStoredOnTheirDaysAndTheBudgetReachesTheCard)
{
    runProgramChild(kExpensesChildVariable, "ExpensesEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

TEST(ExpensesEndToEndTest, AnAmountTypedWithADecimalCommaIsStoredAsItReads)
{
    runProgramChild(kGermanChildVariable, "ExpensesGermanEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class ExpensesEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    void type(const QString& text)
    {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    // Waits until the saved state satisfies `holds`; whether it came to.
    bool savedUntil(const std::function<bool(const AppState&)>& holds)
    {
        return QTest::qWaitFor(
            [&] {
                const std::optional<AppState> now = savedState();
                return now && holds(*now);
            },
            kExpensesTimeoutMs);
    }

    // Starts the program over a state file with the expenses card alone and nothing spent, and
    // opens the card's flyout.
    void startWithNothingSpent()
    {
        AppState state = withCards({DockCard::expenses});
        state.expenseLog.clear();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
        FileStatePersistence(statePath()).save(state);
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_FALSE(openFlyout(QStringLiteral("expenses")).isEmpty());
    }

    // Clicks the flyout's widget `name` where the program placed it.
    void clickPlaced(const QString& name)
    {
        const std::optional<QRectF> placed = placedInFlyout(name);
        ASSERT_TRUE(placed) << name.toStdString() << " was never placed: " << debugLog().toStdString();
        click(placed->center());
    }

    // Clicks the flyout's field `name` and waits until it has the focus.
    void focusField(const QString& name)
    {
        const qsizetype focused = debugLog().count(QStringLiteral("field focused"));
        ASSERT_NO_FATAL_FAILURE(clickPlaced(name));
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focused; },
                                    kProgramTimeoutMs))
            << debugLog().toStdString();
    }
};

class ExpensesGermanEndToEndChild : public ExpensesEndToEndChild {
public:
    void TestBody() override;
};

const bool expensesChildRegistered =
    registerChildTest<ExpensesEndToEndChild>(kExpensesChildVariable, "ExpensesEndToEndChild", __FILE__, __LINE__);
const bool germanChildRegistered = registerChildTest<ExpensesGermanEndToEndChild>(
    kGermanChildVariable, "ExpensesGermanEndToEndChild", __FILE__, __LINE__);

void ExpensesEndToEndChild::TestBody()
{
    // A user with the expenses card alone on the dock and nothing spent yet, in a locale whose
    // weeks start on Sunday.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(startWithNothingSpent());
    const std::optional<QRectF> cardFrame = loggedRect(QStringLiteral("dock card expenses at="));
    ASSERT_TRUE(cardFrame);
    const QRect card = cardFrame->toAlignedRect();

    // The note, then the amount, then Return.
    ASSERT_NO_FATAL_FAILURE(focusField(QStringLiteral("field What for? (optional)")));
    type(QStringLiteral("Lunch"));
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("amount field Amount")));
    type(QStringLiteral("12.5"));
    key(QStringLiteral("Return"));
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate today = calendar.day(Date::now());
    ASSERT_TRUE(savedUntil([](const AppState& now) { return now.expenseLog.size() == 1; }))
        << stateText().toStdString() << output();
    {
        const Expense first = savedState()->expenseLog.front();
        EXPECT_EQ(first.amount.toText(), "12.5");
        EXPECT_EQ(first.note, QStringLiteral("Lunch"));
        EXPECT_EQ(calendar.day(first.date), today);
    }
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 12.5,"))) << stateText().toStdString();

    // A day back the flyout shows the empty day; 3 more that day.
    // The empty day is shorter than today's: the flyout is laid out again after it shows, and
    // its field is clicked where it stands then.
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("expenses day before")));
    const auto laidOutAfterDayBefore = [&] {
        const QString log = debugLog();
        const qsizetype shown = log.indexOf(QStringLiteral("expenses day offset=-1 entries=0"));
        return shown >= 0 && log.indexOf(QStringLiteral("flyout relayout frame="), shown) >= 0;
    };
    ASSERT_TRUE(QTest::qWaitFor(laidOutAfterDayBefore, kExpensesTimeoutMs)) << debugLog().toStdString();
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("amount field Amount")));
    type(QStringLiteral("3"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(savedUntil([](const AppState& now) { return now.expenseLog.size() == 2; }))
        << debugLog().toStdString() << output();
    {
        const Expense second = savedState()->expenseLog.back();
        EXPECT_EQ(second.amount.toText(), "3");
        EXPECT_FALSE(second.note.has_value());
        EXPECT_EQ(calendar.day(second.date), today.addDays(-1));
    }
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 3,"))) << stateText().toStdString();

    // A weekly budget of 20, set at the foot of the flyout; the card trades its bars for the
    // budget bar.
    const QImage cardBefore = shot(card);
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("choice Budget per 1")));
    ASSERT_TRUE(
        savedUntil([](const AppState& now) { return now.expenses.budgetPeriod == ExpenseBudgetPeriod::weekly; }))
        << stateText().toStdString();
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("amount field None")));
    type(QStringLiteral("20"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(savedUntil([](const AppState& now) {
        return now.expenses.dailyBudget && now.expenses.dailyBudget->toText() == "20";
    }))
        << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"dailyBudget\": 20"))) << stateText().toStdString();
    // The card reads today's 12.50 and what is left of the week's 20: the 3 of yesterday counts
    // unless the week began today.
    ExpenseCalendar sundayWeeks = calendar;
    sundayWeeks.firstWeekday = Qt::Sunday;
    const bool yesterdayThisWeek = sundayWeeks.weekStart(today) < today;
    const QString reading = QStringLiteral("expenses card figure=$12.50 foot=%1 left this week")
                                .arg(yesterdayThisWeek ? QStringLiteral("$4.50") : QStringLiteral("$7.50"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(reading); }, kExpensesTimeoutMs))
        << reading.toStdString() << "\n" << debugLog().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(card) != cardBefore; }, kExpensesTimeoutMs))
        << "the card did not change";


    ASSERT_NO_FATAL_FAILURE(stop(kExpensesTimeoutMs));
}

void ExpensesGermanEndToEndChild::TestBody()
{
    // A German user, who writes twelve and a half as "12,50" and sees amounts so.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(startWithNothingSpent());

    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("amount field Amount")));
    type(QStringLiteral("12,50"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(savedUntil([](const AppState& now) { return now.expenseLog.size() == 1; }))
        << stateText().toStdString() << output();
    // Twelve and a half, with the digits as typed.
    EXPECT_EQ(savedState()->expenseLog.front().amount, *Decimal::fromText("12.5"));
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 12.50,"))) << stateText().toStdString();
    // The card shows the amount in the user's own marks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("expenses card figure=$12,50 ")); },
                                kExpensesTimeoutMs))
        << debugLog().toStdString();

    // The budget field reads the same way: a thousand two hundred fifty and a half.
    ASSERT_NO_FATAL_FAILURE(clickPlaced(QStringLiteral("amount field None")));
    type(QStringLiteral("1.250,5"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(savedUntil([](const AppState& now) { return now.expenses.dailyBudget.has_value(); }))
        << stateText().toStdString();
    EXPECT_EQ(savedState()->expenses.dailyBudget->toText(), "1250.5");

    ASSERT_NO_FATAL_FAILURE(stop(kExpensesTimeoutMs));
}

} // namespace
