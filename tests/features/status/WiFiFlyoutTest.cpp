/*
 * Drives the Wi-Fi flyout and its monitor against a fake Wi-Fi interface, so the tests decide when
 * a reading changes and when a scan or a join ends. Data runs one way: a test sets the fake's
 * reading or finishes its pending work, the monitor takes that in, and the flyout's hero, rows and
 * captions are checked. Clicks, key presses and emitted signals run the other way and are checked
 * on the fake's counters, the monitor's state or the store. Showing a flyout while Wi-Fi is on
 * starts a scan, which is why many tests finish a scan right after making one.
 */
#include "features/status/BatteryMonitor.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiHero.h"
#include "features/status/WiFiMonitor.h"
#include "features/status/WiFiNetworkRow.h"
#include "flyout/ChoiceRows.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutProblemLabel.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/FlyoutSecureField.h"
#include "flyout/MinutesStepper.h"
#include "platform/LocationAccess.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "support/FakePowerSources.h"
#include "support/FakeWifiInterface.h"
#include "support/PointerEvents.h"
#include "support/StoreFixtures.h"

#include <QDBusConnection>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using Kind = WifiOutcome::Kind;

namespace {

// Whether the label leads with the warning triangle in the look's warning colour: its symbol's
// square, painted on nothing, holds exactly that symbol and nothing of the text.
bool leadsWithTheWarningSymbol(FlyoutProblemLabel& label)
{
    // Rendering with DrawChildren alone leaves out the widget's background, so pixels the label
    // doesn't paint stay transparent and can be compared with an image drawn from nothing.
    QImage drawn(label.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    label.render(&drawn, {}, {}, QWidget::DrawChildren);
    // toAlignedRect rounds outwards to whole pixels, so the symbol's partly covered edges are
    // compared too. The intersection keeps the square inside both images.
    const QRect square = label.symbolRect().toAlignedRect().intersected(label.rect());
    QImage expected(label.size(), QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(label.symbolRect(),
                           symbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), label.symbolRect().size(),
                                        kit::palette(&label).warning(), 1),
                           QRectF());
    }
    // The emptiness check comes first because a label without a symbol square would otherwise have
    // nothing to compare and could still pass.
    return !square.isEmpty() && drawn.copy(square) == expected.copy(square);
}

} // namespace

// Shared setup for each test. The monitor owns the fake through its unique_ptr; `wifi` is only a
// borrowed pointer for steering it, must be declared before `monitor`, which is built from it, and
// must not be deleted here. Flyouts hold on to the store and both monitors, so they have to be
// gone before the fixture is; as locals of the test bodies they are.
struct WiFiFlyoutTest : ::testing::Test {
    test::StoreHarness harness;
    test::FakeWifiInterface* wifi = new test::FakeWifiInterface;
    BatteryMonitor battery{std::make_unique<test::FakePowerSources>(test::dischargingBattery(60, 3600))};
    WiFiMonitor monitor{std::unique_ptr<WifiInterface>(wifi)};

    // Passes no location access, so flyouts made here may have no names row at all. They are shown
    // before being returned, and that is what sets off the first scan.
    std::unique_ptr<WiFiFlyout> make()
    {
        auto flyout = std::make_unique<WiFiFlyout>(*harness.store, battery, monitor, nullptr);
        flyout->show();
        return flyout;
    }
    // Replaces the listed networks through a fresh scan. The points are delivered only if the fake
    // really has a scan waiting; otherwise they are dropped and the old list stands.
    void list(const std::vector<WifiAccessPoint>& points)
    {
        monitor.scan(true);
        if (wifi->pendingScan)
            wifi->finishScan(points);
    }
};

