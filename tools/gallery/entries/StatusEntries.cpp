/*
 * Shows the status card and the Wi-Fi flyout in the gallery with a battery and a network interface
 * that are made up. StatusFixedPower and StatusFixedWifi stand behind the real monitors and answer
 * inside the call, so no hardware is read and no answer arrives later. A look is turned into
 * readings by statusBattery() and statusWifi(), the monitors are built over those, and the view is
 * built last. The monitors belong to the sample, so the view must be gone before they are.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/ViewEnvironment.h"
#include "features/status/BatteryMonitor.h"
#include "features/status/StatusWidget.h"
#include "features/status/WiFiFlyout.h"
#include "features/status/WiFiMonitor.h"
#include "platform/PowerSources.h"
#include "platform/WifiInterface.h"
#include "store/AppStore.h"
#include "store/coding/JsonCoding.h"

#include <QVBoxLayout>

#include <memory>

namespace {

using namespace pellorin;

const Date kStatusNow = Date::fromSecondsSinceEpoch(1'772'000'000);

// A battery that never changes.
class StatusFixedPower final : public PowerSources {
public:
    explicit StatusFixedPower(std::optional<PowerSupplyReading> battery) : battery_(battery) {}
    std::optional<PowerSupplyReading> battery() const override { return battery_; }
    // The handler is called before this returns, with an empty history, so a caller has to be
    // ready for the answer at once.
    void readHistory(std::uint32_t, HistoryHandler done) override { done({}); }

private:
    std::optional<PowerSupplyReading> battery_;
};

// A Wi-Fi interface that holds one reading and a fixed list of networks.
class StatusFixedWifi final : public WifiInterface {
public:
    explicit StatusFixedWifi(WifiReading reading, std::vector<WifiAccessPoint> points = {})
        : reading_(std::move(reading)), points_(std::move(points))
    {
    }
    WifiReading reading() const override { return reading_; }
    // Nothing to do: the reading is fixed at construction, so reading it again could not give
    // anything new.
    void reread() override {}
    // The name asked for is ignored and the whole list handed back, with an empty first argument,
    // before the call returns.
    void scan(const std::optional<QString>&, ScanHandler done) override { done({}, points_); }
    // Answers at once but switches nothing: reading() gives the same values afterwards.
    void setPower(bool, DoneHandler done) override { done({}); }
    // Every join asks for a password, so the password line can be shown.
    void join(const QByteArray&, bool, const QString&, DoneHandler done) override
    {
        done({WifiOutcome::Kind::authentication, {}});
    }
    void openSettings() override {}

private:
    WifiReading reading_;
    std::vector<WifiAccessPoint> points_;
};

// What the card is to show. An enumerator changes one thing against capsule: ring the percentage
// setting, noBattery and charging the battery reading, wifiOff the network reading.
enum class StatusLook { capsule, ring, noBattery, charging, wifiOff };

std::optional<PowerSupplyReading> statusBattery(StatusLook look)
{
    if (look == StatusLook::noBattery)
        return std::nullopt;
    PowerSupplyReading made;
    // Charging gives 34 percent and not on battery; capsule, ring and wifiOff share 72 percent,
    // discharging. The state and onBattery are set from the same test, so they cannot contradict
    // each other.
    made.percentage = look == StatusLook::charging ? 34 : 72;
    made.state = look == StatusLook::charging ? PowerSupplyReading::charging : PowerSupplyReading::discharging;
    made.onBattery = look != StatusLook::charging;
    return made;
}

WifiReading statusWifi(StatusLook look)
{
    // Both readings are filled by position, so the values must stay in the order of WifiReading's
    // fields. This one carries no network name and leaves the last values empty.
    if (look == StatusLook::wifiOff)
        return {true, false, false, {}, {}, {}};
    return {true, true, true, QStringLiteral("Home"), -62, 866.7};
}

class StatusCardSample : public gallery::StoreSample {
public:
    explicit StatusCardSample(StatusLook look)
        : StoreSample(gallery::sampleStore(kStatusNow))
        , battery_(std::make_unique<BatteryMonitor>(std::make_unique<StatusFixedPower>(statusBattery(look))))
        , wifi_(std::make_unique<WiFiMonitor>(std::make_unique<StatusFixedWifi>(statusWifi(look))))
    {
        // A copy is changed and put back before the card is built. Wi-Fi is shown for all looks,
        // so wifiOff differs by its reading and not by a hidden symbol.
        AppState state = store().state();
        state.status.showsPercentage = look != StatusLook::ring;
        state.status.showsWiFi = true;
        store().setState(state);
        ViewEnvironment::setDockScale(this, 0.8);
        ViewEnvironment::setWidgetPreview(this, true);
        auto* card = new StatusWidget(store(), *battery_, *wifi_, nullptr, [] {}, this);
        card->setGeometry(QRect(QPoint(12, 12), card->sizeHint()));
        setFixedSize(card->sizeHint() + QSize(24, 24));
    }
    // The card refers to both monitors, which are destroyed before QWidget would get round to
    // deleting its children.
    ~StatusCardSample() override { gallery::deleteChildWidgets(this); }

private:
    std::unique_ptr<BatteryMonitor> battery_;
    std::unique_ptr<WiFiMonitor> wifi_;
};

enum class FlyoutLook { networks, password, noInterface };

// Home is also the name in statusWifi()'s connected reading, so the list contains the network in
// use. The entries are sorted neither by name nor by number. The last name has tags in it and
// would come out bold if a label took it for rich text.
std::vector<WifiAccessPoint> nearby()
{
    return {{QStringLiteral("Home"), -58, true},      {QStringLiteral("Cafe Lumen"), -49, false},
            {QStringLiteral("Lab 4"), -71, true},     {QStringLiteral("bar"), -80, true},
            {QStringLiteral("<b>not bold</b>"), -66, false}};
}

class StatusFlyoutSample : public gallery::StoreSample {
public:
    // Without an interface the reading is a default one, yet the scan still has nearby() to
    // return, so what differs in that look is the reading alone. The battery is the plain 72
    // percent one in all three looks.
    explicit StatusFlyoutSample(FlyoutLook look)
        : StoreSample(gallery::sampleStore(kStatusNow))
        , battery_(std::make_unique<BatteryMonitor>(std::make_unique<StatusFixedPower>(statusBattery(StatusLook::capsule))))
        , wifi_(std::make_unique<WiFiMonitor>(std::make_unique<StatusFixedWifi>(
              look == FlyoutLook::noInterface ? WifiReading{} : statusWifi(StatusLook::capsule), nearby())))
    {
        ViewEnvironment::setWidgetPreview(this, true);
        // Has to come before the loop below, which looks for its network in the scan's results.
        wifi_->scan(true);
        // Joining is what brings up the password line: StatusFixedWifi answers a join at once with
        // an authentication outcome, before the flyout is built. If no network were called "Lab
        // 4", nothing would be joined and this look would match the networks one.
        if (look == FlyoutLook::password) {
            for (const WiFiNetwork& network : wifi_->networks())
                if (network.ssid == QStringLiteral("Lab 4"))
                    wifi_->join(network);
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new WiFiFlyout(store(), *battery_, *wifi_, nullptr, this));
    }
    ~StatusFlyoutSample() override { gallery::deleteChildWidgets(this); }

private:
    std::unique_ptr<BatteryMonitor> battery_;
    std::unique_ptr<WiFiMonitor> wifi_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(statusFlyoutNetworks, {"status-flyout-networks", "flyout", [] {
                           return std::make_unique<StatusFlyoutSample>(FlyoutLook::networks);
                       }});
PELLORIN_GALLERY_ENTRY(statusFlyoutPassword, {"status-flyout-password", "flyout", [] {
                           return std::make_unique<StatusFlyoutSample>(FlyoutLook::password);
                       }});
PELLORIN_GALLERY_ENTRY(statusFlyoutNoInterface, {"status-flyout-no-interface", "flyout", [] {
                           return std::make_unique<StatusFlyoutSample>(FlyoutLook::noInterface);
                       }});

// The look is pasted into a lambda without captures, so it has to be a constant such as an
// enumerator.
#define STATUS_CARD_ENTRY(id, name, look) \
    PELLORIN_GALLERY_ENTRY(id, {name, "card", [] { return std::make_unique<StatusCardSample>(look); }, {}, false})

STATUS_CARD_ENTRY(statusCardCapsule, "status-card-capsule", StatusLook::capsule);
STATUS_CARD_ENTRY(statusCardRing, "status-card-ring", StatusLook::ring);
STATUS_CARD_ENTRY(statusCardNoBattery, "status-card-no-battery", StatusLook::noBattery);
STATUS_CARD_ENTRY(statusCardCharging, "status-card-charging", StatusLook::charging);
STATUS_CARD_ENTRY(statusCardWifiOff, "status-card-wifi-off", StatusLook::wifiOff);
