#pragma once

#include "features/clock/ClockFlyoutFrame.h"

namespace pellorin {

class FlyoutChoiceRow;

// The analog clock's flyout: the hero on the locale's clock and the card's optional second
// hand and date.
class AnalogClockFlyout final : public ClockFlyoutFrame {
    Q_OBJECT

public:
    explicit AnalogClockFlyout(AppStore& store, QWidget* parent = nullptr);

    FlyoutChoiceRow* detailsRow() const { return details_; }

protected:
    ClockSettings::HourStyle heroStyle() const override;
    void refreshRows() override;

private:
    FlyoutChoiceRow* details_;
};

} // namespace pellorin
