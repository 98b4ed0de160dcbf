#pragma once

#include "dock/BackdropInk.h"
#include "dock/DockCardView.h"
#include "features/status/WiFiState.h"
#include "features/status/model/BatteryState.h"

#include <functional>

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
};

} // namespace pellorin
