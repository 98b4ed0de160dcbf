/*
 * Swaps control characters in a string for visible ones, one UTF-16 unit for one, so length and
 * positions stay the same. The two public functions share one template and differ only in the test
 * they pass it.
 */
#include "base/VisibleText.h"

#include <algorithm>

namespace pellorin {

namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;
constexpr char16_t kReplacement = 0xFFFD;

bool isControl(QChar c)
{
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool isLineControl(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r';
}

QChar placeholder(QChar c)
{
    // A line feed, 0x0A, becomes 0x2400 + 0x0A = 0x240A; a C1 code such as 0x85 falls through to
    // U+FFFD.
    const char16_t code = c.unicode();
    if (code < 0x20)
        return QChar(char16_t(kControlPictures + code));
    if (code == 0x7F)
        return QChar(kDeletePicture);
    return QChar(kReplacement);
}

template <typename Hidden>
QString withPlaceholders(const QString& text, Hidden hidden)
{
    // Most texts hold none: returned as they are, sharing their characters.
    const auto first = std::find_if(text.cbegin(), text.cend(), hidden);
    if (first == text.cend())
        return text;
    // Shares its characters with text until the first write detaches it, so the caller's string
    // stays untouched.
    QString shown = text;
    for (qsizetype i = first - text.cbegin(); i < shown.size(); ++i) {
        if (hidden(shown[i]))
            shown[i] = placeholder(shown[i]);
    }
    return shown;
}

} // namespace

QString visibleText(const QString& text)
{
    return withPlaceholders(text, [](QChar c) { return isControl(c) && !isLineControl(c); });
}

QString visibleLine(const QString& text)
{
    return withPlaceholders(text, isControl);
}

} // namespace pellorin
