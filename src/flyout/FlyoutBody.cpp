/*
 * Compares the size hint after each layout request with the last one reported and calls back only
 * on a difference, so repeated requests stay quiet.
 */
#include "flyout/FlyoutBody.h"

#include <QEvent>

namespace pellorin {

FlyoutBody::FlyoutBody(std::function<void()> hintChanged, QWidget* parent)
    : QWidget(parent), hintChanged_(std::move(hintChanged))
{
}

bool FlyoutBody::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        const QSize hint = sizeHint();
        if (hint != last_) {
            last_ = hint;
            hintChanged_();
        }
    }
    return handled;
}

} // namespace pellorin
