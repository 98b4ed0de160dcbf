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

// The most of a calendar text (an event's title or place, a calendar's name) any view lays
// out: more than two lines of the widest view can hold at any size.
constexpr qsizetype kCalendarShownCharacters = 1000;

// The start of `text` a view can show: at most kCalendarShownCharacters UTF-16 code units,
// never splitting a surrogate pair, its control characters shown as placeholders
// (visibleText). The views cut every text from a calendar file with it before laying it out,
// so a title of a megabyte costs what a long line does.
QString calendarShownText(const QString& text);

// `text` broken into at most `maxLines` lines of `width`, the last one cut at its end.
QStringList calendarTextLines(const QString& text, const QFont& font, double width, int maxLines);

// One line in `rect`, left and vertically centred: the font shrinks down to `minimumScale`
// of its size to fit, and the text is cut at its end past that.
void drawShrinkingLine(QPainter& painter, const QRectF& rect, const QString& text, QFont font, const QColor& color,
                       double minimumScale);

} // namespace pellorin
