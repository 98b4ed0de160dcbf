#include "features/stickies/StickyAddButtons.h"

#include "dock/ContinuousShape.h"
#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "features/stickies/StickySizes.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"

#include <QPainter>

#include <cmath>

namespace pellorin {

StickyEmptySheet::StickyEmptySheet(QWidget* parent) : QAbstractButton(parent)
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
    return wholePixels(sizes.sheetWidth() + 2 * overhang(), sizes.sheetHeight() + 2 * overhang());
}

bool StickyEmptySheet::hitButton(const QPoint& pos) const
{
    return sheetRect().contains(pos);
}

bool StickyEmptySheet::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QAbstractButton::event(event);
}

void StickyEmptySheet::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StickyEmptySheet::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void StickyEmptySheet::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const StickySizes sizes(kit::flyoutSize(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet = sheetRect();
    const double grow = hovered_ ? 1.01 : 1.0;
    painter.translate(sheet.center());
    painter.scale(grow, grow);
    painter.translate(-sheet.center());
    painter.fillPath(continuousRoundedRect(sheet, sizes.cornerRadius),
                     kit::withOpacity(palette.rowFill(), hovered_ ? 1.0 : 0.3));
    QPen dashes(hovered_ ? palette.controlStrokeHovered() : palette.controlStroke(), 1.5, Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
    dashes.setMiterLimit(10);
    dashes.setDashPattern({6 / 1.5, 5 / 1.5});
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectInset(sheet, sizes.cornerRadius, 0.75));

    const QFont label = kit::systemFont(sizes.labelSize);
    const QFontMetricsF metrics(label);
    const double total = sizes.emptySymbol + sizes.smallSpacing + metrics.height();
    const double top = sheet.center().y() - total / 2;
    const QRectF plus(sheet.center().x() - sizes.emptySymbol / 2, top, sizes.emptySymbol, sizes.emptySymbol);
    const QPixmap symbol = symbolPixmap(QStringLiteral("plus"), plus.size(),
                                        kit::withOpacity(palette.ink(), hovered_ ? 0.85 : 0.4), devicePixelRatioF(),
                                        SymbolWeight::bold);
    painter.drawPixmap(plus, symbol, QRectF(symbol.rect()));
    painter.setFont(label);
    painter.setPen(kit::secondaryInk(palette));
    painter.drawText(QRectF(sheet.left(), plus.bottom() + sizes.smallSpacing, sheet.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, tr("New sticky"));
}

StickyNewButton::StickyNewButton(QWidget* parent) : QAbstractButton(parent)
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

void StickyNewButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void StickyNewButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void StickyNewButton::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const StickySizes sizes(kit::flyoutSize(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF button(QPointF(0, 0), QSizeF(sizes.newWidth, sizes.newHeight));
    QColor fill = palette.buttonFill();
    if (hovered_)
        fill = palette.isDark() ? kit::withOpacity(Qt::white, 0.14) : kit::lightInk(0.08);
    painter.fillPath(continuousRoundedRect(button, sizes.cornerRadius), fill);

    const QColor colour = hovered_ ? palette.ink()
                                   : (palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.68, 0.74))
                                                       : kit::lightInk(0.66));
    const QFont word = kit::systemFont(sizes.labelSize, QFont::DemiBold);
    const QFontMetricsF metrics(word);
    const QString label = tr("New");
    const double total = sizes.newSymbol + sizes.badgeInset + metrics.horizontalAdvance(label);
    const double left = button.center().x() - total / 2;
    const QRectF plus(left, button.center().y() - sizes.newSymbol / 2, sizes.newSymbol, sizes.newSymbol);
    const QPixmap symbol = symbolPixmap(QStringLiteral("plus"), plus.size(), colour, devicePixelRatioF(), SymbolWeight::bold);
    painter.drawPixmap(plus, symbol, QRectF(symbol.rect()));
    painter.setFont(word);
    painter.setPen(colour);
    painter.drawText(QRectF(plus.right() + sizes.badgeInset, button.top(), button.width(), button.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
}

} // namespace pellorin
