#include "features/hydration/DrinkButton.h"

#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/DockScale.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Card points.
constexpr double kSymbolSize = 15;
constexpr double kTextSize = 16;
constexpr double kSpacing = 6;
constexpr double kHorizontalPadding = 15;
constexpr double kVerticalPadding = 9;
// Room around the capsule for the grown button and its glow.
constexpr double kRoom = 16;
constexpr double kHiddenScale = 0.84;
constexpr double kHoverScale = 1.07;

} // namespace

DrinkButton::DrinkButton(QWidget* parent)
    : QAbstractButton(parent)
    , shownValue_(new AnimatedValue(this, 0))
    , hoverValue_(new AnimatedValue(this, 0))
    , cursor_(new CursorArea(this, Qt::PointingHandCursor, false))
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(tr("Log a drink"));
    setAccessibleName(tr("Log a drink"));
    setFocusPolicy(Qt::NoFocus);
}

QFont DrinkButton::labelFont() const
{
    return dockFontFace(DockTypeface::current(), kTextSize * DockScale::current());
}

QSizeF DrinkButton::capsuleSize() const
{
    const double scale = DockScale::current();
    const QFontMetricsF metrics(labelFont());
    const double textWidth = metrics.horizontalAdvance(QStringLiteral("Drink"));
    const double height = std::max(kSymbolSize * scale, metrics.height());
    return {2 * kHorizontalPadding * scale + kSymbolSize * scale + kSpacing * scale + textWidth,
            2 * kVerticalPadding * scale + height};
}

QSize DrinkButton::sizeHint() const
{
    const QSizeF capsule = capsuleSize();
    const double room = 2 * kRoom * DockScale::current();
    return {static_cast<int>(std::ceil(capsule.width() + room)), static_cast<int>(std::ceil(capsule.height() + room))};
}

QRectF DrinkButton::capsuleRect() const
{
    const QSizeF size = capsuleSize();
    const QPointF centre = QRectF(rect()).center();
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

double DrinkButton::shownProgress() const
{
    return shownValue_->value();
}

void DrinkButton::setShownOnWater(bool shown, bool animated)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown_);
    cursor_->setEnabled(shown_);
    if (!shown_)
        setHovered(false);
    if (animated)
        shownValue_->animateTo(shown_ ? 1 : 0, springDurationMs(0.34, 0.76), springCurve(0.34, 0.76));
    else
        shownValue_->setValue(shown_ ? 1 : 0);
}

void DrinkButton::setHovered(bool hovered)
{
    hovered = hovered && shown_;
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    hoverValue_->animateTo(hovered_ ? 1 : 0, springDurationMs(0.3, 0.72), springCurve(0.3, 0.72));
    emit hoveredChanged(hovered_);
}

bool DrinkButton::hitButton(const QPoint& pos) const
{
    const QRectF capsule = capsuleRect();
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    return shape.contains(QPointF(pos));
}

void DrinkButton::enterEvent(QEnterEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void DrinkButton::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void DrinkButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void DrinkButton::paintEvent(QPaintEvent*)
{
    const double shown = shownValue_->value();
    if (shown <= 0.001)
        return;
    const double scale = DockScale::current();
    const double hover = std::clamp(hoverValue_->value(), 0.0, 1.0);
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(shown, 0.0, 1.0));
    const double grow = (kHiddenScale + (1 - kHiddenScale) * shown) * (1 + (kHoverScale - 1) * hover);
    const QPointF centre = capsule.center();
    painter.translate(centre);
    painter.scale(grow, grow);
    painter.translate(-centre);

    // Shadow and glow, soft rings around the capsule.
    const QColor shadow(0, 0, 0, palette.isDark() ? 115 : 51);
    const QColor glow = palette.isDark() ? QColor(255, 255, 255) : QColor(0, 0, 0);
    const double glowAlpha = (palette.isDark() ? 0.18 : 0.25) * hover;
    for (int ring = 4; ring >= 1; --ring) {
        const double spread = ring * 3 * scale;
        const QRectF around = capsule.adjusted(-spread, -spread + 4 * scale, spread, spread + 4 * scale);
        QColor layer = shadow;
        layer.setAlphaF(shadow.alphaF() / 6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(layer);
        painter.drawRoundedRect(around, radius + spread, radius + spread);
        if (glowAlpha > 0) {
            QColor g = glow;
            g.setAlphaF(static_cast<float>(glowAlpha / 5));
            painter.setBrush(g);
            painter.drawRoundedRect(capsule.adjusted(-spread, -spread, spread, spread), radius + spread,
                                    radius + spread);
        }
    }

    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    painter.fillPath(shape, palette.pillGradient());
    painter.fillPath(shape, kit::withOpacity(palette.ink(), 0.12 * hover));
    const double line = std::max(scale, 0.5);
    QPen border(hover > 0.5 ? kit::withOpacity(palette.ink(), 0.5) : palette.hairline(), line);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(capsule.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius - line / 2,
                            radius - line / 2);

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double symbol = kSymbolSize * scale;
    double x = capsule.left() + kHorizontalPadding * scale;
    const double dpr = devicePixelRatioF();
    painter.drawPixmap(QRectF(x, centre.y() - symbol / 2, symbol, symbol),
                       symbolPixmap(QStringLiteral("drop.fill"), QSizeF(symbol, symbol), palette.ink(), dpr),
                       QRectF());
    x += symbol + kSpacing * scale;
    painter.setFont(font);
    painter.setPen(palette.ink());
    painter.drawText(QPointF(x, centre.y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent()),
                     QStringLiteral("Drink"));
}

} // namespace pellorin
