/*
 * Paints one square of a month grid, animates it under the pointer and turns a finished left click
 * into a signal. New looks and pointer moves go through setters that compare the picking hover
 * before and after the change and start its spring only when it flips. Painting reads the look,
 * the two animated values and the palette afresh, laying discs first, then rings, number and dot.
 */
#include "flyout/DayCell.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

double weekGridWidthForFlyoutSize(FlyoutSize size)
{
    return 7 * scaled(size, 34);
}

DayCell::DayCell(QWidget* parent)
    : EnvironmentSized(parent), hover_(new AnimatedValue(this, 0)), pickHover_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_Hover);
    new CursorArea(this, Qt::PointingHandCursor);
    setAccessibleName(tr("Day %1").arg(look_.number));
}

void DayCell::setLook(const Look& look)
{
    if (look == look_)
        return;
    // Taken before the look is replaced, since pickingHover() reads it. Picking can switch on or
    // off while the pointer rests on the cell, and no enter or leave event would then start the
    // spring.
    const bool wasPickingHover = pickingHover();
    look_ = look;
    setAccessibleName(tr("Day %1").arg(look_.number));
    if (wasPickingHover != pickingHover())
        updatePickingHover();
    update();
}

QSize DayCell::sizeHint() const
{
    const int side = wholePixels(kit::scaled(this, 34));
    return {side, side};
}

void DayCell::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    const bool wasPickingHover = pickingHover();
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1 : 0, 120, easeOutCurve());
    if (wasPickingHover != pickingHover())
        updatePickingHover();
}

void DayCell::updatePickingHover()
{
    pickHover_->animateTo(pickingHover() ? 1 : 0, kit::springMilliseconds(0.26, 0.7), kit::springEasing(0.26, 0.7));
}

void DayCell::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void DayCell::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void DayCell::mousePressEvent(QMouseEvent* event)
{
    // Accepting the left press makes this widget the one that receives the release, even when the
    // pointer has left it. Other buttons are ignored and pass on to the parent.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void DayCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
}

void DayCell::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const QColor dim = palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.40, 0.45)) : kit::lightInk(0.35);
    const double pick = pickHover_->value();
    const bool accentShown = pickingHover();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF bounds(rect());
    const QPointF centre = bounds.center();
    // At full pick, a square 34 across with 2 of padding has a disc of 30, drawn at 33.6 and so
    // still within the square.
    const double scale = 1 + 0.12 * pick;
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    const double padding = kit::scaled(this, 2);
    const QRectF disc = bounds.adjusted(padding, padding, -padding, -padding);
    painter.setPen(Qt::NoPen);
    if (look_.isSelected) {
        painter.setBrush(palette.ink());
        painter.drawEllipse(disc);
    } else {
        if (hover_->value() > 0 && !look_.picking) {
            painter.setBrush(kit::withOpacity(palette.buttonFill(), hover_->value()));
            painter.drawEllipse(disc);
        }
        // Tests the animated value, not the state, so the disc can fade out after the hover or the
        // picking has ended. The opacity is clamped because a spring may pass 0 or 1, while the
        // scale above follows it unclamped.
        if (pick > 0) {
            painter.setOpacity(std::clamp(pick, 0.0, 1.0));
            painter.setBrush(accentGradient());
            painter.drawEllipse(disc);
            painter.setOpacity(1);
        }
    }

    const double ring = kit::scaled(this, 1.5);
    // Moved in by half the pen width so that the stroke's outer edge lies on the disc's edge: a
    // ring of 1.5 goes in by 0.75.
    const QRectF ringRect = disc.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    painter.setBrush(Qt::NoBrush);
    if (!look_.isSelected && !accentShown) {
        // The assigned ring lies over today's.
        if (look_.isToday) {
            painter.setPen(QPen(accentColor(), ring));
            painter.drawEllipse(ringRect);
        }
        if (look_.isAssigned) {
            painter.setPen(QPen(palette.ink(), ring));
            painter.drawEllipse(ringRect);
        }
    }

    QColor numberColor = dim;
    if (look_.isSelected)
        numberColor = palette.cardFill();
    else if (accentShown)
        numberColor = Qt::white;
    else if (look_.inMonth)
        numberColor = palette.ink();
    const QFont font = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 11));
    const QFontMetricsF metrics(font);
    const QString number = QString::number(look_.number);
    // The middle of the digits' cap height on the centre.
    const double baseline = centre.y() + metrics.capHeight() / 2;
    painter.setFont(font);
    painter.setPen(numberColor);
    painter.drawText(QPointF(centre.x() - metrics.horizontalAdvance(number) / 2, baseline), number);

    if (look_.marker) {
        QColor dot = dim;
        // Open tasks get the strong colour, which on the selected day's ink disc has to be the
        // card's fill to show; finished ones keep the dim colour.
        if (*look_.marker == Marker::pending)
            dot = look_.isSelected ? palette.cardFill() : palette.ink();
        const double diameter = kit::scaled(this, 4);
        const QPointF dotCentre(centre.x(), centre.y() + kit::scaled(this, 9.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        painter.drawEllipse(dotCentre, diameter / 2, diameter / 2);
    }
}

} // namespace pellorin
