#include "flyout/FlyoutRows.h"

#include "dock/AccentColors.h"
#include "dock/ViewEnvironment.h"
#include "flyout/AnimatedValue.h"
#include "flyout/FlyoutKit.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace pellorin {

namespace {

QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

} // namespace

void paintFlyoutRowCard(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                        double selected, double hovered)
{
    const double radius = scaled(size, 10);
    const double line = scaled(size, 1);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, mix(palette.rowFill(), palette.rowFillHovered(), hovered));
    if (selected > 0)
        painter.fillPath(shape, kit::withOpacity(accentColor(), (palette.isDark() ? 0.14 : 0.12) * selected));

    const QColor plain = mix(palette.controlStroke(), palette.controlStrokeHovered(), hovered);
    const QColor chosen = kit::withOpacity(accentColor(), 0.8 + 0.2 * hovered);
    // A stroke border: drawn inside the edge.
    const QRectF inner = rect.adjusted(line / 2, line / 2, -line / 2, -line / 2);
    painter.setPen(QPen(mix(plain, chosen, selected), line));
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
    selection_->animateTo(selected ? 1 : 0, 150, QEasingCurve::OutQuad);
}

void FlyoutRowCard::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    const SpringShape& spring = rowSpringAnimation();
    hover_->animateTo(hovered ? 1 : 0, kit::springMilliseconds(spring.response, spring.dampingFraction),
                      kit::springEasing(spring.response, spring.dampingFraction));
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

namespace HoverReveal {

namespace {

constexpr char animationName[] = "pellorinHoverReveal";

QGraphicsOpacityEffect* opacityOf(QWidget* control)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(control->graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(control);
        control->setGraphicsEffect(effect);
    }
    return effect;
}

// Runs `step` with a progress from `from` to `to`, replacing the control's running reveal.
QVariantAnimation* restart(QWidget* control, double from, double to, int milliseconds, const QEasingCurve& curve)
{
    if (auto* running = control->findChild<QVariantAnimation*>(QString::fromLatin1(animationName),
                                                               Qt::FindDirectChildrenOnly))
        delete running;
    auto* animation = new QVariantAnimation(control);
    animation->setObjectName(QString::fromLatin1(animationName));
    animation->setStartValue(from);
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

void reveal(QWidget* control, int index)
{
    QGraphicsOpacityEffect* effect = opacityOf(control);
    effect->setOpacity(0);
    control->show();
    const QPoint home = control->pos();
    auto* animation = restart(control, 0.0, 1.0, kit::springMilliseconds(0.36, 0.78), kit::springEasing(0.36, 0.78));
    QObject::connect(animation, &QVariantAnimation::valueChanged, control, [control, effect, home](const QVariant& v) {
        const double progress = v.toDouble();
        effect->setOpacity(progress);
        control->move(home + QPoint(qRound(10 * (1 - progress)), 0));
    });
    QObject::connect(animation, &QVariantAnimation::finished, control, [control] { control->setGraphicsEffect(nullptr); });
    const QPointer<QVariantAnimation> guard(animation);
    control->move(home + QPoint(10, 0));
    const int delay = insertionDelayMs(index);
    if (delay == 0)
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    else
        QTimer::singleShot(delay, animation, [guard] {
            if (guard)
                guard->start(QAbstractAnimation::DeleteWhenStopped);
        });
}

void conceal(QWidget* control)
{
    QGraphicsOpacityEffect* effect = opacityOf(control);
    auto* animation = restart(control, effect->opacity(), 0.0, 140, QEasingCurve::OutQuad);
    QObject::connect(animation, &QVariantAnimation::valueChanged, control,
                     [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    QObject::connect(animation, &QVariantAnimation::finished, control, [control] {
        control->hide();
        control->setGraphicsEffect(nullptr);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace HoverReveal

} // namespace pellorin
