// Habits and hydration in the built program, worked as a user would: a reminder that is already
// overdue at the start posts one desktop notification (to a mocked notification server on the
// private session bus) and stands its callout beside the hydration card; "Drink" on the card's
// water logs a drink and the callout goes; the hydration flyout opens its history; a past day
// picked in the habits flyout's year grid brings "Back to today".

#include "ProgramChild.h"

#include "platform/X11Window.h"
#include "store/model/DayKey.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kHydrationChildVariable = "PELLORIN_HYDRATION_END_TO_END_CHILD";
constexpr auto kPython = "/usr/bin/python3";
constexpr int kHydrationScreenHeight = 1080;
constexpr double kHydrationScale = 0.375;

TEST(HydrationEndToEndTest, TheOverdueReminderNotifiesOnceAndADrinkOnTheCardEndsIt)
{
    if (QProcess::execute(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed";
    runProgramChild(kHydrationChildVariable, "HydrationEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class HydrationEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // The summaries of the Notify calls the server has had.
    QStringList notified() const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetMethodCalls"));
        call << QStringLiteral("Notify");
        const QDBusMessage reply = test.call(call);
        QStringList summaries;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return summaries;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            quint64 stamp = 0;
            QVariantList arguments;
            list.beginStructure();
            list >> stamp;
            list.beginArray();
            while (!list.atEnd()) {
                QDBusVariant value;
                list >> value;
                arguments << value.variant();
            }
            list.endArray();
            list.endStructure();
            summaries << (arguments.size() > 3 ? arguments.at(3).toString() : QString());
        }
        list.endArray();
        return summaries;
    }

};

const bool hydrationChildRegistered =
    registerChildTest<HydrationEndToEndChild>(kHydrationChildVariable, "HydrationEndToEndChild", __FILE__, __LINE__);

void HydrationEndToEndChild::TestBody()
{
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(startNotificationServer());

    // A dock with the habits and hydration cards; the reminder fell due ten minutes ago.
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::habits && card != DockCard::hydration)
            state.appearance.hiddenCards.insert(card);
    }
    state.appearance.dockScale = kHydrationScale;
    state.hydrationTimer = {2700, Date::now().addingSeconds(-600)};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());

    // One notification arrives; the callout stands beside the hydration card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notified().isEmpty(); }, kProgramTimeoutMs)) << debugLog().toStdString();
    EXPECT_EQ(notified(), QStringList{QStringLiteral("Time to drink water")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("hydration callout shown")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();

    // The dock on the left edge, centred: the habits card, then the hydration card. The
    // callout's middle is level with the hydration card's, and it stands right of the card.
    const double dockLength = (2 * 190.674 + 10 + 22 + 18 + 117) * kHydrationScale;
    const double dockTop = (kHydrationScreenHeight - std::ceil(dockLength)) / 2;
    const QPointF hydrationCard(12 + std::ceil((190.674 + 22) * kHydrationScale) / 2.0,
                                dockTop + (11 + 190.674 + 10 + 190.674 / 2) * kHydrationScale);
    const std::optional<QRectF> callout = loggedRect(QStringLiteral("hydration callout shown frame="));
    ASSERT_TRUE(callout);
    EXPECT_NEAR(callout->center().y(), hydrationCard.y(), 2);
    EXPECT_GT(callout->left() + 64, hydrationCard.x());
    EXPECT_NEAR(cardCentre(QStringLiteral("hydration")).y(), hydrationCard.y(), 1);

    // The pointer over the card shows "Drink" over the water; its click logs a drink and opens
    // no flyout.
    const QString today = dayKey(Date::now(), DayKeyCalendar(QTimeZone("Europe/Berlin")));
    const auto drank = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->drinks.count(today) && now->drinks.at(today) == 1;
    };
    const std::optional<QRectF> drink = placedOnCard(QStringLiteral("drink button"), QStringLiteral("hydration"));
    ASSERT_TRUE(drink) << debugLog().toStdString();
    const QPointF button = drink->center();
    moveTo(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("drink button shown=true")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    click(button);
    ASSERT_TRUE(QTest::qWaitFor(drank, kProgramTimeoutMs)) << debugLog().toStdString() << output();
    EXPECT_FALSE(lastFlyout().has_value()) << "the drink opened a flyout";
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("hydration callout hidden")); },
                                kProgramTimeoutMs));
    EXPECT_EQ(notified().size(), 1);

    // The hydration flyout opens from the card's countdown, above the water; its history button
    // opens the history, and the flyout widens by the history pane.
    const QRect closed = openFlyout(QStringLiteral("hydration"), 30 / 190.674);
    ASSERT_FALSE(closed.isEmpty());
    const auto historyOpen = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->appearance.hydrationHistoryOpen;
    };
    const std::optional<QRectF> history = placedInFlyout(QStringLiteral("hydration history button"));
    ASSERT_TRUE(history) << debugLog().toStdString();
    click(history->center());
    ASSERT_TRUE(QTest::qWaitFor(historyOpen, kProgramTimeoutMs)) << debugLog().toStdString();
    std::optional<QRect> open;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (open = loggedFlyoutPanel()) && open->width() - closed.width() == 617 - 380; }, kProgramTimeoutMs))
        << "closed " << closed.width() << " open " << (open ? open->width() : -1) << debugLog().toStdString();

    // The habits flyout: a click on a past day of the year grid brings "Back to today".
    ASSERT_FALSE(openFlyout(QStringLiteral("habits")).isEmpty());
    // "Back to today" is a link in the accent colour at the foot of the flyout, right-aligned.
    const auto linkShown = [&] {
        const std::optional<QRectF> found = flyoutContent();
        if (!found)
            return false;
        const QRect content = found->toRect();
        const QRect foot(content.center().x(), content.bottom() - 45, content.width() / 2, 40);
        const QImage image = shot(foot);
        int accent = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                accent += c.blue() > 180 && c.red() < 120 && c.green() > 60 && c.green() < 170;
            }
        }
        return accent > 8;
    };
    EXPECT_FALSE(linkShown());
    // A day some weeks into the year, well before today, where the program placed the dots.
    const std::optional<QRectF> grid = placedInFlyout(QStringLiteral("habits year grid"));
    const std::optional<QRectF> dots = loggedRect(QStringLiteral("habits year dots="));
    static const QRegularExpression pitchPattern(QStringLiteral("habits year dots=\\([^)]*\\) pitch=([0-9.]+)"));
    QRegularExpressionMatch pitchMatch;
    for (auto matches = pitchPattern.globalMatch(debugLog()); matches.hasNext();)
        pitchMatch = matches.next();
    ASSERT_TRUE(grid && dots && pitchMatch.hasMatch()) << debugLog().toStdString();
    const double pitch = pitchMatch.captured(1).toDouble();
    const QPointF day = grid->topLeft() + dots->topLeft() + QPointF(4.5 * pitch, 3.5 * pitch);
    moveTo(day);
    click(day);
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("habits pick")); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    EXPECT_FALSE(debugLog().contains(QStringLiteral("detailed=today")));
    // The pointer leaves the grid, and its day's tooltip with it.
    moveTo(QPointF(1900, 1000));
    EXPECT_TRUE(QTest::qWaitFor(linkShown, kProgramTimeoutMs)) << "no \"Back to today\" at the flyout's foot";

    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
