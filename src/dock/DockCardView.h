#pragma once

#include "store/model/DockCard.h"

#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <utility>

namespace pellorin {

class CachedEnvironment;
class CardEffect;
class CardInteraction;
struct EnvironmentValues;
class DockCardView;

// Receives the reorder drag a card carries: the card stack.
class CardDragDelegate {
public:
    virtual ~CardDragDelegate() = default;
    // The pointer has moved `translation` points down since the press (at least the start
    // distance once, then any amount), and stands at `pointer` in the window's coordinates.
    virtual void cardDragChanged(DockCardView& card, double translation, QPointF pointer) = 0;
    // The button was let go there.
    virtual void cardDragEnded(DockCardView& card, double translation, QPointF pointer) = 0;
};

// The base of every card on the dock: a widget exactly its kind's size (190.674 × its natural
// height, times the dock scale, at the exact rectangle the stack gives it), with the card
// surface its kind calls for, the pointer feedback of CardInteraction, and one mouse handler
// for the whole card: a click calls the tap action, a press shows itself, and a press that
// moves 6 points drags the card along the dock (through the drag delegate, with the mouse held
// until the release).
//
// A kind's card derives from it and draws its content in paintContent (or adds widgets, which
// stay under the card's outline and tint). Presses on child widgets are the children's own.
class DockCardView : public QWidget {
    Q_OBJECT

public:
    // What the card stands on: the card slab with its shadows; the shadows alone (a card
    // bringing its own paper); or nothing (a card drawn straight over the desktop).
    enum class Surface { slab, shadowOnly, none };

    DockCardView(DockCard kind, Surface surface, QWidget* parent = nullptr);
    ~DockCardView() override;

    DockCard kind() const { return kind_; }
    Surface surface() const { return surface_; }

    // The card's exact rectangle in the widget's coordinates.
    QRectF cardRect() const;
    // Where the card's surface lies (its slab, glow, outline and shadows): the whole card,
    // unless a kind keeps it to a part of the card.
    virtual QRectF surfaceRect() const { return cardRect(); }
    // The whole pixels holding the card at its environment's dock scale.
    QSize sizeHint() const override;
    // The card's unscaled height: the stack's table with the status card's default options; a
    // kind whose height follows its store's options says so.
    virtual double naturalHeight() const;

    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    void setDragDelegate(CardDragDelegate* delegate) { dragDelegate_ = delegate; }

    CardEffect* cardEffect() const { return effect_; }
    // How dark the card's shadows are: the look's shadow strength for a card on a slab or its
    // own paper, none for a card drawn straight over the desktop or shown as a preview.
    double shadowStrength() const;
    CardInteraction& interaction() const { return *interaction_; }
    // A reorder drag of this card runs.
    bool isDragging() const { return dragging_; }

    // What the card lays over its content and its child widgets (the surface's glow and
    // outline, the hover tint), in the card's coordinates, on a painter as a paint event
    // begins it; parts outside `exposed` may be left out. A part of the card painted apart from
    // it lays this over itself.
    void paintOverlay(QPainter& painter, const QRect& exposed) const;
    // What the card lays over its surface's overlays and under the hover tint now (card
    // coordinates); nothing by default.
    virtual QRegion overSurfaceArea() const { return {}; }
    // Whether the overlay's hover tint shows now: over the whole card.
    bool isTinted() const;
    // The widget that draws the overlay over the card's children.
    QWidget* overlay() const { return overlay_; }
    // Whether nothing of the card but its overlay stands over `part`, one of its children, now;
    // with `area` (the card's coordinates), over that much of it.
    bool showsOnlyOverlayOver(const QWidget* part) const;
    bool showsOnlyOverlayOver(const QWidget* part, const QRect& area) const;
    // What a picture of a part of the card depends on besides its size, place and pixel ratio:
    // the look, and whether the pointer rests on the card.
    std::pair<int, bool> pictureLook() const;

protected:
    // Draws what lies behind the card's surface; nothing by default.
    virtual void paintBackground(QPainter& painter, const QRectF& card);
    // Draws the card's content over its surface; `card` is the exact rectangle. The painter
    // is clipped to the card's shape.
    virtual void paintContent(QPainter& painter, const QRectF& card);
    // Draws what lies over the card's surface, its content and child widgets included, and
    // under the hover tint (overSurfaceArea); parts outside `exposed` may be left out. The
    // painter is not clipped to the card's shape. Nothing by default.
    virtual void paintOverSurface(QPainter& painter, const QRect& exposed) const;
    // While painting: the rectangle the paint event asks for (a part of a card that moves
    // alone, such as a glass of water, asks for its own); parts outside it may be left out.
    QRect exposedRect() const { return exposed_; }
    // The same as a region: what the paint event really repaints.
    const QRegion& exposedRegion() const { return exposedRegion_; }
    // The card's environment values, kept between frames and read afresh when they change.
    const EnvironmentValues& environment() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class CardOverlay;
    void refreshEffect();
    QPointF pointerInWindow(const QMouseEvent* event) const;

    DockCard kind_;
    Surface surface_;
    // Set before the effect and the environment are made: making them, as children, sends the
    // card a ChildAdded event, which reads the overlay.
    CardInteraction* interaction_ = nullptr;
    QWidget* overlay_ = nullptr;
    CardEffect* effect_;
    CachedEnvironment* environment_;
    QRect exposed_;
    QRegion exposedRegion_;
    std::function<void()> onTap_;
    CardDragDelegate* dragDelegate_ = nullptr;
    bool pressing_ = false;
    bool dragging_ = false;
    QPointF pressPointer_;
};

} // namespace pellorin
