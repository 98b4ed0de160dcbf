#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace pellorin {

// The spring a changing figure of the calendar's views (the card's and the flyout's lead-in,
// the day counts) rolls in on, and how far it travels as a share of its line's height.
constexpr double kCalendarFigureResponse = 0.45;
constexpr double kCalendarFigureDamping = 0.85;
constexpr double kCalendarFigureTravel = 0.5;

// `text` broken into at most `maxLines` lines of `width`, the last one cut at its end.
QStringList calendarTextLines(const QString& text, const QFont& font, double width, int maxLines);

// One line in `rect`, left and vertically centred: the font shrinks down to `minimumScale`
// of its size to fit, and the text is cut at its end past that.
void drawShrinkingLine(QPainter& painter, const QRectF& rect, const QString& text, QFont font, const QColor& color,
                       double minimumScale);

} // namespace pellorin
