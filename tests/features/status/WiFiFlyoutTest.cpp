#include "features/status/BatteryMonitor.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiMonitor.h"
#include "features/status/WiFiNetworkRow.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/FlyoutSecureField.h"
#include "flyout/MinutesStepper.h"
#include "support/FakePowerSources.h"
#include "support/FakeWifiInterface.h"
#include "support/StoreFixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using Kind = WifiOutcome::Kind;

struct WiFiFlyoutTest : ::testing::Test {
    test::StoreHarness harness;
    test::FakeWifiInterface* wifi = new test::FakeWifiInterface;
    BatteryMonitor battery{std::make_unique<test::FakePowerSources>(test::dischargingBattery(60, 3600))};
    WiFiMonitor monitor{std::unique_ptr<WifiInterface>(wifi)};

    std::unique_ptr<WiFiFlyout> make()
    {
        auto flyout = std::make_unique<WiFiFlyout>(*harness.store, battery, monitor, nullptr);
        flyout->show();
        return flyout;
    }
    void list(const std::vector<WifiAccessPoint>& points)
    {
        monitor.scan(true);
        if (wifi->pendingScan)
            wifi->finishScan(points);
    }
};

TEST_F(WiFiFlyoutTest, StatesOfTheInterface)
{
    const struct {
        WifiReading reading;
        const char16_t* trailing;
        bool power, section;
    } cases[] = {
        {{}, u"", false, false},
        {{true, false, false, {}, {}, {}}, u"Off", true, false},
        {{true, true, false, {}, {}, {}}, u"On", true, true},
        {{true, true, true, {}, -50, 54.0}, u"Connected", true, true},
    };
    for (const auto& c : cases) {
        wifi->value = c.reading;
        monitor.refresh();
        auto flyout = make();
        EXPECT_EQ(flyout->header()->trailing(), QString::fromUtf16(c.trailing));
        EXPECT_EQ(flyout->powerRow()->isVisibleTo(flyout.get()), c.power);
        EXPECT_EQ(flyout->networkSection()->isVisibleTo(flyout.get()), c.section);
        EXPECT_FALSE(flyout->namesRow() && flyout->namesRow()->isVisibleTo(flyout.get()));
    }
}

TEST_F(WiFiFlyoutTest, RowsAreKeptBySsidAndTheListScrollsFromSix)
{
    auto flyout = make();
    wifi->finishScan({{"Cafe", -40, false}, {"Home", -80, true}});
    ASSERT_EQ(flyout->orderedRows().size(), 2);
    EXPECT_EQ(flyout->orderedRows()[0]->network().ssid, QStringLiteral("Home")); // current first
    EXPECT_TRUE(flyout->orderedRows()[0]->isCurrent());
    WiFiNetworkRow* cafe = flyout->row("Cafe");

    // Five rows stand in the section; six scroll in a list 224 high.
    list({{"A", -50, false}, {"B", -51, false}, {"C", -52, false}, {"D", -53, false}, {"Cafe", -45, false}});
    EXPECT_EQ(flyout->row("Cafe"), cafe);
    EXPECT_EQ(flyout->list()->listHeight(), 5 * 40 + 4 * 6); // all five, no more
    list({{"A", -50, false}, {"B", -51, false}, {"C", -52, false}, {"D", -53, false}, {"E", -54, false},
          {"Cafe", -45, false}});
    EXPECT_EQ(flyout->row("Cafe"), cafe);
    EXPECT_EQ(flyout->list()->listHeight(), 224);
    EXPECT_GT(flyout->list()->content()->sizeHint().height(), 224); // the sixth scrolls
    list({});
    EXPECT_TRUE(flyout->emptyCaption()->isVisibleTo(flyout.get()));
    EXPECT_EQ(flyout->emptyCaption()->text(), QStringLiteral("No networks with a name are in range."));
}

TEST_F(WiFiFlyoutTest, PasswordLineJoinsKeepsItsTextOnFailureAndEmptiesOnClose)
{
    auto flyout = make();
    wifi->finishScan({{"Home", -60, true}, {"Lab", -50, true}});
    WiFiNetworkRow* lab = flyout->row("Lab");
    ASSERT_NE(lab, nullptr);

    // A real click on the row's button tries without a password first.
    QTest::mouseClick(lab, Qt::LeftButton, {}, QPoint(lab->width() / 2, 20));
    EXPECT_EQ(wifi->joins, 1);
    EXPECT_TRUE(wifi->joinedPassword.isEmpty());
    wifi->finishJoin({Kind::authentication, {}});
    ASSERT_TRUE(lab->asksPassword());
    EXPECT_FALSE(lab->joinButton()->isEnabled());
    lab->submit(); // nothing while empty
    EXPECT_EQ(wifi->joins, 1);

    QTest::keyClicks(lab->passwordField()->editor(), "hunter22");
    EXPECT_EQ(lab->passwordField()->editor()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(lab->joinButton()->isEnabled());
    QTest::keyClick(lab->passwordField()->editor(), Qt::Key_Return);
    EXPECT_EQ(wifi->joins, 2);
    EXPECT_EQ(wifi->joinedPassword, QStringLiteral("hunter22"));
    wifi->finishJoin({Kind::authentication, {}});
    EXPECT_EQ(flyout->problemLine()->text(), QStringLiteral("That password did not work for Lab."));
    EXPECT_EQ(lab->passwordField()->text(), QStringLiteral("hunter22")); // kept for another try
    // The current network's row ignores clicks.
    flyout->row("Home")->click();
    EXPECT_EQ(wifi->joins, 2);

    lab->cancelButton()->click();
    EXPECT_FALSE(lab->asksPassword());
    EXPECT_TRUE(lab->passwordField()->text().isEmpty());
}

TEST_F(WiFiFlyoutTest, PowerAndCardOptions)
{
    auto flyout = make();
    emit flyout->powerRow()->picked(0); // already on: nothing
    EXPECT_TRUE(monitor.state().isPoweredOn);
    emit flyout->powerRow()->picked(1);
    EXPECT_FALSE(monitor.state().isPoweredOn);
    EXPECT_FALSE(flyout->networkSection()->isVisibleTo(flyout.get()));

    emit flyout->options()->picked(0);
    emit flyout->options()->picked(1);
    EXPECT_FALSE(harness.store->state().status.showsPercentage);
    EXPECT_FALSE(harness.store->state().status.showsWiFi);
}

TEST_F(WiFiFlyoutTest, OpenedBeforeWiFiIsOnItLooksOnceItIs)
{
    wifi->value = {true, false, false, {}, {}, {}};
    monitor.refresh();
    auto flyout = make();
    EXPECT_EQ(wifi->scans, 0); // nothing to scan while off
    wifi->value = {true, true, false, {}, {}, {}};
    emit wifi->changed();
    QTRY_COMPARE(wifi->scans, 1);
}
