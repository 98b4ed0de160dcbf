#pragma once

#include "dock/BackdropInk.h"
#include "dock/DockCardView.h"
#include "features/status/WiFiState.h"
#include "features/status/model/BatteryState.h"
#include "features/status/model/StatusSettings.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace pellorin {

class AnimatedValue;
class AppStore;
class BackdropMonitor;
class BatteryMonitor;
class RollingText;
class WiFiMonitor;

// The status card: the battery as a gauge outline with its charge, four charge dots and the
// Wi-Fi glyph in one face, a wide capsule with both options on and a ring otherwise, morphing
// between them. A click or right click runs the tap action.
class StatusWidget final : public DockCardView {
    Q_OBJECT

public:
    // `backdrop` may be null: the card then takes light ink on the dark look.
    StatusWidget(AppStore& store, BatteryMonitor& battery, WiFiMonitor& wifi, BackdropMonitor* backdrop,
                 std::function<void()> onTap, QWidget* parent = nullptr);
    ~StatusWidget() override;

    // "Battery 85 per cent, Charging, Wi‑Fi Home".
    static QString accessibilityText(const WiFiState& network, const BatteryState& power);

    BackdropInk ink() const;
    bool isHovered() const { return hovered_; }
    void setHovered(bool hovered);
    // What the face shows now (targets, not frames of an animation).
    double ringness() const;
    bool showsCharge() const;
    bool showsWiFi() const;
    // Short while both options of the store's status settings are on.
    double naturalHeight() const override;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;

private:
    // What the face shows of the battery and the Wi-Fi, and how: a change of anything else (the
    // link's rate or its signal within a band, a scan, the time left) repaints nothing.
    struct Shown {
        bool batteryPresent = false;
        std::int64_t percentage = 0;
        bool charging = false;
        bool wifiPresent = false;
        bool wifiPoweredOn = false;
        bool connected = false;
        int signal = 0;
        bool hovered = false;
        StatusSettings options;
        bool operator==(const Shown&) const = default;
    };
    Shown shownNow() const;
    void refresh(bool animated);

    AppStore& store_;
    BatteryMonitor& battery_;
    WiFiMonitor& wifi_;
    BackdropMonitor* backdrop_;
    bool hovered_ = false;
    AnimatedValue* ringness_;
    AnimatedValue* hover_;
    AnimatedValue* fill_;
    AnimatedValue* chargeShown_;
    AnimatedValue* wifiShown_;
    RollingText* figures_;
    std::optional<Shown> shown_;
};

} // namespace pellorin
