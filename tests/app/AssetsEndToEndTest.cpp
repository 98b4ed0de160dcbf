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


using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kAssetsChildVariable = "PELLORIN_ASSETS_END_TO_END_CHILD";

TEST(AssetsEndToEndTest, AnAssetTypedInTheFlyoutIsStoredExactlyAndHiddenOnTheCard)
{
    runProgramChild(kAssetsChildVariable, "AssetsEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")},
                    kPrivateScreen, 360000);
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

const bool assetsChildRegistered =
    registerChildTest<AssetsEndToEndChild>(kAssetsChildVariable, "AssetsEndToEndChild", __FILE__, __LINE__);

void AssetsEndToEndChild::TestBody()
{
    // A user with the assets card alone on the dock and nothing recorded yet.
    AppState state = withCards({DockCard::assets});
    state.assets.clear();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    // Amounts typed the English way, "," grouping and "." the point.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));

    ASSERT_NO_FATAL_FAILURE(start());

    // A click on the card opens its flyout.
    ASSERT_FALSE(openFlyout(QStringLiteral("assets")).isEmpty());
    const std::optional<QRectF> card = loggedRect(QStringLiteral("dock card assets at="));
    ASSERT_TRUE(card);

    // The composer's name field stands above the caption at the foot: "Gold", Tab, the amount, Return.
    const std::optional<QRectF> name = placedInFlyout(QStringLiteral("field Name"));
    ASSERT_TRUE(name) << debugLog().toStdString();
    const qsizetype focused = debugLog().count(QStringLiteral("field focused"));
    click(name->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(QStringLiteral("field focused")) > focused; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    type(QStringLiteral("Gold"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("1,250.5"));
    key(QStringLiteral("Return"));
    const auto amountIs = [&](const char* digits) {
        const std::optional<AppState> now = savedState();
        return now && now->assets.size() == 1 && now->assets.front().name == QStringLiteral("Gold") &&
               now->assets.front().amount.toText() == digits;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return amountIs("1250.5"); }, kProgramTimeoutMs)) << stateText().toStdString()
                                                                                 << output();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 1250.5,"))) << stateText().toStdString();

    // The new row takes the place of the empty list's caption under the total: its amount, at
    // the row's right end, becomes 2,000. The pointer over the row brings in its delete button,
    // which moves the amount left: the amount is clicked where it stands then.
    const QString amountPlaced = QStringLiteral("asset amount placed at=");
    const std::optional<QRectF> amount = placedInFlyout(QStringLiteral("asset amount"));
    ASSERT_TRUE(amount) << debugLog().toStdString();
    const qsizetype placed = debugLog().count(amountPlaced);
    moveTo(amount->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(amountPlaced) > placed; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    const std::optional<QRectF> hovered = placedInFlyout(QStringLiteral("asset amount"));
    ASSERT_TRUE(hovered);
    click(hovered->center());
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("2,000"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return amountIs("2000"); }, kProgramTimeoutMs)) << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"amount\": 2000,"))) << stateText().toStdString();

    // The eye in the total's card hides the amount on the dock card.
    const QImage shown = shot(card->toAlignedRect());
    const std::optional<QRectF> eye = placedInFlyout(QStringLiteral("assets hide button"));
    ASSERT_TRUE(eye) << debugLog().toStdString();
    click(eye->center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->assetsSettings.hiddenOnDock;
        },
        kProgramTimeoutMs))
        << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("\"hiddenOnDock\": true")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shot(card->toAlignedRect()) != shown; }, kProgramTimeoutMs))
        << "the card did not change";

    ASSERT_NO_FATAL_FAILURE(stop());
    EXPECT_TRUE(amountIs("2000"));
}

} // namespace
