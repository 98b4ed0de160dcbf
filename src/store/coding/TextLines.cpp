/*
 * Cuts text into lines and strips its ends, with two character tests shared between the jobs so
 * that both agree on what a newline is. splitLines hands back views into the caller's text, while
 * the trimming functions run one template and return strings of their own.
 */
#include "store/coding/TextLines.h"

namespace pellorin {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isHorizontalBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

std::vector<QStringView> splitLines(QStringView text, int maxSplits, bool omitEmpty)
{
    std::vector<QStringView> pieces;
    // A dropped empty piece does not count as a split.
    const auto keep = [&](qsizetype from, qsizetype to) {
        if (to == from && omitEmpty)
            return false;
        pieces.push_back(text.sliced(from, to - from));
        return true;
    };
    qsizetype start = 0;
    int splits = 0;
    for (qsizetype at = 0; at < text.size() && splits < maxSplits; ++at) {
        if (!isLineBreak(text[at]))
            continue;
        // With maxSplits 1 and omitEmpty, "a\n\nb" gives "a" and then "\nb": the loop stops after
        // the first kept piece, so the rest keeps its leading newline.
        if (keep(start, at))
            ++splits;
        if (text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n')
            ++at;
        start = at + 1;
    }
    keep(start, text.size());
    return pieces;
}

namespace {

template <class Test>
QString trimmed(QStringView text, Test drops)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && drops(text[from]))
        ++from;
    // The bound stops at `from`, so text made up only of dropped characters gives an empty string.
    while (to > from && drops(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toString();
}

} // namespace

QString trimmedWhitespaceAndNewlines(QStringView text)
{
    return trimmed(text, [](QChar c) { return isHorizontalBlank(c) || isLineBreak(c); });
}

QString trimmedBlanks(QStringView text)
{
    return trimmed(text, isHorizontalBlank);
}

} // namespace pellorin
