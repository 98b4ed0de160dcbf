/*
 * Paints row cards and animates what happens to them: hover, selection, and the coming and going
 * of controls. A card keeps each flag beside an animated value; the setters change the flag at
 * once and send the value after it, and paintEvent() and updateShadow() read the value.
 * HoverReveal moves a control between stages, drawn by the button itself or through a
 * RowTransitionEffect. A widget holds one graphics effect at a time, so the shadow and the
 * transitions look at the type of the effect in place before they change or remove it.
 */
#include "flyout/FlyoutRows.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QSequentialAnimationGroup>

namespace pellorin {

void paintFlyoutRowCard(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                        double selected, double hovered)
{
    const double radius = scaled(size, 10);
    const double line = scaled(size, 1);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, kit::mix(palette.rowFill(), palette.rowFillHovered(), hovered));
    // The wash lies over the hover fill: half selected in a dark look, its opacity is 0.14 * 0.5 =
    // 0.07.
    if (selected > 0)
        painter.fillPath(shape, kit::withOpacity(accentColor(), (palette.isDark() ? 0.14 : 0.12) * selected));

    const QColor plain = kit::mix(palette.controlStroke(), palette.controlStrokeHovered(), hovered);
    const QColor chosen = kit::withOpacity(accentColor(), 0.8 + 0.2 * hovered);
    // A stroke border: drawn inside the edge.
    const QRectF inner = rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(kit::mix(plain, chosen, selected), line));
    painter.setBrush(Qt::NoBrush);
    // With a line of 1 the path sits 0.5 inside the edge and its radius drops from 10 to 9.5,
    // which keeps the stroke's outer curve on the fill's.
    painter.drawRoundedRect(inner, radius - line / 2, radius - line / 2);
    painter.restore();
}

const SpringShape& rowSpringAnimation()
{
    static const SpringShape spring{0.38, 0.82};
    return spring;
}

FlyoutRowCard::FlyoutRowCard(QWidget* parent)
    : QWidget(parent), hover_(new AnimatedValue(this, 0)), selection_(new AnimatedValue(this, 0))
{
    connect(hover_, &AnimatedValue::changed, this, [this] { updateShadow(); });
}

void FlyoutRowCard::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    // A row not yet shown (a view being built) has nothing to move from: it shows its state at
    // once, also in the picture a flyout's entrance takes of it before it is ever on the screen.
    if (!isVisible())
        selection_->setValue(selected ? 1 : 0);
    else
        selection_->animateTo(selected ? 1 : 0, 150, easeOutCurve());
}

void FlyoutRowCard::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    const SpringShape& spring = rowSpringAnimation();
    if (animatesHover_)
        hover_->animateTo(hovered ? 1 : 0, kit::springMilliseconds(spring.response, spring.dampingFraction),
                          kit::springEasing(spring.response, spring.dampingFraction));
    else
        hover_->setValue(hovered ? 1 : 0);
    emit hoveredChanged(hovered);
}

void FlyoutRowCard::followPointerAt(const QPoint& global)
{
    // visibleRegion() leaves out what a parent clips, so a row scrolled out from under the pointer
    // isn't hovered.
    if (tracksHover_)
        setHovered(isVisible() && visibleRegion().contains(mapFromGlobal(global)));
}

void FlyoutRowCard::setTracksHover(bool tracks)
{
    // A row hovered at this moment stays hovered, since leaveEvent() no longer clears it once
    // tracking is off.
    tracksHover_ = tracks;
}

double FlyoutRowCard::hoverProgress() const
{
    return hover_->value();
}

double FlyoutRowCard::selectionProgress() const
{
    return selection_->value();
}

bool FlyoutRowCard::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType())
        update();
    return QWidget::event(event);
}

void FlyoutRowCard::enterEvent(QEnterEvent* event)
{
    if (tracksHover_)
        setHovered(true);
    QWidget::enterEvent(event);
}

