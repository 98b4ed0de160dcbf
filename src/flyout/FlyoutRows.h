#pragma once

#include "dock/DockPalette.h"
#include "store/model/FlyoutSize.h"

#include <QGraphicsEffect>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QGraphicsOpacityEffect;
class QAbstractAnimation;
class QPainter;

namespace pellorin {

class AnimatedValue;

// Draws the surface of a row or tile in `rect`: the rounded fill (brighter while hovered), an
// accent wash when selected and the inner border. `hovered` and `selected` run from 0 to 1 so
// a view can draw them part way through their animations. The hover shadow is the caller's.
void paintFlyoutRowCard(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                        double selected, double hovered);

// The surface of a row or tile inside a flyout, as a widget to put the row's content in.
// By default it follows the pointer itself (hoveredChanged() tells the row); a row that
// decides its hover elsewhere turns that off and calls setHovered(). Hover changes move on
// the row spring, selection changes on a 0.15 s ease out; a hovered row casts a shadow.
class FlyoutRowCard : public QWidget {
    Q_OBJECT
public:
    explicit FlyoutRowCard(QWidget* parent = nullptr);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }
    void setHovered(bool hovered);
    bool tracksHover() const { return tracksHover_; }
    void setTracksHover(bool tracks);
    // Off: the hovered look comes and goes at once instead of on the row spring.
    void setAnimatesHover(bool animates) { animatesHover_ = animates; }
    // Takes the hover from a pointer standing at `global` (screen coordinates), when the row
    // follows the pointer itself: for a row that moved while the pointer stood still, of which
    // Qt tells the row only once the pointer moves again.
    void followPointerAt(const QPoint& global);

    // The animation progress of each flag, 0 to 1.
    double hoverProgress() const;
    double selectionProgress() const;

    // Casts the hover shadow the row's hover calls for, unless another effect moves the row
    // (called by that effect's owner once it has let go of the row).
    void updateShadow();

signals:
    void hoveredChanged(bool hovered);

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool selected_ = false;
    bool hovered_ = false;
    bool tracksHover_ = true;
    bool animatesHover_ = true;
    AnimatedValue* hover_;
    AnimatedValue* selection_;
};

// The response and damping fraction of the spring shared by row hovers and the task list's
// row animations.
struct SpringShape {
    double response;
    double dampingFraction;
};
const SpringShape& rowSpringAnimation();

// Draws a widget faded, moved and scaled about its centre without touching its geometry: the
// effect row transitions animate (through its properties) as a widget comes and goes.
class RowTransitionEffect final : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(QPointF offset READ offset WRITE setOffset)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
public:
    explicit RowTransitionEffect(QObject* parent = nullptr);

    qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity);
    QPointF offset() const { return offset_; }
    void setOffset(const QPointF& offset);
    qreal scale() const { return scale_; }
    void setScale(qreal scale);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal opacity_ = 1;
    QPointF offset_;
    qreal scale_ = 1;
};

// The entrance and exit of small controls a row shows while the pointer is over it. A
// control is inserted with reveal(control, index): it fades in from 10 points to the right and
// from 88 % of its size, on a spring (0.36, 0.78), 35 ms after the control before it;
// conceal() fades it out to 94 % of its size at once (0.14 s ease out) and hides it when done.
// The row decides when a control exists. Both return the running transition. A flyout button
// draws the transition itself (FlyoutButtonBase's outer look), so it shows inside a row drawn
// through an effect; any other control is drawn through a RowTransitionEffect while it moves.
namespace HoverReveal {
// Delay of the insertion of the control at `index`, in milliseconds.
int insertionDelayMs(int index);
QAbstractAnimation* reveal(QWidget* control, int index);
QAbstractAnimation* conceal(QWidget* control);
} // namespace HoverReveal

} // namespace pellorin
