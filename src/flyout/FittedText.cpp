#include "flyout/FittedText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <optional>

namespace pellorin::kit {

namespace {

QFont scaledFont(QFont font, double scale)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

// The text broken between words into lines no wider than `width`, or none when a word does not
// fit or it takes more than `maxLines` lines. `anywhere` breaks inside words too, and past
// `maxLines` cuts the last line with "…".
std::optional<QStringList> layOut(const QString& text, const QFont& font, double width, int maxLines, bool anywhere)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    bool fits = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (anywhere && lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart()).simplified();
            lines.append(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        if (lines.size() == maxLines || line.naturalTextWidth() > width) {
            fits = false;
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    if (!fits)
        return std::nullopt;
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

} // namespace

FittedText fitWholeText(const QString& text, const QFont& font, double width, int maxLines, double minimumScale)
{
    maxLines = std::max(1, maxLines);
    // Sizes are rounded when fonts are matched: step down until the text fits.
    for (double scale = 1;; scale = std::max(minimumScale, scale - 0.02)) {
        const QFont candidate = scaledFont(font, scale);
        if (const auto lines = layOut(text, candidate, width, maxLines, false))
            return {candidate, *lines};
        if (scale <= minimumScale)
            break;
    }
    const QFont least = scaledFont(font, minimumScale);
    if (const auto lines = layOut(text, least, width, maxLines + 1, false))
        return {least, *lines};
    return {least, layOut(text, least, width, maxLines + 1, true).value_or(QStringList{QString()})};
}

} // namespace pellorin::kit