void FlyoutRowCard::leaveEvent(QEvent* event)
{
    if (tracksHover_)
        setHovered(false);
    QWidget::leaveEvent(event);
}

void FlyoutRowCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFlyoutRowCard(painter, QRectF(rect()), kit::palette(this), kit::flyoutSize(this), selectionProgress(),
                       hoverProgress());
}

void FlyoutRowCard::updateShadow()
{
    // Black at 30 %, radius 9, 4 points down while hovered; none at rest.
    const double strength = hoverProgress();
    // The cast gives null both for no effect and for one of another type; the next test tells them
    // apart.
    auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    // Another effect moves the row (its rise into a list): the shadow comes once it has gone.
    if (effect == nullptr && graphicsEffect() != nullptr)
        return;
    if (strength <= 0) {
        if (effect != nullptr)
            setGraphicsEffect(nullptr);
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(effect);
    }
    // Half way, a strength of 0.5 gives an opacity of 0.15, a blur of 9 and a drop of 2.
    effect->setColor(QColor::fromRgbF(0, 0, 0, static_cast<float>(0.3 * strength)));
    effect->setBlurRadius(18 * strength);
    effect->setOffset(0, 4 * strength);
}

RowTransitionEffect::RowTransitionEffect(QObject* parent) : QGraphicsEffect(parent) {}

void RowTransitionEffect::setOpacity(qreal opacity)
{
    // Opacity leaves the bounds alone, so a repaint is enough; offset and scale also have to
    // announce new bounds.
    opacity_ = opacity;
    update();
}

void RowTransitionEffect::setOffset(const QPointF& offset)
{
    offset_ = offset;
    updateBoundingRect();
}

void RowTransitionEffect::setScale(qreal scale)
{
    scale_ = scale;
    updateBoundingRect();
}

// Covers both the resting and the moved place. A rect 100 wide at x 0, with offset 10 and scale
// 0.88, is counted at full size from 10 to 110, giving 0 to 110 in all.
QRectF RowTransitionEffect::boundingRectFor(const QRectF& rect) const
{
    const QPointF centre = rect.center();
    const QSizeF size = rect.size() * std::max(scale_, 1.0);
    QRectF moved(QPointF(0, 0), size);
    moved.moveCenter(centre + offset_);
    return rect.united(moved);
}

void RowTransitionEffect::draw(QPainter* painter)
{
    if (opacity_ >= 1 && offset_.isNull() && scale_ == 1) {
        drawSource(painter);
        return;
    }
    if (opacity_ <= 0)
        return;
    QPoint origin;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &origin, QGraphicsEffect::NoPad);
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Read from the last call up: the centre goes to the origin, the picture is scaled there and
    // then put back with the offset. With centre 50, offset 10 and scale 0.88, the left edge at 0
    // lands at 60 - 44 = 16.
    painter->translate(centre + offset_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(origin, pixmap);
    painter->restore();
}

