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

constexpr auto kChildVariable = "PELLORIN_HYDRATION_END_TO_END_CHILD";
constexpr auto kPython = "/usr/bin/python3";
constexpr int kTimeoutMs = kProgramTimeoutMs;
constexpr int kScreenHeight = 1080;
constexpr double kScale = 0.375;

TEST(HydrationEndToEndTest, TheOverdueReminderNotifiesOnceAndADrinkOnTheCardEndsIt)
{
    if (QProcess::execute(QString::fromLatin1(kPython), {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        GTEST_SKIP() << "python3-dbusmock is not installed";
    runProgramChild(kChildVariable, "HydrationEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class HydrationEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    void TearDown() override
    {
        ProgramChild::TearDown();
        stopProcess(daemon);
    }

    // The mocked notification server on the private bus.
    void startDaemon()
    {
        QProcessEnvironment mockEnvironment = QProcessEnvironment::systemEnvironment();
        mockEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        daemon.setProcessEnvironment(mockEnvironment);
        daemon.start(QString::fromLatin1(kPython), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                                                    QStringLiteral("--template"), QStringLiteral("notification_daemon")});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return test.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")); },
            kTimeoutMs));
    }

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






    QProcess daemon;
};

const bool childRegistered =
    registerChildTest<HydrationEndToEndChild>(kChildVariable, "HydrationEndToEndChild", __FILE__, __LINE__);

void HydrationEndToEndChild::TestBody()
{
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    ASSERT_NO_FATAL_FAILURE(startDaemon());

    // A dock with the habits and hydration cards; the reminder fell due ten minutes ago.
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::habits && card != DockCard::hydration)
            state.appearance.hiddenCards.insert(card);
    }
    state.appearance.dockScale = kScale;
    state.hydrationTimer = {2700, Date::now().addingSeconds(-600)};
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kTimeoutMs)) << output();

    // One notification arrives; the callout stands beside the hydration card.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notified().isEmpty(); }, kTimeoutMs)) << debugLog().toStdString();
    EXPECT_EQ(notified(), QStringList{QStringLiteral("Time to drink water")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("hydration callout shown")); },
                                kTimeoutMs))
        << debugLog().toStdString();

    // The dock on the left edge, centred: the habits card, then the hydration card.
    const double dockLength = (2 * 190.674 + 10 + 22 + 18 + 117) * kScale;
    const double dockTop = (kScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kScale) / 2.0;
    const auto onHabits = [&](double y) { return QPointF(cardX, dockTop + (11 + y) * kScale); };
    const auto onHydration = [&](double y) { return QPointF(cardX, dockTop + (11 + 190.674 + 10 + y) * kScale); };
    // The callout's middle is level with the hydration card's.
    static const QRegularExpression calloutFrame(
        QStringLiteral("hydration callout shown frame=\\(([-0-9]+), ([-0-9]+), ([-0-9]+), ([-0-9]+)\\)"));
    const QRegularExpressionMatch callout = calloutFrame.match(debugLog());
    ASSERT_TRUE(callout.hasMatch());
    EXPECT_NEAR(callout.captured(2).toDouble() + callout.captured(4).toDouble() / 2, onHydration(190.674 / 2).y(), 2);
    EXPECT_GT(callout.captured(1).toInt() + 64, int(cardX));

    // The pointer over the water shows "Drink"; its click logs a drink and opens no flyout.
    const QPointF button = onHydration(12 + 40 + (190.674 - 24 - 40 - 115.337) + 115.337 / 2 + 10);
    const QString today = dayKey(Date::now(), DayKeyCalendar(QTimeZone("Europe/Berlin")));
    const auto drank = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->drinks.count(today) && now->drinks.at(today) == 1;
    };
    for (int attempt = 0; attempt < 10 && !drank(); ++attempt) {
        moveTo(button + QPointF(-20, -12));
        moveTo(button);
        click(button);
        (void)QTest::qWaitFor(drank, 2000);
    }
    ASSERT_TRUE(drank()) << debugLog().toStdString() << output();
    EXPECT_FALSE(lastFlyout().has_value()) << "the drink opened a flyout";
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("hydration callout hidden")); },
                                kTimeoutMs));
    EXPECT_EQ(notified().size(), 1);

    // The hydration flyout opens from the countdown; its history button opens the history.
    ASSERT_NO_FATAL_FAILURE(clickUntilLogged(onHydration(30), QStringLiteral("card click hydration")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastFlyout().has_value(); }, kTimeoutMs)) << debugLog().toStdString();
    std::optional<QRect> closed;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (closed = flyoutWindow()).has_value(); }, kTimeoutMs));
    const QRectF content = *lastFlyout();
    // The card's body right of the arrow: padded 20, the history button at the left column's end.
    const QPointF history(content.right() - 20 - 12, content.top() + 20 + 12);
    const auto historyOpen = [&] {
        const std::optional<AppState> now = savedState();
        return now && now->appearance.hydrationHistoryOpen;
    };
    for (int attempt = 0; attempt < 5 && !historyOpen(); ++attempt) {
        click(history);
        (void)QTest::qWaitFor(historyOpen, 2000);
    }
    ASSERT_TRUE(historyOpen()) << debugLog().toStdString();
    std::optional<QRect> open;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (open = flyoutWindow()) && open->width() - closed->width() == 617 - 380; },
                                kTimeoutMs))
        << "closed " << closed->width() << " open " << (open ? open->width() : -1) << debugLog().toStdString();

    // The habits flyout: a click on a past day of the year grid brings "Back to today".
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_NO_FATAL_FAILURE(clickUntilLogged(onHabits(95), QStringLiteral("card click habits")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastFlyout() && lastFlyout() != content; }, kTimeoutMs));
    std::optional<QRect> habits;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (habits = flyoutWindow()) && habits->width() < open->width() - 20; },
                                kTimeoutMs));
    (void)habits;
    const QRectF grid = *lastFlyout();
    // "Back to today" is a link in the accent colour at the foot of the flyout, right-aligned.
    const auto linkShown = [&] {
        const std::optional<QRectF> now = lastFlyout();
        const std::optional<QRect> window = flyoutWindow();
        if (!now || !window)
            return false;
        const QRect foot(window->x() + window->width() / 2, window->bottom() - 80 - 45, window->width() / 2 - 80, 40);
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
    // A column some weeks into the year, well before today; down the grid until a day is picked.
    const double column = grid.left() + 12 + 20 + 18 + 10 * 2 + 4;
    for (double y = grid.top() + 60; y < grid.bottom() - 20 && !debugLog().contains(QStringLiteral("habits pick"));
         y += 4) {
        click(QPointF(column, y));
        (void)QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("habits pick")); }, 300);
    }
    ASSERT_TRUE(debugLog().contains(QStringLiteral("habits pick"))) << debugLog().toStdString();
    EXPECT_FALSE(debugLog().contains(QStringLiteral("detailed=today")));
    EXPECT_TRUE(QTest::qWaitFor(linkShown, kTimeoutMs)) << "no \"Back to today\" at the flyout's foot";

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
}

} // namespace
