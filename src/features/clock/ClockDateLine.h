#pragma once

#include "dock/DockPalette.h"
#include "store/coding/Date.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QTimeZone>

class QPainter;

namespace pellorin {

// The short date under the digital and analog clocks' figures: one centred line in the system
// font at 22 points times the card scale, shrinking to 0.7 of that to fit.
namespace ClockDateLine {

// The short date of `date` in the time zone and locale.
QString text(Date date, const QTimeZone& zone, const QString& locale);
QFont font(double scale);
double height(double scale);
// Draws `text` centred in a line `width` wide whose top is at `top`, from `left`.
void paint(QPainter& painter, const QString& text, double left, double top, double width, double scale,
           const DockPalette& palette);

} // namespace ClockDateLine

} // namespace pellorin
