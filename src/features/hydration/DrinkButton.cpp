/*
 * Draws the capsule by hand and tracks the pointer over it. Two animated values, one for how far
 * it is shown and one for hover, feed the single paint routine. setShownOnWater() is the gate: it
 * switches pointer input and the cursor area, and drops the hover on hiding. Enter and move events
 * pass through hitButton() to setHovered(), which starts the hover spring and signals changes.
 * Layout, hit test and painting share capsuleSize(), so a change to its paddings or label must be
 * matched in paintEvent().
 */
#include "features/hydration/DrinkButton.h"

#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "dock/BlurredShapes.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"
#include "store/DebugLog.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Card points.
constexpr double kSymbolSize = 15;
constexpr double kDrinkButtonTextSize = 16;
constexpr double kDrinkButtonSpacing = 6;
constexpr double kHorizontalPadding = 15;
constexpr double kVerticalPadding = 9;
// Room around the capsule for the grown button, its shadow and its glow.
constexpr double kRoom = 24;
constexpr double kButtonShadowRadius = 12;
constexpr double kButtonShadowDrop = 4;
constexpr double kButtonGlowRadius = 14;
constexpr double kDrinkButtonHiddenScale = 0.84;
constexpr double kHoverScale = 1.07;

} // namespace

DrinkButton::DrinkButton(QWidget* parent)
    : QAbstractButton(parent)
    , shownValue_(new AnimatedValue(this, 0))
    , hoverValue_(new AnimatedValue(this, 0))
    , cursor_(new CursorArea(this, Qt::PointingHandCursor, false))
{
    setMouseTracking(true);
    // Matches shown_ starting as false. setShownOnWater(false) returns early on a new button, so
    // this state has to be set here.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setToolTip(tr("Log a drink"));
    setAccessibleName(tr("Log a drink"));
    logPlacement(this, QStringLiteral("drink button"));
    setFocusPolicy(Qt::NoFocus);
}

QFont DrinkButton::labelFont() const
{
    return dockFontFace(ViewEnvironment::of(this).dockFont, kDrinkButtonTextSize * ViewEnvironment::of(this).dockScale);
}

QSizeF DrinkButton::capsuleSize() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QFontMetricsF metrics(labelFont());
    const double textWidth = metrics.horizontalAdvance(QStringLiteral("Drink"));
    const double height = std::max(kSymbolSize * scale, metrics.height());
    return {2 * kHorizontalPadding * scale + kSymbolSize * scale + kDrinkButtonSpacing * scale + textWidth,
            2 * kVerticalPadding * scale + height};
}

QSize DrinkButton::sizeHint() const
{
    const QSizeF capsule = capsuleSize();
    // The room is added on both sides: at scale 1 the widget is 48 wider and higher than its
    // capsule. Painting beyond the widget would be cut off.
    const double room = 2 * kRoom * ViewEnvironment::of(this).dockScale;
    return {wholePixels(capsule.width() + room), wholePixels(capsule.height() + room)};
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
    // A repeated state changes nothing, so a second call with `animated` false does not cut a
    // running spring short.
    if (shown == shown_)
        return;
    shown_ = shown;
    debugLog(QStringLiteral("drink button shown=%1").arg(shown_ ? QStringLiteral("true") : QStringLiteral("false")));
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown_);
    cursor_->setEnabled(shown_);
    // Hiding ends the hover itself and does not wait for a leave event.
    if (!shown_)
        setHovered(false);
    if (animated)
        shownValue_->animateTo(shown_ ? 1 : 0, springDurationMs(0.34, 0.76), springCurve(0.34, 0.76));
    else
        shownValue_->setValue(shown_ ? 1 : 0);
}

void DrinkButton::setHovered(bool hovered)
{
    // A hidden button can't become hovered, whatever the pointer events say.
    hovered = hovered && shown_;
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    hoverValue_->animateTo(hovered_ ? 1 : 0, springDurationMs(0.3, 0.72), springCurve(0.3, 0.72));
    // Sent after hovered_ is set, so a slot that asks isDrinkHovered() gets the new value.
    emit hoveredChanged(hovered_);
}

