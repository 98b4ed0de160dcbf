// The expenses feature in the built program, worked as a user would: the expenses card opens
// its flyout, an amount with a note is put in with Return, another on the day before, and a
// weekly budget is set; the state file holds the amounts as typed, on their days, and the
// budget, and the card turns from the week's bars to the budget bar.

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

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kExpensesChildVariable = "PELLORIN_EXPENSES_END_TO_END_CHILD";
constexpr int kExpensesTimeoutMs = kProgramTimeoutMs;
constexpr int kExpensesScreenHeight = 1080;
constexpr double kExpensesScale = 0.375;

TEST(ExpensesEndToEndTest, AmountsTypedInTheFlyoutAreStoredOnTheirDaysAndTheBudgetReachesTheCard)
{
    runProgramChild(kExpensesChildVariable, "ExpensesEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class ExpensesEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:


    static QImage shot(const QRect& area)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }

    void type(const QString& text)
    {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    void key(const QString& name) { runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), name}); }

    QString stateText() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

const bool expensesChildRegistered =
    registerChildTest<ExpensesEndToEndChild>(kExpensesChildVariable, "ExpensesEndToEndChild", __FILE__, __LINE__);

void ExpensesEndToEndChild::TestBody()
{
    // A user with the expenses card alone on the dock and nothing spent yet.
    AppState state = withCards({DockCard::expenses});
    state.expenseLog.clear();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kExpensesTimeoutMs)) << output();

    // The dock on the left edge, centred: its padding, the square card, the handle below.
    const double dockLength = (190.674 + 22 + 18 + 117) * kExpensesScale;
    const double dockTop = (kExpensesScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kExpensesScale) / 2.0;
    const auto onCard = [&](double y) { return QPointF(cardX, dockTop + (11 + y) * kExpensesScale); };
    const QRect card = QRectF(onCard(0), onCard(190)).adjusted(-30, 0, 30, 0).toAlignedRect();

    for (int attempt = 0; attempt < 10 && !debugLog().contains(QStringLiteral("card click expenses")); ++attempt) {
        click(onCard(95));
        (void)QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("card click expenses")); }, 2000);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("flyout show frame=")); },
                                kExpensesTimeoutMs))
        << debugLog().toStdString() << output();
    std::optional<QRectF> content;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (content = flyoutContent()).has_value(); }, kExpensesTimeoutMs));

    // The note, then the amount, then Return.
    const std::optional<QRect> emptyDay = flyoutWindow();
    click(QPointF(content->left() + 104, content->top() + 181));
    type(QStringLiteral("Lunch"));
    click(QPointF(content->left() + 254, content->top() + 181));
    type(QStringLiteral("12.5"));
    key(QStringLiteral("Return"));
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate today = calendar.day(Date::now());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->expenseLog.size() == 1;
        },
        kExpensesTimeoutMs))
        << stateText().toStdString() << output();
    {
        const Expense first = savedState()->expenseLog.front();
        EXPECT_EQ(first.amount.toText(), "12.5");
        EXPECT_EQ(first.note, QStringLiteral("Lunch"));
        EXPECT_EQ(calendar.day(first.date), today);
    }
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 12.5,"))) << stateText().toStdString();

    // The flyout is measured again around the new row; a day back it shows the empty day's
    // caption instead and is measured again: then 3 more.
    const auto remeasured = [&](const std::optional<QRect>& before) {
        (void)QTest::qWaitFor([&] { return flyoutWindow() != before; }, 3000);
        content = flyoutContent();
    };
    remeasured(emptyDay);
    ASSERT_TRUE(content);
    const std::optional<QRect> withRow = flyoutWindow();
    click(QPointF(content->left() + 42, content->top() + 133));
    remeasured(withRow);
    ASSERT_TRUE(content);
    const std::optional<QRect> emptyYesterday = flyoutWindow();
    click(QPointF(content->left() + 254, content->top() + 181));
    type(QStringLiteral("3"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->expenseLog.size() == 2;
        },
        kExpensesTimeoutMs))
        << stateText().toStdString();
    {
        const Expense second = savedState()->expenseLog.back();
        EXPECT_EQ(second.amount.toText(), "3");
        EXPECT_FALSE(second.note.has_value());
        EXPECT_EQ(calendar.day(second.date), today.addDays(-1));
    }
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 3,"))) << stateText().toStdString();

    // A weekly budget of 20, set at the foot of the flyout; the card trades its bars for the
    // budget bar.
    remeasured(emptyYesterday);
    ASSERT_TRUE(content);
    const QImage cardBefore = shot(card);
    click(QPointF(content->left() + 255, content->bottom() - 87));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->expenses.budgetPeriod == ExpenseBudgetPeriod::weekly;
        },
        kExpensesTimeoutMs))
        << stateText().toStdString();
    click(QPointF(content->left() + 234, content->bottom() - 133));
    type(QStringLiteral("20"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->expenses.dailyBudget && now->expenses.dailyBudget->toText() == "20";
        },
        kExpensesTimeoutMs))
        << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"dailyBudget\": 20"))) << stateText().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(card) != cardBefore; }, kExpensesTimeoutMs))
        << "the card did not change";

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kExpensesTimeoutMs));
}

} // namespace