TEST_F(WiFiFlyoutTest, StatesOfTheInterface)
{
    // One row for each state, from no hardware to a named connection. The fourth is connected
    // without a name: the title falls back to "Connected" while the detail still gives signal and
    // speed.
    const struct {
        WifiReading reading;
        const char16_t* trailing;
        bool power, section;
        const char16_t *title, *symbol, *detail;
    } cases[] = {
        {{}, u"", false, false, u"No Wi\u2011Fi", u"wifi.slash", u"This computer has no Wi\u2011Fi hardware"},
        {{true, false, false, {}, {}, {}}, u"Off", true, false, u"Wi\u2011Fi is off", u"wifi.slash",
         u"Turn it on to see networks nearby"},
        {{true, true, false, {}, {}, {}}, u"On", true, true, u"Not connected", u"wifi.exclamationmark",
         u"Pick a network below"},
        {{true, true, true, {}, -50, 54.0}, u"Connected", true, true, u"Connected", u"wifi",
         u"Excellent signal \u00B7 -50 dBm \u00B7 54 Mbps"},
        {{true, true, true, QString("Home"), -79, 54.0}, u"Connected", true, true, u"Home", u"wifi",
         u"Weak signal \u00B7 -79 dBm \u00B7 54 Mbps"},
    };
    // The reading is set and refreshed before the flyout is made, so this checks what a flyout
    // shows from its start, not how an open one updates.
    for (const auto& c : cases) {
        wifi->value = c.reading;
        monitor.refresh();
        auto flyout = make();
        EXPECT_EQ(flyout->header()->trailing(), QString::fromUtf16(c.trailing));
        EXPECT_EQ(flyout->powerRow()->isVisibleTo(flyout.get()), c.power);
        EXPECT_EQ(flyout->networkSection()->isVisibleTo(flyout.get()), c.section);
        // The pointer is tested first because namesRow() may be null without location access.
        EXPECT_FALSE(flyout->namesRow() && flyout->namesRow()->isVisibleTo(flyout.get()));
        EXPECT_EQ(flyout->hero()->title(), QString::fromUtf16(c.title));
        EXPECT_EQ(flyout->hero()->symbol(), QString::fromUtf16(c.symbol));
        EXPECT_EQ(flyout->hero()->detail(), QString::fromUtf16(c.detail));
        EXPECT_EQ(flyout->hero()->isSelected(), c.reading.connected);
    }
}

