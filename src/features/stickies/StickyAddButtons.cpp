/*
 * Draws and animates the two buttons that offer a new sticky: a large dashed sheet and a small
 * filled button. In both, enter and leave events go through setHovered, which sends hover_ towards
 * 1 or 0, and the paint code reads that value through small getters to mix colours and opacities
 * and, for the sheet, a scale. Sizes are read from the flyout size on each call, so nothing here
 * caches one. The classes draw and report clicks; what a click does is up to whoever connects to
 * clicked().
 */
#include "features/stickies/StickyAddButtons.h"

#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "features/stickies/StickySizes.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// A hover's progress as a share of the way between two colours or opacities: a spring that
// swings past its target deepens nothing past the hovered look.
double hoveredShare(const AnimatedValue* hover)
{
    // The lower bound counts too: on the way back to rest a spring can dip below 0, and -0.02
    // would otherwise put the fill under its resting opacity of 0.3.
    return std::clamp(hover->value(), 0.0, 1.0);
}

} // namespace

StickyEmptySheet::StickyEmptySheet(QWidget* parent) : QAbstractButton(parent), hover_(new AnimatedValue(this, 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("New sticky"));
    setAccessibleName(tr("New sticky"));
}

QRectF StickyEmptySheet::sheetRect() const
{
    const StickySizes sizes(kit::flyoutSize(this));
    return {QPointF(overhang(), overhang()), QSizeF(sizes.sheetWidth(), sizes.sheetHeight())};
}

QSize StickyEmptySheet::sizeHint() const
{
    const StickySizes sizes(kit::flyoutSize(this));
    // The overhang counts on both sides, so at 3 a side the widget is 6 wider and 6 higher than
    // the sheet, before wholePixels.
    return wholePixels(sizes.sheetWidth() + 2 * overhang(), sizes.sheetHeight() + 2 * overhang());
}

bool StickyEmptySheet::hitButton(const QPoint& pos) const
{
    // A press in the margin around the sheet is no click; the margin is only room to grow.
    return sheetRect().contains(pos);
}

bool StickyEmptySheet::event(QEvent* event)
{
    // The size hint depends on the flyout size, so the layout has to ask for it again after such a
    // change.
    if (kit::environmentChanged(event))
        updateGeometry();
    return QAbstractButton::event(event);
}

void StickyEmptySheet::setHovered(bool hovered)
{
    // A repeated state must not start the animation again from where it stands.
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1 : 0, springDurationMs(0.3, 0.8), springCurve(0.3, 0.8));
}

void StickyEmptySheet::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void StickyEmptySheet::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

double StickyEmptySheet::currentScale() const
{
    // Not clamped, unlike the colours: the spring's overshoot shows as movement, so 1.05 gives
    // 1.0105. Half of the growth falls on each side, so 1 % of a sheet 200 wide needs 1 of the 3
    // that overhang() leaves.
    return 1 + 0.01 * hover_->value();
}

double StickyEmptySheet::fillOpacity() const
{
    // Halfway through the hover this gives 0.3 + 0.35 = 0.65.
    return 0.3 + 0.7 * hoveredShare(hover_);
}

QColor StickyEmptySheet::dashColour() const
{
    const DockPalette palette = kit::palette(this);
    return kit::mix(palette.controlStroke(), palette.controlStrokeHovered(), hoveredShare(hover_));
}

double StickyEmptySheet::plusOpacity() const
{
    return 0.4 + 0.45 * hoveredShare(hover_);
}

