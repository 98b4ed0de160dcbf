#pragma once

#include "features/stickies/model/StickyNote.h"
#include "features/stickies/model/StickyStyle.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace pellorin {

// What a sticky's text and runs look like in the editor's QTextDocument, and back.
//
// Document positions are the model's UTF-16 offsets: a model line feed is the block separator
// between two blocks, which carries a format of its own (the char format of the block after
// it), so a run across a line break stays one run.
namespace StickyRichText {

// The one format the editor writes for a style: the system font's family, bold or normal
// weight, italic, single underline or none. The ink and the size are not in it: the view's
// palette and the document's font carry them, so a new paper or size changes no character and
// leaves the undo steps as they are.
QTextCharFormat format(const StickyStyle& style);
// The font of a sticky's document: the system font's family at `size` logical pixels.
QFont font(double size);
// The three traits a format shows: bold from DemiBold up, italic, any underline.
StickyStyle style(const QTextCharFormat& format);

// The eight formats of format(), one per combination of traits. Made where the system font can
// be read (the main thread) and handed to a worker that builds a document.
class Formats {
public:
    Formats();
    const QTextCharFormat& operator[](const StickyStyle& style) const;

private:
    std::array<QTextCharFormat, 8> formats_;
};

// Replaces the document's contents with `text`, all plain, then every run's stretch in its
// style, in one edit block (one undo step). Runs of length zero or less are skipped; runs past
// the text are cut at its end.
void render(QTextDocument& document, const QString& text, const QList<StickyRun>& runs);

// A new document holding what render() would, in `font` without a margin and with no undo
// steps, built on any thread from formats made beforehand. Null when `cancelled` turns true
// on the way.
std::unique_ptr<QTextDocument> build(const QString& text, const QList<StickyRun>& runs, const QFont& font,
                                     const Formats& formats, const std::atomic_bool& cancelled);

// The runs of the stretch [from, from + length) of the text, laid end to end from `from`; none
// when nothing in it is styled.
QList<StickyRun> runsWithin(const QString& text, const QList<StickyRun>& runs, qsizetype from,
                            qsizetype length);

// The document's text with its block separators as line feeds; every other character, the
// no-break space included, as it stands.
QString text(const QTextDocument& document);

// The runs of the document's styling: one for each stretch of equal traits, covering the whole
// text; none when nothing is bold, italic or underlined.
QList<StickyRun> runs(const QTextDocument& document);

// Whether the document holds exactly `text` in the formats render() would give it, checked
// without building another document.
bool matches(const QTextDocument& document, const QString& text, const QList<StickyRun>& runs);

// The style of the cursor's selection: each trait set only when every character in it has it;
// all off for an empty selection (the caller reads the typing format then).
StickyStyle selectionStyle(const QTextCursor& cursor);

// One stretch of the document: a fragment, or the separator between two blocks.
struct Stretch {
    int position = 0;
    int length = 0;
    QTextCharFormat format;
};
// The stretches that meet [from, to), in order, cut to that range.
std::vector<Stretch> stretches(const QTextDocument& document, int from, int to);

// Inserts at the cursor the text and traits of `source` (another document, say from pasted
// rich text) in the editor's own formats: objects (images and the like) and frame marks are
// left out, so only text and the three traits come in.
void insertReduced(QTextCursor& cursor, const QTextDocument& source);
// The same for plain text, in `style`; object replacement characters are left out.
void insertPlain(QTextCursor& cursor, const QString& text, const QTextCharFormat& format);

// The text of the stretch [from, to) of the document, block separators as line feeds.
QString textWithin(const QTextDocument& document, int from, int to);

// The runs of the document's styling over [from, to), laid end to end from `from`, equal
// neighbours joined; plain stretches included.
QList<StickyRun> runsWithin(const QTextDocument& document, int from, int to);

// The runs of a text of `length` code units (`runs` in canonical form) after its stretch
// [position, position + removed) was replaced by one styled as `inserted` (runs laid end to end
// over the new stretch), in canonical form. Costs one walk over the runs.
QList<StickyRun> spliced(const QList<StickyRun>& runs, qsizetype length, qsizetype position, qsizetype removed,
                         const QList<StickyRun>& inserted);

// The runs written in canonical form: lengths summing to the text's length, no two equal
// neighbours, none at all when nothing is styled. Runs in that form already come back shared.
QList<StickyRun> canonical(const QString& text, const QList<StickyRun>& runs);

} // namespace StickyRichText

} // namespace pellorin
