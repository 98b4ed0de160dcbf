#include "dock/GatheredFrame.h"

#include "dock/CardPartLayer.h"

#include <QMetaObject>
#include <QWidget>

#include <utility>

namespace pellorin {

void GatheredFrame::add(const QRegion& area)
{
    moved_ += area;
    if (asked_)
        return;
    asked_ = true;
    // Queued on the card: a card destroyed first takes the call with it, and this with it.
    QMetaObject::invokeMethod(card_, [this] { repaint(); }, Qt::QueuedConnection);
}

void GatheredFrame::repaint()
{
    asked_ = false;
    const QRegion moved = std::exchange(moved_, QRegion());
    if (layer_)
        layer_->frame(moved);
    else
        card_->update(moved);
}

} // namespace pellorin