bool DrinkButton::hitButton(const QPoint& pos) const
{
    // Tests the resting capsule, not the grown one. The rounded ends count: with a height of 40,
    // the corner of its box lies about 28 from the arc's centre, outside the radius of 20.
    const QRectF capsule = capsuleRect();
    QPainterPath shape;
    shape.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    return shape.contains(QPointF(pos));
}

void DrinkButton::enterEvent(QEnterEvent* event)
{
    // The widget includes the room around the capsule, so entering it is not yet a hover.
    setHovered(hitButton(event->position().toPoint()));
    QAbstractButton::enterEvent(event);
}

void DrinkButton::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking brings moves without a pressed button, so the hover follows the capsule's
    // edge inside the widget.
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
    const double scale = ViewEnvironment::of(this).dockScale;
    const double hover = std::clamp(hoverValue_->value(), 0.0, 1.0);
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QRectF capsule = capsuleRect();
    const double radius = capsule.height() / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(shown, 0.0, 1.0));
    // `shown` is not clamped here, so the spring's overshoot shows in the size while the opacity
    // stays within 1. Half shown without hover gives 0.84 + 0.16 * 0.5 = 0.92; fully shown and
    // hovered gives 1.07.
    const double grow = (kDrinkButtonHiddenScale + (1 - kDrinkButtonHiddenScale) * shown) * (1 + (kHoverScale - 1) * hover);
    const QPointF centre = capsule.center();
    // Moving the centre to the origin and back makes the capsule grow about its middle.
    painter.translate(centre);
    painter.scale(grow, grow);
    painter.translate(-centre);

    // The shadow below the capsule and, while the pointer is over the button, its glow: blurred
    // capsules made once per size and look.
    const double dpr = devicePixelRatioF();
    const QColor shadow(0, 0, 0, palette.isDark() ? 115 : 51);
    const BlurredShape& cast = blurredShape(capsule.size(), radius, 0, kButtonShadowRadius * scale, shadow, dpr);
    painter.drawImage(capsule.topLeft() + cast.origin + QPointF(0, kButtonShadowDrop * scale), cast.image);
    const double glowAlpha = (palette.isDark() ? 0.18 : 0.25) * hover;
    if (glowAlpha > 0.001) {
        const QColor glow = palette.isDark() ? QColor(255, 255, 255) : QColor(0, 0, 0);
        const BlurredShape& halo = blurredShape(capsule.size(), radius, 0, kButtonGlowRadius * scale, glow, dpr);
        painter.save();
        // setOpacity() replaces the current value, so the product keeps the glow fading with the
        // button: 0.5 shown and 0.25 glow give 0.125.
        painter.setOpacity(painter.opacity() * glowAlpha);
        painter.drawImage(capsule.topLeft() + halo.origin, halo.image);
        painter.restore();
    }

    QPainterPath shape;
    shape.addRoundedRect(capsule, radius, radius);
    painter.fillPath(shape, palette.pillGradient());
    painter.fillPath(shape, kit::withOpacity(palette.ink(), 0.12 * hover));
    const double line = std::max(scale, 0.5);
    // The colour switches at half hover instead of blending.
    QPen border(hover > 0.5 ? kit::withOpacity(palette.ink(), 0.5) : palette.hairline(), line);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line, with the radius reduced alike, so the stroke stays inside the
    // capsule.
    painter.drawRoundedRect(capsule.adjusted(line / 2, line / 2, -line / 2, -line / 2), radius - line / 2,
                            radius - line / 2);

    const QFont font = labelFont();
    const QFontMetricsF metrics(font);
    const double symbol = kSymbolSize * scale;
    double x = capsule.left() + kHorizontalPadding * scale;
    painter.drawPixmap(QRectF(x, centre.y() - symbol / 2, symbol, symbol),
                       symbolPixmap(QStringLiteral("drop.fill"), QSizeF(symbol, symbol), palette.ink(), dpr),
                       QRectF());
    x += symbol + kDrinkButtonSpacing * scale;
    painter.setFont(font);
    painter.setPen(palette.ink());
    // drawText() takes the baseline. With ascent 15, descent 5 and the centre at 30, it lies at 30
    // - 10 + 15 = 35.
    painter.drawText(QPointF(x, centre.y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent()),
                     QStringLiteral("Drink"));
}

} // namespace pellorin