void StickyEmptySheet::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const StickySizes sizes(kit::flyoutSize(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = sheetRect();
    const double grow = currentScale();
    // The painter applies these to a point in reverse order: the centre goes to the origin, is
    // scaled there and goes back. A bare scale would grow the sheet away from the widget's top
    // left corner instead. The plus and the label below are painted under the same transform and
    // grow along.
    painter.translate(sheet.center());
    painter.scale(grow, grow);
    painter.translate(-sheet.center());
    painter.fillPath(continuousRoundedRect(sheet, sizes.cornerRadius),
                     kit::withOpacity(palette.rowFill(), fillOpacity()));
    QPen dashes(dashColour(), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    dashes.setMiterLimit(10);
    // Qt counts dash lengths in pen widths, so dividing by 1.5 gives dashes of 6 and gaps of 5.
    // The flat cap keeps them so; a square or round cap would lengthen each dash by the pen's
    // width.
    dashes.setDashPattern({6 / 1.5, 5 / 1.5});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    // The inset is half the pen's 1.5, so the stroke's outer edge meets the edge of the fill and
    // does not reach past it.
    painter.drawPath(continuousRoundedRectInset(sheet, sizes.cornerRadius, 0.75));

    const QFont label = kit::systemFont(sizes.labelSize);
    const QFontMetricsF metrics(label);
    // The plus, the gap and one line of text are centred as one block: with 20, 6 and 14 the total
    // is 40, and the plus starts 20 above the centre.
    const double total = sizes.emptySymbol + sizes.smallSpacing + metrics.height();
    const double top = sheet.center().y() - total / 2;
    const QRectF plus(sheet.center().x() - sizes.emptySymbol / 2, top, sizes.emptySymbol, sizes.emptySymbol);
    const QPixmap symbol = symbolPixmap(QStringLiteral("plus"), plus.size(),
                                        kit::withOpacity(palette.ink(), plusOpacity()), devicePixelRatioF(),
                                        SymbolWeight::bold);
    // The source rectangle is in the pixmap's own pixels, which may outnumber those of the target
    // on a dense screen; naming all of it fits the full symbol into the target at any ratio.
    painter.drawPixmap(plus, symbol, QRectF(symbol.rect()));
    painter.setFont(label);
    painter.setPen(kit::secondaryInk(palette));
    painter.drawText(QRectF(sheet.left(), plus.bottom() + sizes.smallSpacing, sheet.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, tr("New sticky"));
}

StickyNewButton::StickyNewButton(QWidget* parent) : QAbstractButton(parent), hover_(new AnimatedValue(this, 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("New sticky"));
    setAccessibleName(tr("New sticky"));
    logPlacement(this, QStringLiteral("stickies new"));
}

QSize StickyNewButton::sizeHint() const
{
    const StickySizes sizes(kit::flyoutSize(this));
    return wholePixels(sizes.newWidth, sizes.newHeight);
}

bool StickyNewButton::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QAbstractButton::event(event);
}

void StickyNewButton::setHovered(bool hovered)
{
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1 : 0, 150, easeOutCurve());
}

void StickyNewButton::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void StickyNewButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

QColor StickyNewButton::fillColour() const
{
    const DockPalette palette = kit::palette(this);
    const QColor hovered = palette.isDark() ? kit::withOpacity(Qt::white, 0.14) : kit::lightInk(0.08);
    return kit::mix(palette.buttonFill(), hovered, hoveredShare(hover_));
}

QColor StickyNewButton::inkColour() const
{
    const DockPalette palette = kit::palette(this);
    const QColor rest =
        palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.68, 0.74)) : kit::lightInk(0.66);
    return kit::mix(rest, palette.ink(), hoveredShare(hover_));
}

void StickyNewButton::paintEvent(QPaintEvent*)
{
    const StickySizes sizes(kit::flyoutSize(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF button(QPointF(0, 0), QSizeF(sizes.newWidth, sizes.newHeight));
    painter.fillPath(continuousRoundedRect(button, sizes.cornerRadius), fillColour());

    // Read once for both the plus and the word, so that they share one shade in each frame.
    const QColor colour = inkColour();
    const QFont word = kit::systemFont(sizes.labelSize, QFont::DemiBold);
    const QFontMetricsF metrics(word);
    const QString label = tr("New");
    // Centred as one row: with 10, 4 and 26 it is 40 wide and starts 20 left of the centre.
    const double total = sizes.newSymbol + sizes.badgeInset + metrics.horizontalAdvance(label);
    const double left = button.center().x() - total / 2;
    const QRectF plus(left, button.center().y() - sizes.newSymbol / 2, sizes.newSymbol, sizes.newSymbol);
    const QPixmap symbol = symbolPixmap(QStringLiteral("plus"), plus.size(), colour, devicePixelRatioF(), SymbolWeight::bold);
    painter.drawPixmap(plus, symbol, QRectF(symbol.rect()));
    painter.setFont(word);
    painter.setPen(colour);
    // As wide as the whole button, the rectangle runs past the right edge; with left alignment
    // only its start counts.
    painter.drawText(QRectF(plus.right() + sizes.badgeInset, button.top(), button.width(), button.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace pellorin
