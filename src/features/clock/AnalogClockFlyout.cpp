/*
 * Shows the analog clock's two card options as one row of choices: a pick toggles the setting in
 * the store, and refreshRows copies the store's state back into the row.
 */
#include "features/clock/AnalogClockFlyout.h"

#include "flyout/ChoiceRows.h"
#include "store/AppStore.h"

namespace pellorin {

AnalogClockFlyout::AnalogClockFlyout(AppStore& store, QWidget* parent)
    : ClockFlyoutFrame(store, tr("Analog clock"), parent)
    , details_(new FlyoutChoiceRow(tr("On the card"), {tr("Second hand"), tr("Date")}, {}, true, false))
{
    addRow(details_);
    // The picked index selects a Detail by position, so the labels, the enum's cases and the
    // states in refreshRows must keep one order.
    connect(details_, &FlyoutChoiceRow::picked, this, [this](int index) {
        this->store().toggleAnalogClockDetail(
            allCases<AnalogClockSettings::Detail>().at(static_cast<std::size_t>(index)));
    });
    refresh();
}

ClockSettings::HourStyle AnalogClockFlyout::heroStyle() const
{
    return ClockSettings::HourStyle::system;
}

void AnalogClockFlyout::refreshRows()
{
    const AnalogClockSettings& analog = store().state().analogClock;
    details_->setStates({analog.showsSecondHand, analog.showsDate});
}

} // namespace pellorin
