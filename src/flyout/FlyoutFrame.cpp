/*
 * Builds the nesting of card, column and header for a flyout, and passes changes of environment
 * and content size on to its metrics and layout.
 */
#include "flyout/FlyoutFrame.h"

#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"

#include <QEvent>
#include <QVBoxLayout>

namespace pellorin::kit {

FlyoutCard* fillWithCard(QWidget* flyout, QWidget* body, double bodyWidth)
{
    auto* card = new FlyoutCard(bodyWidth, body, flyout);
    auto* outer = new QVBoxLayout(flyout);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    return card;
}

FlyoutFrame frameFlyout(QWidget* flyout, QWidget* body, double bodyWidth, const QString& title)
{
    FlyoutFrame frame;
    frame.card = fillWithCard(flyout, body, bodyWidth);
    // Qt accepts one layout per widget, so neither `body` here nor `flyout` in fillWithCard() may
    // bring its own.
    frame.column = new QVBoxLayout(body);
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setAlignment(Qt::AlignTop);
    frame.header = new FlyoutHeader(title, QString(), body);
    frame.column->addWidget(frame.header);
    return frame;
}

bool MeasuredFlyout::event(QEvent* event)
{
    // The new lengths are set before the base class handles the event.
    if (environmentChanged(event))
        applyMetrics();
    const bool handled = QWidget::event(event);
    // The card changed its size: the layout around the flyout measures it again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return handled;
}

} // namespace pellorin::kit