namespace HoverReveal {

namespace {

constexpr char animationName[] = "pellorinHoverReveal";

// How a control is drawn part way through its entrance or exit.
struct Stage {
    double opacity = 1;
    QPointF offset;
    double scale = 1;
};

Stage between(const Stage& from, const Stage& to, double t)
{
    // t isn't clamped: an easing that runs past 1 carries the stage past `to`, so a scale from
    // 0.88 to 1 stands at 1.006 for t = 1.05.
    return {from.opacity + (to.opacity - from.opacity) * t, from.offset + (to.offset - from.offset) * t,
            from.scale + (to.scale - from.scale) * t};
}

Stage stageOf(QWidget* control)
{
    if (auto* button = qobject_cast<FlyoutButtonBase*>(control))
        return {button->outerOpacity(), button->outerOffset(), button->outerScale()};
    if (auto* effect = qobject_cast<RowTransitionEffect*>(control->graphicsEffect()))
        return {effect->opacity(), effect->offset(), effect->scale()};
    return {};
}

// A flyout button draws the stage itself; any other control through an effect, which Qt does
// not draw while the control stands inside another effect (a hovered row's shadow).
void apply(QWidget* control, const Stage& stage)
{
    if (auto* button = qobject_cast<FlyoutButtonBase*>(control)) {
        button->setOuterOpacity(stage.opacity);
        button->setOuterOffset(stage.offset);
        button->setOuterScale(stage.scale);
        return;
    }
    auto* effect = qobject_cast<RowTransitionEffect*>(control->graphicsEffect());
    if (effect == nullptr) {
        effect = new RowTransitionEffect(control);
        control->setGraphicsEffect(effect);
    }
    effect->setOpacity(stage.opacity);
    effect->setOffset(stage.offset);
    effect->setScale(stage.scale);
}

// At rest the control is drawn as it is.
void settle(QWidget* control)
{
    // A button goes back to the default stage; from another control only a RowTransitionEffect is
    // taken away, so a different effect stays.
    if (qobject_cast<FlyoutButtonBase*>(control) != nullptr)
        apply(control, Stage{});
    else if (qobject_cast<RowTransitionEffect*>(control->graphicsEffect()) != nullptr)
        control->setGraphicsEffect(nullptr);
}

// A fresh transition for `control`, replacing the one it runs.
QSequentialAnimationGroup* restart(QWidget* control)
{
    // Deleting a running group emits no finished(), so an interrupted conceal() doesn't hide the
    // control that reveal() is bringing back. The control keeps the stage it had reached.
    if (auto* running = control->findChild<QSequentialAnimationGroup*>(QString::fromLatin1(animationName),
                                                                       Qt::FindDirectChildrenOnly))
        delete running;
    auto* group = new QSequentialAnimationGroup(control);
    group->setObjectName(QString::fromLatin1(animationName));
    return group;
}

// Moves `control` from the stage `from` to `to` in `group`, after it has waited `delay`.
QAbstractAnimation* run(QSequentialAnimationGroup* group, QWidget* control, const Stage& from, const Stage& to,
                        int delay, int milliseconds, const QEasingCurve& curve)
{
    // Set before the pause, so a control waiting its turn already looks like `from` instead of
    // showing at rest.
    apply(control, from);
    if (delay > 0)
        group->addPause(delay);
    auto* move = new QVariantAnimation;
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    move->setDuration(milliseconds);
    move->setEasingCurve(curve);
    QObject::connect(move, &QVariantAnimation::valueChanged, control,
                     [control, from, to](const QVariant& t) { apply(control, between(from, to, t.toDouble())); });
    group->addAnimation(move);
    // The group deletes itself at the end, so the pointer handed back is valid only while the
    // transition runs.
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

} // namespace

int insertionDelayMs(int index)
{
    // Index 3 waits 105 ms; a negative index waits as little as index 0.
    return std::max(index, 0) * 35;
}

QAbstractAnimation* reveal(QWidget* control, int index)
{
    QSequentialAnimationGroup* group = restart(control);
    control->show();
    QObject::connect(group, &QAbstractAnimation::finished, control, [control] { settle(control); });
    return run(group, control, Stage{0, QPointF(10, 0), 0.88}, Stage{}, insertionDelayMs(index),
               kit::springMilliseconds(0.36, 0.78), kit::springEasing(0.36, 0.78));
}

QAbstractAnimation* conceal(QWidget* control)
{
    QSequentialAnimationGroup* group = restart(control);
    // An entrance cut short half way has opacity 0.5 and offset 5; the exit sets out from there
    // and keeps the offset, so the control fades in place without a jump.
    const Stage from = stageOf(control);
    QObject::connect(group, &QAbstractAnimation::finished, control, [control] {
        // Hidden first, since settle() restores full opacity and would show the control once more.
        control->hide();
        settle(control);
    });
    return run(group, control, from, Stage{0, from.offset, 0.94}, 0, 140, easeOutCurve());
}

} // namespace HoverReveal

} // namespace pellorin
