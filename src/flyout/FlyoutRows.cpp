#include "flyout/FlyoutRows.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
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
    if (selected > 0)
        painter.fillPath(shape, kit::withOpacity(accentColor(), (palette.isDark() ? 0.14 : 0.12) * selected));

    const QColor plain = kit::mix(palette.controlStroke(), palette.controlStrokeHovered(), hovered);
    const QColor chosen = kit::withOpacity(accentColor(), 0.8 + 0.2 * hovered);
    // A stroke border: drawn inside the edge.
    const QRectF inner = rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(kit::mix(plain, chosen, selected), line));
    painter.setBrush(Qt::NoBrush);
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
        selection_->animateTo(selected ? 1 : 0, 150, QEasingCurve::OutQuad);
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

void FlyoutRowCard::setTracksHover(bool tracks)
{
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
    effect->setColor(QColor::fromRgbF(0, 0, 0, static_cast<float>(0.3 * strength)));
    effect->setBlurRadius(18 * strength);
    effect->setOffset(0, 4 * strength);
}

RowTransitionEffect::RowTransitionEffect(QObject* parent) : QGraphicsEffect(parent) {}

void RowTransitionEffect::setOpacity(qreal opacity)
{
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
    painter->translate(centre + offset_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);
    painter->drawPixmap(origin, pixmap);
    painter->restore();
}

namespace HoverReveal {

namespace {

constexpr char animationName[] = "pellorinHoverReveal";

RowTransitionEffect* effectOf(QWidget* control)
{
    auto* effect = qobject_cast<RowTransitionEffect*>(control->graphicsEffect());
    if (effect == nullptr) {
        effect = new RowTransitionEffect(control);
        control->setGraphicsEffect(effect);
    }
    return effect;
}

// A fresh transition for `control`, replacing the one it runs.
QSequentialAnimationGroup* restart(QWidget* control)
{
    if (auto* running = control->findChild<QSequentialAnimationGroup*>(QString::fromLatin1(animationName),
                                                                       Qt::FindDirectChildrenOnly))
        delete running;
    auto* group = new QSequentialAnimationGroup(control);
    group->setObjectName(QString::fromLatin1(animationName));
    return group;
}

QPropertyAnimation* animate(RowTransitionEffect* effect, const char* property, const QVariant& to, int milliseconds,
                            const QEasingCurve& curve)
{
    auto* animation = new QPropertyAnimation(effect, property);
    animation->setEndValue(to);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(curve);
    return animation;
}

} // namespace

int insertionDelayMs(int index)
{
    return std::max(index, 0) * 35;
}

QAbstractAnimation* reveal(QWidget* control, int index)
{
    QSequentialAnimationGroup* group = restart(control);
    RowTransitionEffect* effect = effectOf(control);
    effect->setOpacity(0);
    effect->setOffset(QPointF(10, 0));
    effect->setScale(0.88);
    control->show();
    const int ms = kit::springMilliseconds(0.36, 0.78);
    const QEasingCurve curve = kit::springEasing(0.36, 0.78);
    if (const int delay = insertionDelayMs(index); delay > 0)
        group->addPause(delay);
    auto* together = new QParallelAnimationGroup;
    together->addAnimation(animate(effect, "opacity", 1.0, ms, curve));
    together->addAnimation(animate(effect, "offset", QPointF(0, 0), ms, curve));
    together->addAnimation(animate(effect, "scale", 1.0, ms, curve));
    group->addAnimation(together);
    QObject::connect(group, &QAbstractAnimation::finished, control, [control, effect] {
        if (control->graphicsEffect() == effect)
            control->setGraphicsEffect(nullptr);
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

QAbstractAnimation* conceal(QWidget* control)
{
    QSequentialAnimationGroup* group = restart(control);
    RowTransitionEffect* effect = effectOf(control);
    auto* together = new QParallelAnimationGroup;
    together->addAnimation(animate(effect, "opacity", 0.0, 140, QEasingCurve::OutQuad));
    together->addAnimation(animate(effect, "scale", 0.94, 140, QEasingCurve::OutQuad));
    group->addAnimation(together);
    QObject::connect(group, &QAbstractAnimation::finished, control, [control, effect] {
        control->hide();
        if (control->graphicsEffect() == effect)
            control->setGraphicsEffect(nullptr);
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

} // namespace HoverReveal

} // namespace pellorin