TEST_F(WiFiFlyoutTest, RowsAreKeptBySsidAndTheListScrollsFromSix)
{
    auto flyout = make();
    wifi->finishScan({{"Cafe", -40, false}, {"Home", -80, true}});
    // An assertion, not an expectation, since the lines below index into the list.
    ASSERT_EQ(flyout->orderedRows().size(), 2);
    EXPECT_EQ(flyout->orderedRows()[0]->network().ssid, QStringLiteral("Home")); // current first
    EXPECT_TRUE(flyout->orderedRows()[0]->isCurrent());
    // Kept to compare by address later: the same pointer after a new listing means the row widget
    // was reused, not rebuilt.
    WiFiNetworkRow* cafe = flyout->row("Cafe");

    // Five rows stand in the section; six scroll in a list 224 high.
    list({{"A", -50, false}, {"B", -51, false}, {"C", -52, false}, {"D", -53, false}, {"Cafe", -45, false}});
    // Cafe's strength went from -40 to -45 and its neighbours changed, yet its row is still the
    // same widget.
    EXPECT_EQ(flyout->row("Cafe"), cafe);
    // Five rows of 40 with four gaps of 6 make 200 + 24 = 224, exactly the height at which the
    // list stops growing.
    EXPECT_EQ(flyout->list()->listHeight(), 5 * 40 + 4 * 6); // all five, no more
    list({{"A", -50, false}, {"B", -51, false}, {"C", -52, false}, {"D", -53, false}, {"E", -54, false},
          {"Cafe", -45, false}});
    EXPECT_EQ(flyout->row("Cafe"), cafe);
    EXPECT_EQ(flyout->list()->listHeight(), 224);
    // Six rows would need 6 * 40 + 5 * 6 = 270, so the content outgrows the 224 that stays
    // visible.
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
    // The password line opens only in answer to this failure; the first try went out with an empty
    // password.
    wifi->finishJoin({Kind::authentication, {}});
    ASSERT_TRUE(lab->asksPassword());
    EXPECT_FALSE(lab->joinButton()->isEnabled());
    lab->submit(); // nothing while empty
    EXPECT_EQ(wifi->joins, 1);

    QTest::keyClicks(lab->passwordField()->editor(), "hunter22");
    EXPECT_EQ(lab->passwordField()->editor()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(lab->joinButton()->isEnabled());
    // Return in the field submits just as the join button would, so the count goes from 1 to 2.
    QTest::keyClick(lab->passwordField()->editor(), Qt::Key_Return);
    EXPECT_EQ(wifi->joins, 2);
    EXPECT_EQ(wifi->joinedPassword, QStringLiteral("hunter22"));
    wifi->finishJoin({Kind::authentication, {}});
    EXPECT_EQ(flyout->problemLine()->text(), QStringLiteral("That password did not work for Lab."));
    EXPECT_TRUE(leadsWithTheWarningSymbol(*flyout->problemLine()));
    EXPECT_EQ(lab->passwordField()->text(), QStringLiteral("hunter22")); // kept for another try
    // The current network's row ignores clicks.
    flyout->row("Home")->click();
    EXPECT_EQ(wifi->joins, 2);

    lab->cancelButton()->click();
    // Cancelling both closes the line and clears the text, unlike the failed join above, which
    // keeps it.
    EXPECT_FALSE(lab->asksPassword());
    EXPECT_TRUE(lab->passwordField()->text().isEmpty());
}

TEST_F(WiFiFlyoutTest, PowerAndCardOptions)
{
    auto flyout = make();
    // Index 0 is on and 1 is off. The signals are emitted by hand, so the flyout's handlers run
    // without any clicking.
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
    // The open flyout hears of the change through the interface's signal, with no refresh() from
    // the test. The scan may start on a later turn of the event loop, hence the retrying compare.
    emit wifi->changed();
    QTRY_COMPARE(wifi->scans, 1);
}

TEST_F(WiFiFlyoutTest, RowLooksAndSpokenLabels)
{
    // The strengths sit at the edges of the wording: -78 is still Fair while -79 is Weak. "secure"
    // and "connected" are added only where they hold.
    const struct {
        WiFiNetwork network;
        bool current;
        const char* label;
    } labels[] = {
        {{"Home", -60, true}, true, "Home, Good signal, secure, connected"},
        {{"Cafe", -55, false}, false, "Cafe, Excellent signal"},
        {{"Lab", -78, true}, false, "Lab, Fair signal, secure"},
        {{"Far", -79, false}, false, "Far, Weak signal"},
    };
    for (const auto& c : labels)
        EXPECT_EQ(WiFiNetworkRow::accessibilityText(c.network, c.current), QString::fromUtf8(c.label));

    auto flyout = make();
    wifi->finishScan({{"Home", -60, true}, {"Lab", -50, true}});
    WiFiNetworkRow* home = flyout->row("Home");
    WiFiNetworkRow* lab = flyout->row("Lab");
    // The current network: selected, no hover look, the arrow pointer; its clicks do nothing.
    EXPECT_TRUE(home->isCurrent());
    EXPECT_TRUE(home->isSelected());
    EXPECT_EQ(home->cursor().shape(), Qt::ArrowCursor);
    // The enter event is sent directly, so the result doesn't depend on where the real pointer is.
    test::sendEnter(home, QPointF(20, 20));
    EXPECT_FALSE(home->isHovered());
    home->click();
    EXPECT_EQ(wifi->joins, 0);
    // Another: the pointing hand; a click joins, and while it runs the row ignores clicks.
    EXPECT_FALSE(lab->isSelected());
    EXPECT_EQ(lab->cursor().shape(), Qt::PointingHandCursor);
    test::sendEnter(lab, QPointF(20, 20));
    EXPECT_TRUE(lab->isHovered());
    lab->click();
    EXPECT_TRUE(lab->isJoining());
    lab->click();
    // The fake leaves the join running until finishJoin, so the second click falls within it and
    // must not count.
    EXPECT_EQ(wifi->joins, 1);
    wifi->finishJoin({Kind::authentication, {}});
    EXPECT_FALSE(lab->isJoining());
    EXPECT_TRUE(lab->asksPassword());
    EXPECT_TRUE(lab->passwordField()->isVisibleTo(flyout.get()));
}

TEST_F(WiFiFlyoutTest, SwitchingWiFiOffClosesThePasswordLineAndEmptiesIt)
{
    auto flyout = make();
    wifi->finishScan({{"Lab", -50, true}});
    WiFiNetworkRow* lab = flyout->row("Lab");
    lab->click();
    wifi->finishJoin({Kind::authentication, {}});
    QTest::keyClicks(lab->passwordField()->editor(), "hunter22");

    // The row goes with the list, its password emptied on the way out.
    emit flyout->powerRow()->picked(1);
    // The monitor, not just the row, remembers which network is asking, so both have to let go.
    EXPECT_FALSE(monitor.askingPassword().has_value());
    EXPECT_FALSE(flyout->networkSection()->isVisibleTo(flyout.get()));
    EXPECT_EQ(flyout->row("Lab"), nullptr);
    // `lab` is read after the flyout has dropped the row, so this relies on the widget outliving
    // its removal until here. Deleting it at once would leave the pointer dangling.
    EXPECT_TRUE(lab->passwordField()->text().isEmpty());

    // Back on, the network's row is a plain one again.
    emit flyout->powerRow()->picked(0);
    wifi->finishScan({{"Lab", -50, true}});
    ASSERT_NE(flyout->row("Lab"), nullptr);
    EXPECT_FALSE(flyout->row("Lab")->asksPassword());
    EXPECT_TRUE(flyout->row("Lab")->passwordField()->text().isEmpty());
}

TEST_F(WiFiFlyoutTest, TheListWaitsForTheScanInWords)
{
    wifi->value = {true, true, false, {}, {}, {}};
    monitor.refresh();
    auto flyout = make(); // coming into view starts a scan
    // Without a running scan the caption below would have other words, so the test stops here if
    // none began.
    ASSERT_TRUE(monitor.isScanning());
    EXPECT_TRUE(flyout->emptyCaption()->isVisibleTo(flyout.get()));
    EXPECT_EQ(flyout->emptyCaption()->text(), QStringLiteral("Listening for networks nearby\u2026"));
    wifi->finishScan({});
    // The same caption changes its words once the scan ends with nothing found.
    EXPECT_EQ(flyout->emptyCaption()->text(), QStringLiteral("No networks with a name are in range."));
}

TEST_F(WiFiFlyoutTest, TheNamesRowStandsOnlyWhereTheSystemHidesNames)
{
    // No location service on the test's system bus: access reads as refused.
    LocationAccess location(QDBusConnection::systemBus());
    // The access is read asynchronously; its standing means nothing until that has finished.
    QTRY_VERIFY(location.hasRead());
    ASSERT_EQ(location.standing(), LocationAccess::Standing::refused);
    // Gathers the labels' texts first and the buttons' titles after them, which is the order the
    // expected list below follows.
    const auto texts = [](QWidget* row) {
        QStringList found;
        for (const QLabel* label : row->findChildren<QLabel*>())
            found << label->text();
        for (const FlyoutButton* button : row->findChildren<FlyoutButton*>())
            found << button->title();
        return found;
    };
    {
        // NetworkManager gives names to every program: no row, whatever location access is.
        WiFiFlyout flyout(*harness.store, battery, monitor, &location);
        flyout.show();
        EXPECT_FALSE(flyout.namesRow()->isVisibleTo(&flyout));
    }
    // Set before the second flyout is built; the first has already been destroyed with its block.
    wifi->hidesNames = true;
    WiFiFlyout flyout(*harness.store, battery, monitor, &location);
    flyout.show();
    EXPECT_TRUE(flyout.namesRow()->isVisibleTo(&flyout));
    EXPECT_EQ(texts(flyout.namesRow()),
              (QStringList{"Show network names",
                           QString::fromUtf16(u"Location is off for Pellorin, so the system keeps Wi\u2011Fi names "
                                              u"from it. Turn it on in the privacy settings."),
                           "Open Settings"}));
    // This time the flyout is already open, so the row has to disappear on the monitor's update.
    wifi->value.poweredOn = false; // off: no names row
    monitor.refresh();
    EXPECT_FALSE(flyout.namesRow()->isVisibleTo(&flyout));
}

TEST_F(WiFiFlyoutTest, ColumnsFollowTheFlyoutSize)
{
    // The regular column is 340; compact is 0.85 of it, 289, and wide is 1.15 of it, 391.
    const struct {
        FlyoutSize size;
        int column;
    } cases[] = {{FlyoutSize::compact, 289}, {FlyoutSize::regular, 340}, {FlyoutSize::wide, 391}};
    for (const auto& c : cases) {
        QWidget root;
        // The size is set on the root, not on the flyout, which has to pick it up from its
        // ancestor.
        ViewEnvironment::setFlyoutSize(&root, c.size);
        auto* layout = new QVBoxLayout(&root);
        // Made without a parent; adding it to the layout hands it to `root`, which deletes it at
        // the end of each turn.
        auto* flyout = new WiFiFlyout(*harness.store, battery, monitor, nullptr);
        layout->addWidget(flyout);
        root.show();
        root.resize(root.sizeHint());
        // Lets pending layout work run, so the width read next is the settled one.
        QCoreApplication::processEvents();
        EXPECT_EQ(flyout->networkSection()->width(), c.column) << rawValue(c.size);
    }
}
