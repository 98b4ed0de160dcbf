#pragma once

#include "features/stickies/model/StickyNote.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

class QTextDocument;

namespace pellorin {

// A sticky's text cut into stretches, each with the font it is drawn in (underline included).
struct StyledText {
    struct Span {
        qsizetype start = 0;
        qsizetype length = 0;
        QFont font;
    };

    QString text;
    std::vector<Span> spans;

    // Puts the text into `document` in these fonts and `ink`, replacing what it held.
    void writeTo(QTextDocument& document, const QColor& ink) const;

    // The start of the text: its first `paragraphs` paragraphs and at most `characters`
    // characters, in the same fonts. What a view showing a few lines lays out, however long
    // the whole text.
    StyledText opening(int paragraphs, qsizetype characters) const;
};

// More characters than a few lines of a card or tile can hold at any of their sizes.
constexpr qsizetype kOpeningCharacters = 4096;

namespace StickyText {

// The same cut on a sticky itself: its text up to where the opening ends, and its runs up to
// there. Cutting before styling keeps a sticky of many runs as cheap as a short one.
StickyNote opening(const StickyNote& sticky, int paragraphs, qsizetype characters);

// The text for list rows: each run's stretch in `base`, or in the system font of 10 in bold
// when the run is bold; italic and underlined as the run is; the rest of the text in `base`.
StyledText attributed(const StickyNote& sticky, const QFont& base);
// A tile's preview: the above on the system font of 10 in medium weight, or "Empty" in that
// font when the text is empty.
StyledText preview(const StickyNote& sticky);
// The dock card's text: the system font of 24 times the dock scale `scale`, bold, italic and
// underlined by the runs.
StyledText card(const StickyNote& sticky, double scale);

} // namespace StickyText

} // namespace pellorin
