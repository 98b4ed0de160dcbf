#pragma once

#include <QFont>
#include <QStringList>

namespace pellorin::kit {

// A fixed text of the program laid out in a width, and the font it takes there.
struct FittedText {
    QFont font;
    QStringList lines;
};

// Lays a fixed text of the program out whole in `width`, measured with the font itself: in at
// most `maxLines` lines broken between words at the font's size; else at the largest size down
// to `minimumScale` of it at which it does; else at that least size in one more line. Only a
// text that fits none of these (a word wider than the width) is cut, its last line ending in
// "…". Never returns more than `maxLines` + 1 lines, nor fewer than one.
FittedText fitWholeText(const QString& text, const QFont& font, double width, int maxLines,
                        double minimumScale = 0.7);

} // namespace pellorin::kit
