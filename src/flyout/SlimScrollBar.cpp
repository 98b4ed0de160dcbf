/*
 * Computes a scroll thumb's colour from palette and hover, and styles a scroll area's vertical bar
 * through a style sheet.
 */
#include "flyout/SlimScrollBar.h"

#include "dock/DockPalette.h"
#include "flyout/FlyoutKit.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace pellorin::kit {

namespace {

// Pixels: the bar's width and the thumb's inset from its sides.
constexpr int barWidth = 10;
// Applied as the handle's margin, so it also keeps the thumb off the ends of the bar.
constexpr int thumbInset = 2;
constexpr int thumbMinimumLength = 22;

} // namespace

QColor scrollThumbColour(const DockPalette& palette, double hover)
{
    // Opacity runs linearly with hover: at 0.5 it is 0.28 on a dark palette and 0.30 on a light
    // one.
    const double opacity = palette.isDark() ? 0.16 + (0.40 - 0.16) * hover : 0.20 + (0.40 - 0.20) * hover;
    return palette.isDark() ? withOpacity(Qt::white, opacity) : lightInk(opacity);
}

void useSlimScrollBar(QAbstractScrollArea* area, const QColor& thumb)
{
    // Half of the thumb's visible width, (10 - 4) / 2 = 3, which makes its ends half circles.
    const int radius = (barWidth - 2 * thumbInset) / 2;
    // Replaces the bar's whole style sheet, so repeated calls do not pile up. HexArgb carries the
    // thumb's opacity into the sheet.
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; border: none; width: %1px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: %4px;"
                       " margin: %5px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none;"
                       " background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(barWidth)
            .arg(thumb.name(QColor::HexArgb))
            .arg(radius)
            .arg(thumbMinimumLength)
            .arg(thumbInset));
}

} // namespace pellorin::kit
