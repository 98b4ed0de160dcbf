/*
 * Paints one fact as a row card of fixed height, drawing the title and the value by hand into the
 * same padded rectangle, one aligned to its left edge and the other to its right.
 */
#include "features/status/BatteryFactRow.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/status/StatusTones.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutKit.h"

#include <QPainter>

namespace pellorin {

namespace {

constexpr double kBatteryFactRowHeight = 40;
constexpr double kBatteryFactRowPadding = 12;
constexpr double kBatteryFactRowTitleSize = 13;
constexpr double kBatteryFactRowValueSize = 12;

} // namespace

BatteryFactRow::BatteryFactRow(const QString& title, const QString& value, QWidget* parent)
    : FlyoutRowCard(parent)
    , title_(title)
    , value_(value)
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// BatteryDetails::refresh() calls this on each change of the monitor or the store, so an equal
// value returns early and costs no repaint. The size hint does not depend on the text, so a
// repaint is enough for a new value.
void BatteryFactRow::setValue(const QString& value)
{
    if (value_ == value)
        return;
    value_ = value;
    update();
}

void BatteryFactRow::setTint(std::optional<QColor> tint)
{
    // An empty tint puts the value back to the secondary tone at the next paint.
    tint_ = std::move(tint);
    update();
}

QSize BatteryFactRow::sizeHint() const
{
    return {200, wholePixels(kit::scaled(this, kBatteryFactRowHeight))};
}

QSize BatteryFactRow::minimumSizeHint() const
{
    // The width may shrink to nothing, the height may not.
    return {0, sizeHint().height()};
}

bool BatteryFactRow::event(QEvent* event)
{
    // The row's height is scaled, so a new flyout size needs a new layout, not just a repaint.
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void BatteryFactRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const DockPalette palette = kit::palette(this);
    const double padding = kit::scaled(this, kBatteryFactRowPadding);
    const QRectF area = QRectF(rect()).adjusted(padding, 0, -padding, 0);
    painter.setFont(kit::systemFont(kit::scaled(this, kBatteryFactRowTitleSize)));
    painter.setPen(palette.ink());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, title_);
    painter.setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kBatteryFactRowValueSize)));
    painter.setPen(tint_.value_or(StatusTones::secondary(palette)));
    painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, value_);
}

} // namespace pellorin
