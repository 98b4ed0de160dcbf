#pragma once

#include "dock/CardStackGeometry.h"
#include "dock/DockCardView.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"
#include "store/model/FlyoutKind.h"

#include <QEasingCurve>
#include <QPainterPath>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace pellorin {

class AnimatedValue;
class AppStore;
class DockDropState;

// The column of visible cards inside the dock. The widget covers the whole rounded column,
// its 11-point padding included; every card stands at the exact place the card tables give it
// (it never asks a card for its size), in the stored order. The stack:
//
// - builds one card view per visible kind through the card factory and keeps it while the kind
//   stays visible: reordering moves the views, never makes new ones;
// - glides cards to new places: with the card spring when the order changes, with a softer
//   spring while a card from the widget gallery opens a dashed drop slot between them, and
//   over 0.34 s when the status card changes shape;
// - carries the reorder drag of every card: the dragged card follows the pointer (lifted,
//   over its neighbours), each neighbour whose middle it passes changes places with it in
//   the store at once, and letting go over the settings handle takes it off the dock;
// - takes drops of a card dragged out of the widget gallery.
//
// Main thread only.
class DockCardStack : public QWidget, public CardDragDelegate {
    Q_OBJECT

public:
    // Makes the view of a card over the store; `open` opens the card's flyout.
    using CardFactory =
        std::function<DockCardView*(AppStore& store, DockCard card, std::function<void()> open, QWidget* parent)>;

    DockCardStack(AppStore& store, DockDropState& dropState, CardFactory factory,
                  std::function<void(FlyoutKind)> onOpenFlyout, QWidget* parent = nullptr);
    ~DockCardStack() override;

    // The column's width and its current (animated) and final length, padding included.
    double columnWidth() const;
    double columnLength() const;
    double targetColumnLength() const;
    // The column's length for the cards the store shows now, without a drop slot: what the
    // column comes to once it has followed the store.
    double settledColumnLength() const;
    // The column's rounded outline in the stack's coordinates, at its current length.
    QPainterPath columnShape() const;
    // Whether `exposed` (in the stack's coordinates) lies inside the column's outline.
    bool columnHolds(const QRect& exposed) const;
    QSize sizeHint() const override;

    DockCardView* cardView(DockCard card) const;
    // The cards shown, in order, as the stack last laid them out.
    const std::vector<DockCard>& cards() const { return cards_; }
    std::optional<CardStackGeometry::DropSlot> dropSlot() const;

    // The reorder drag (the view state of the stack).
    std::optional<DockCard> dragging() const { return dragging_; }
    double pickup() const { return pickup_; }
    double translation() const { return translation_; }
    void reorderIfNeeded(DockCard card, DockEdge edge);
    void resetDrag();
    bool removesDraggedCard(const std::vector<DockCard>& cards) const;

    void cardDragChanged(DockCardView& card, double translation, QPointF pointer) override;
    void cardDragEnded(DockCardView& card, double translation, QPointF pointer) override;

signals:
    // The column's final length or its current one changed (every step of its animation).
    void columnLengthChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Card {
        DockCardView* view = nullptr;
        AnimatedValue* offset = nullptr; // from the top of the cards, without the padding
        AnimatedValue* height = nullptr;
        AnimatedValue* lift = nullptr;   // 0 at rest, 1 lifted by a drag
        bool placed = false;             // has stood at its place once
    };
    struct Motion {
        QEasingCurve curve;
        int durationMs = 0;
    };

    // Follows the store and the drop state: makes and drops card views, moves every card to
    // its place with the motion the change calls for.
    void sync();
    void layOut(const std::optional<Motion>& motion);
    void place(DockCard card);
    // Only the shadows that reach `exposed`, when given.
    void paintShadows(QPainter& painter, const QRect& exposed = QRect()) const;
    void restack();
    void setPhases();
    void setLifted(DockCard card, bool lifted);
    void updateDropIndex(double y);
    void followGalleryDrag(QDragMoveEvent* event);
    // The dock scale of the stack's environment and the status card's shape in its store.
    double scale() const;
    StatusFlags statusFlags() const;
    DockEdge edge() const;
    std::vector<DockCard> visibleCards() const;

    AppStore& store_;
    DockDropState& dropState_;
    CardFactory factory_;
    std::function<void(FlyoutKind)> onOpenFlyout_;
    std::map<DockCard, Card> views_;
    std::vector<DockCard> cards_;
    bool compactStatus_ = false;
    std::optional<int> dropIndex_;
    bool synced_ = false;

    std::optional<DockCard> dragging_;
    double pickup_ = 0;
    double translation_ = 0;

    AnimatedValue* length_;
    bool lengthPlaced_ = false;
    AnimatedValue* slotOpacity_;
    AnimatedValue* slotOffset_;
    std::optional<CardStackGeometry::DropSlot> shownSlot_;
};

} // namespace pellorin
