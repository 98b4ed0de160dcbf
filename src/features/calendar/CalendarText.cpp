/*
 * Fits calendar texts into limited space: cut to a bounded length, wrapped into a few lines, or
 * drawn on one line in a shrinking font. Both layout functions first pass their text through
 * calendarShownText(), so a huge text costs no more to measure than its start.
 */
#include "features/calendar/CalendarText.h"

#include "base/VisibleText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace pellorin {

QString calendarShownText(const QString& text)
{
    if (text.size() <= kCalendarShownCharacters)
        return visibleText(text);
    // A surrogate pair straddling the limit is left out whole, since half a pair is no valid
    // character.
    qsizetype end = kCalendarShownCharacters;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return visibleText(text.first(end));
}

QStringList calendarTextLines(const QString& whole, const QFont& font, double width, int maxLines)
{
    const QString text = calendarShownText(whole);
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, elided to the width; simplified()
        // turns its line breaks into spaces.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines.append(QFontMetricsF(font).elidedText(rest.simplified(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

void drawShrinkingLine(QPainter& painter, const QRectF& rect, const QString& whole, QFont font, const QColor& color,
                       double minimumScale)
{
    const QString text = calendarShownText(whole);
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > rect.width() && natural > 0 && font.pointSizeF() > 0) {
        // Sizes are rounded when fonts are matched: step down until the text fits.
        const double base = font.pointSizeF();
        // For a width of 80 and a natural width of 100 the scale starts at 0.8, then tries 0.78
        // and so on down to minimumScale; what is still too wide there is elided below.
        for (double scale = std::max(minimumScale, rect.width() / natural);; scale -= 0.02) {
            font.setPointSizeF(base * std::max(scale, minimumScale));
            if (scale <= minimumScale || QFontMetricsF(font).horizontalAdvance(text) <= rect.width())
                break;
        }
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

} // namespace pellorin
