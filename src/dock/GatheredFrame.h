#pragma once

#include <QPointer>
#include <QRegion>

class QWidget;

namespace pellorin {

class CardPartLayer;

// The areas of a card that moved at moments close together (often in one wake-up of the frame
// clock), gathered and repainted once, in the next turn of the event loop: as one frame of the
// card's part layer while it has one, else by the card's own repaint. A member of the card;
// main thread only.
class GatheredFrame {
public:
    explicit GatheredFrame(QWidget* card) : card_(card) {}
    GatheredFrame(const GatheredFrame&) = delete;
    GatheredFrame& operator=(const GatheredFrame&) = delete;

    void setLayer(CardPartLayer* layer) { layer_ = layer; }
    // Adds `area` (card coordinates) to what the next repaint covers.
    void add(const QRegion& area);

private:
    void repaint();

    QWidget* card_;
    QPointer<CardPartLayer> layer_;
    QRegion moved_;
    bool asked_ = false;
};

} // namespace pellorin
