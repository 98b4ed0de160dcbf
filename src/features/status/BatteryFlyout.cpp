/*
 * Wraps the battery details in a flyout card, keeps the card's width matched to the flyout size,
 * and passes the details' relayout signal on to its own listeners.
 */
#include "features/status/BatteryFlyout.h"

#include "features/status/BatteryDetails.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutKit.h"
#include "store/AppStore.h"
#include "store/model/FlyoutSize.h"

#include <QVBoxLayout>

namespace pellorin {

// details_ must be declared before card_ in the header, because the card's constructor is handed
// it. The first width comes from the store's setting; later ones come from the widget's
// environment in event().
BatteryFlyout::BatteryFlyout(AppStore& store, BatteryMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , details_(new BatteryDetails(store, monitor, true))
    , card_(new FlyoutCard(scaledWidth(store.state().appearance.flyoutSize, width), details_, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card_);
    connect(details_, &BatteryDetails::needsRelayout, this, &BatteryFlyout::needsRelayout);
}

bool BatteryFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), width));
    return QWidget::event(event);
}

} // namespace pellorin
