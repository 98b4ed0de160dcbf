#pragma once

#include "features/clock/ClockFlyoutFrame.h"

namespace pellorin {

class FlyoutChoiceRow;

// The digital clock's flyout: the hero on the clock's hour style, the hour style ("Hours",
// which the world clock follows too) and the card's optional seconds and date.
class ClockFlyout final : public ClockFlyoutFrame {
    Q_OBJECT

public:
    explicit ClockFlyout(AppStore& store, QWidget* parent = nullptr);

    FlyoutChoiceRow* hoursRow() const { return hours_; }
    FlyoutChoiceRow* detailsRow() const { return details_; }

protected:
    ClockSettings::HourStyle heroStyle() const override;
    void refreshRows() override;

private:
    FlyoutChoiceRow* hours_;
    FlyoutChoiceRow* details_;
};

} // namespace pellorin
