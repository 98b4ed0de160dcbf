#pragma once

#include <QWidget>

namespace pellorin {

class AppStore;
class BatteryDetails;
class BatteryMonitor;
class FlyoutCard;

// The battery card's flyout: the battery details with the card's option, in a flyout card 380
// points wide at the regular size.
class BatteryFlyout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double width = 380;

    BatteryFlyout(AppStore& store, BatteryMonitor& monitor, QWidget* parent = nullptr);

    BatteryDetails* details() const { return details_; }
    FlyoutCard* card() const { return card_; }

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    BatteryDetails* details_;
    FlyoutCard* card_;
};

} // namespace pellorin
