// The assets feature in the built program, worked as a user would: the assets card opens its
// flyout, an asset is typed in, its amount changed in its row, and the amount hidden on the
// card; the state file holds each amount digit for digit.

#include "ProgramChild.h"

#include "support/StoreFixtures.h"

#include <QDir>
#include <QFile>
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

constexpr auto kChildVariable = "PELLORIN_ASSETS_END_TO_END_CHILD";
constexpr int kTimeoutMs = kProgramTimeoutMs;
constexpr int kScreenHeight = 1080;
constexpr double kScale = 0.375;

TEST(AssetsEndToEndTest, AnAssetTypedInTheFlyoutIsStoredExactlyAndHiddenOnTheCard)
{
    runProgramChild(kChildVariable, "AssetsEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class AssetsEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:



    void type(const QString& text)
    {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

};

const bool childRegistered =
    registerChildTest<AssetsEndToEndChild>(kChildVariable, "AssetsEndToEndChild", __FILE__, __LINE__);

void AssetsEndToEndChild::TestBody()
{
    // A user with the assets card alone on the dock and nothing recorded yet.
    AppState state = withCards({DockCard::assets});
    state.assets.clear();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kTimeoutMs)) << output();

    // The dock on the left edge, centred: its padding, the card, the handle below.
    const double dockLength = (139 + 22 + 18 + 117) * kScale;
    const double dockTop = (kScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kScale) / 2.0;
    const auto onCard = [&](double y) { return QPointF(cardX, dockTop + (11 + y) * kScale); };

    // A click on the card opens its flyout (the window manager may still be taking the dock in).
    for (int attempt = 0; attempt < 10 && !debugLog().contains(QStringLiteral("card click assets")); ++attempt) {
        click(onCard(69.5));
        (void)QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("card click assets")); }, 2000);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("flyout show frame=")); }, kTimeoutMs))
        << debugLog().toStdString() << output();
    std::optional<QRectF> content;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (content = flyoutContent()).has_value(); }, kTimeoutMs));

    // The composer's name field stands above the caption at the foot: "Gold", Tab, the amount, Return.
    click(QPointF(content->left() + 100, content->bottom() - 64));
    type(QStringLiteral("Gold"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("1,250.5"));
    key(QStringLiteral("Return"));
    const auto amountIs = [&](const char* digits) {
        const std::optional<AppState> now = savedState();
        return now && now->assets.size() == 1 && now->assets.front().name == QStringLiteral("Gold") &&
               now->assets.front().amount.toText() == digits;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return amountIs("1250.5"); }, kTimeoutMs)) << stateText().toStdString()
                                                                                 << output();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 1250.5,"))) << stateText().toStdString();

    // The flyout is measured again around the new row, which takes the place of the empty
    // list's caption under the total: its amount, at the row's right end, becomes 2,000.
    const std::optional<QRect> before = flyoutWindow();
    (void)QTest::qWaitFor([&] { return flyoutWindow() != before; }, 5000);
    content = flyoutContent();
    ASSERT_TRUE(content);
    // (The row's delete button comes in at its right end under the pointer and moves the amount
    // left: the click goes where the amount stands both before and after.)
    click(QPointF(content->right() - 78, content->top() + 144));
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("2,000"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return amountIs("2000"); }, kTimeoutMs)) << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 2000,"))) << stateText().toStdString();

    // The eye in the total's card hides the amount on the dock card.
    const QRect figure =
        QRectF(onCard(20 + 24), onCard(20 + 24 + 10 + 40)).adjusted(-30, 0, 30, 0).toAlignedRect();
    const QImage shown = shot(figure);
    click(QPointF(content->right() - 46, content->top() + 80));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->assetsSettings.hiddenOnDock;
        },
        kTimeoutMs))
        << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"hiddenOnDock\": true")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(figure) != shown; }, kTimeoutMs)) << "the card did not change";

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kTimeoutMs));
    EXPECT_TRUE(amountIs("2000"));
}

} // namespace
