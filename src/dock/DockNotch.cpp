/*
 * Draws the pill that stands in for the hidden dock and swells it under the pointer. A hover
 * change reaches setHovered, which animates growth_ and then tells the owner; pillPath turns the
 * current growth into the shape that paintEvent fills. All lengths are multiplied by the dock
 * scale on each call, so none is cached.
 */
#include "dock/DockNotch.h"

#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/HoverWatcher.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"

#include <QPainter>
#include <QTransform>

namespace pellorin {

namespace {

// Design lengths, multiplied by the dock scale.
constexpr double kBaseWidth = 44;
constexpr double kBaseHeight = 150;
constexpr double kPillWidth = 20;
constexpr double kPillRadius = 10;
constexpr double kPillShift = 10;

constexpr double kHoverWidthScale = 1.35;
constexpr double kHoverHeightScale = 1.06;
constexpr int kHoverMs = 280;

} // namespace

DockNotch::DockNotch(DockEdge edge, std::function<void(bool)> onHover, QWidget* parent)
    : QWidget(parent), edge_(edge == DockEdge::right ? DockEdge::right : DockEdge::left),
      onHover_(std::move(onHover)), growth_(new AnimatedValue(this, 0))
{
    setFocusPolicy(Qt::NoFocus);
    new HoverWatcher(this, [this](bool hovered) { setHovered(hovered); });
    new PanelOutline(this, [this] { return pillPath(); });
}

QPainterPath DockNotch::pillPath() const
{
    const double growth = hoverGrowth();
    const QRectF rest = pillRect(0);
    // The point that stays put while the pill swells. On the left edge at scale 1 the resting pill
    // spans x from -10 to 10, so the anchor is x = -10 and full growth moves the inner side to -10
    // + 27 = 17.
    const QPointF anchor(edge_ == DockEdge::right ? rest.right() : rest.left(), rest.center().y());
    // Scaling the resting pill about its anchor swells its corners with it.
    QTransform swell;
    // QTransform applies the last call first: the anchor goes to the origin, the pill is scaled
    // there, then it is moved back.
    swell.translate(anchor.x(), anchor.y());
    swell.scale(1 + (kHoverWidthScale - 1) * growth, 1 + (kHoverHeightScale - 1) * growth);
    swell.translate(-anchor.x(), -anchor.y());
    return swell.map(continuousRoundedRect(rest, kPillRadius * ViewEnvironment::of(this).dockScale));
}

double DockNotch::hoverGrowth() const
{
    return growth_->value();
}

QSize DockNotch::sizeHint() const
{
    const double s = ViewEnvironment::of(this).dockScale;
    return ExactGeometry::enclosing(QRectF(0, 0, kBaseWidth * s, kBaseHeight * s)).size();
}

QRectF DockNotch::baseRect() const
{
    const double s = ViewEnvironment::of(this).dockScale;
    const QSizeF size(kBaseWidth * s, kBaseHeight * s);
    // A widget wider than the base leaves its spare width on the side away from the screen edge.
    const double x = edge_ == DockEdge::right ? width() - size.width() : 0.0;
    return QRectF(QPointF(x, (height() - size.height()) / 2), size);
}

QRectF DockNotch::pillRect(double growth) const
{
    const double s = ViewEnvironment::of(this).dockScale;
    const QRectF base = baseRect();
    // At scale 1 full growth gives 20 * 1.35 = 27 by 150 * 1.06 = 159, so the pill then reaches
    // 4.5 past the base at either end.
    const double width = kPillWidth * s * (1 + (kHoverWidthScale - 1) * growth);
    const double height = base.height() * (1 + (kHoverHeightScale - 1) * growth);
    const double top = base.center().y() - height / 2;
    // The pill grows out of the middle of its side that faces the screen edge.
    if (edge_ == DockEdge::right)
        return QRectF(base.right() + kPillShift * s - width, top, width, height);
    return QRectF(base.left() - kPillShift * s, top, width, height);
}

void DockNotch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DockPalette(ViewEnvironment::of(this).dockTheme).notchFill());
    painter.drawPath(pillPath());
}

void DockNotch::setHovered(bool hovered)
{
    // State and animation are settled before the callback, which must stay the last step because
    // the notch may be gone when it returns.
    hovered_ = hovered;
    growth_->animateTo(hovered ? 1.0 : 0.0, kHoverMs, emergeCurve());
    // A copy: the owner may drop the notch in answer.
    const std::function<void(bool)> onHover = onHover_;
    if (onHover)
        onHover(hovered);
}

} // namespace pellorin
