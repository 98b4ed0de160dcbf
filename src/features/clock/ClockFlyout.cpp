/*
 * Connects two rows of choices to the clock settings in the store. A pick only writes to the
 * store; the rows change when the store publishes and the frame's refresh() calls refreshRows().
 */
#include "features/clock/ClockFlyout.h"

#include "flyout/ChoiceRows.h"
#include "store/AppStore.h"

namespace pellorin {

namespace {

using CardDetail = ClockSettings::CardDetail;

} // namespace

ClockFlyout::ClockFlyout(AppStore& store, QWidget* parent)
    : ClockFlyoutFrame(store, tr("Digital clock"), parent)
    , hours_(new FlyoutChoiceRow(tr("Hours"), {tr("System"), tr("12-hour"), tr("24-hour")}, {}, false, false))
    , details_(new FlyoutChoiceRow(tr("On the card"), {tr("Seconds"), tr("Date")}, {}, true, false))
{
    addRow(hours_);
    addRow(details_);
    // The picked index is looked up in allCases, so the labels above must keep the order of the
    // enum's cases.
    connect(hours_, &FlyoutChoiceRow::picked, this, [this](int index) {
        this->store().setClockHourStyle(allCases<HourStyle>().at(static_cast<std::size_t>(index)));
    });
    connect(details_, &FlyoutChoiceRow::picked, this, [this](int index) {
        this->store().toggleClockDetail(allCases<CardDetail>().at(static_cast<std::size_t>(index)));
    });
    // Called here because the frame's constructor cannot reach this class's heroStyle() and
    // refreshRows().
    refresh();
}

ClockSettings::HourStyle ClockFlyout::heroStyle() const
{
    return store().state().clock.hourStyle;
}

void ClockFlyout::refreshRows()
{
    const ClockSettings& clock = store().state().clock;
    std::vector<bool> styles;
    for (const HourStyle style : allCases<HourStyle>())
        styles.push_back(style == clock.hourStyle);
    hours_->setStates(styles);
    // Same order as the labels: seconds, then date.
    details_->setStates({clock.showsSeconds, clock.showsDate});
}

} // namespace pellorin
