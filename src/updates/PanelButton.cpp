/*
 * Draws a capsule button and limits clicks to the same shape. Entering and leaving drive one
 * animated hover value, which paintEvent reads to set the strength of a wash over the fill.
 * Measuring and drawing both take their font from titleFont, so the size hint fits the text as
 * painted.
 */
#include "updates/PanelButton.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QPainter>
#include <QPainterPath>

namespace pellorin {

PanelButton::PanelButton(const QString& title, bool prominent, int height, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent), height_(height), hover_(new AnimatedValue(this, 0))
{
    setText(title);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    new CursorArea(this, Qt::PointingHandCursor);
}

QFont PanelButton::titleFont() const
{
    return kit::systemFont(13, prominent_ ? QFont::DemiBold : QFont::Normal);
}

QSize PanelButton::sizeHint() const
{
    // The extra height leaves half of it on each side of the centred title, clear of the round
    // ends: 14 a side at a height of 28.
    const QFontMetricsF metrics(titleFont());
    return {wholePixels(metrics.horizontalAdvance(text())) + height_, height_};
}

QSize PanelButton::minimumSizeHint() const
{
    return {height_, height_};
}

bool PanelButton::hitButton(const QPoint& pos) const
{
    // Must stay the same shape as the capsule in paintEvent, or clicks would land where nothing is
    // drawn.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return capsule.contains(pos);
}

void PanelButton::enterEvent(QEnterEvent* event)
{
    hover_->animateTo(1, 120, QEasingCurve::OutCubic);
    QAbstractButton::enterEvent(event);
}

void PanelButton::leaveEvent(QEvent* event)
{
    hover_->animateTo(0, 120, QEasingCurve::OutCubic);
    QAbstractButton::leaveEvent(event);
}

void PanelButton::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    if (prominent_)
        painter.fillPath(capsule, accentGradient());
    else
        painter.fillPath(capsule, palette.buttonFill());
    // Hovered: a light wash over the fill; pressed: a little deeper.
    const double wash = hover_->value() * (isDown() ? 0.22 : 0.12);
    // Pressing deepens the wash only in proportion to the hover: fully hovered it is 0.12, or 0.22
    // while held down.
    if (wash > 0) {
        const QColor over = prominent_ || palette.isDark() ? QColor(255, 255, 255) : DockPalette::lightInkColor();
        // On a light look the plain button is darkened instead, at half strength: 0.06 hovered and
        // 0.11 pressed.
        painter.fillPath(capsule, kit::withOpacity(over, palette.isDark() || prominent_ ? wash : wash / 2));
    }
    painter.setFont(titleFont());
    painter.setPen(prominent_ ? QColor(255, 255, 255) : palette.ink());
    painter.drawText(bounds, Qt::AlignCenter, text());
}

} // namespace pellorin
