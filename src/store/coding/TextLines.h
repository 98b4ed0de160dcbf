#pragma once

#include <QString>
#include <QStringView>

#include <limits>
#include <vector>

namespace pellorin {

// Cuts `text` at every newline character (line feed, vertical tab, form feed, carriage
// return, a carriage return followed by a line feed taken as one, U+0085, U+2028 and U+2029)
// into at most maxSplits + 1 pieces, in order; the last piece keeps the rest of the text (a
// dropped empty piece is no split).
// With omitEmpty the empty pieces (between two newlines, before the first or after the last)
// are dropped: an empty text then gives none. The pieces view `text`, which must outlive them.
std::vector<QStringView> splitLines(QStringView text, int maxSplits = std::numeric_limits<int>::max(),
                                    bool omitEmpty = true);

// Whether `c` is a newline character of splitLines.
bool isLineBreak(QChar c);
// Whether `c` is a horizontal blank: a space separator (category Zs) or the tab.
bool isHorizontalBlank(QChar c);

// `text` without white space and newlines at either end: the horizontal blanks and every
// newline character of splitLines.
QString trimmedWhitespaceAndNewlines(QStringView text);
// `text` without horizontal blanks at either end; newlines stay.
QString trimmedBlanks(QStringView text);

} // namespace pellorin
