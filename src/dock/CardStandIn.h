#pragma once

#include "dock/DockCardView.h"

namespace pellorin {

// A card of a kind whose own card view is not part of the program yet: the card slab at the
// kind's size with the kind's title.
class CardStandIn : public DockCardView {
    Q_OBJECT

public:
    explicit CardStandIn(DockCard kind, QWidget* parent = nullptr);

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
};

} // namespace pellorin
