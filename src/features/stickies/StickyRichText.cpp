/*
 * Converts between a sticky's plain text with its list of styled runs and a QTextDocument, and
 * edits such run lists without a document. Most reading goes through forEachStretch(), whose
 * stretches style() reduces to bold, italic and underline; rendering goes through renderWith() and
 * eight ready formats. Positions in the text and in the document agree because a newline and a
 * block separator take one place alike. The functions that return runs for a whole text give an
 * empty list when nothing in it is styled.
 */
#include "features/stickies/StickyRichText.h"

#include "dock/DockTypeface.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>

namespace pellorin::StickyRichText {

namespace {

// Calls visit(position, length, format) for every stretch of the document in order: the
// fragments of each block, then the separator before the next block with the format it holds
// (the char format of the block after it).
template <class Visit>
void forEachStretch(const QTextDocument& document, Visit visit, int from = 0)
{
    // Starts at the block holding `from`, so the first stretches may lie before it and visitors
    // have to clip or skip them. A visitor returning false ends the walk.
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && !visit(fragment.position(), fragment.length(), fragment.charFormat()))
                return;
        }
        const QTextBlock next = block.next();
        // A block's length counts its separator: "abc" at 0 has length 4, which puts the separator
        // at 3. The last block's own separator is not visited, as it is no part of the text.
        if (next.isValid() && !visit(block.position() + block.length() - 1, 1, next.charFormat()))
            return;
    }
}

// Packs the style into 0 to 7, bold and underline giving 1 + 4 = 5. The Formats constructor
// unpacks the same bits, so both must agree on them.
int styleSlot(const StickyStyle& style)
{
    return (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0);
}

} // namespace

QTextCharFormat format(const StickyStyle& style)
{
    // The off states are set outright as well. matches() compares whole formats, where a property
    // that is missing differs from one set to its plain value.
    QTextCharFormat result;
    result.setFontFamilies(QStringList{QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    result.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(style.italic);
    result.setUnderlineStyle(style.underline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    return result;
}

QFont font(double size)
{
    QFont result = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    result.setPointSizeF(fontPointSize(size));
    return result;
}

StickyStyle style(const QTextCharFormat& format)
{
    StickyStyle result;
    // A format without a weight counts as not bold, and any weight from DemiBold up counts as
    // bold.
    result.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold;
    result.italic = format.fontItalic();
    result.underline = format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline;
    return result;
}

Formats::Formats()
{
    for (int slot = 0; slot < 8; ++slot)
        formats_[slot] = format(StickyStyle{(slot & 1) != 0, (slot & 2) != 0, (slot & 4) != 0});
}

const QTextCharFormat& Formats::operator[](const StickyStyle& style) const
{
    return formats_[styleSlot(style)];
}

namespace {

// render() with its formats given, stopping (true) when `cancelled` turns true.
bool renderWith(QTextDocument& document, const QString& text, const QList<StickyRun>& runs,
                const Formats& formats, const std::atomic_bool* cancelled)
{
    StickyNote model;
    model.text = text;
    model.runs = runs;
    QTextCursor cursor(&document);
    // Grouping the edits makes them one undo step and one change for the layout, so every path out
    // of the loop has to reach endEditBlock().
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // With an empty text nothing is inserted, and this format is what the remaining empty block
    // holds.
    cursor.setBlockCharFormat(formats[StickyStyle{}]);
    cursor.insertText(text, formats[StickyStyle{}]);
    std::size_t applied = 0;
    for (const StickySlice& slice : model.slices()) {
        // The flag is looked at once in 1024 slices to keep the loop cheap. Without a flag the
        // counter does not even run.
        if (cancelled != nullptr && ++applied % 1024 == 0 && cancelled->load(std::memory_order_relaxed))
            break;
        const StickyStyle sliceStyle{slice.bold, slice.italic, slice.underline};
        if (sliceStyle.isPlain())
            continue;
        cursor.setPosition(static_cast<int>(slice.start));
        cursor.setPosition(static_cast<int>(slice.start + slice.length), QTextCursor::KeepAnchor);
        cursor.setCharFormat(formats[sliceStyle]);
    }
    cursor.endEditBlock();
    // True means the render was not cancelled. The flag is read again, so a cancel that came after
    // the last check in the loop counts too.
    return cancelled == nullptr || !cancelled->load();
}

} // namespace

void render(QTextDocument& document, const QString& text, const QList<StickyRun>& runs)
{
    renderWith(document, text, runs, Formats(), nullptr);
}

std::unique_ptr<QTextDocument> build(const QString& text, const QList<StickyRun>& runs, const QFont& font,
                                     const Formats& formats, const std::atomic_bool& cancelled)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(font);
    if (!renderWith(*document, text, runs, formats, &cancelled))
        return nullptr;
    // Otherwise the first undo would take the rendered text out again.
    document->clearUndoRedoStacks();
    return document;
}

QList<StickyRun> runsWithin(const QString& text, const QList<StickyRun>& runs, qsizetype from,
                            qsizetype length)
{
    // The runs walked in place, as StickyNote::slices() lays them over the text, and only as
    // far as the stretch: a preview of a long sticky's start reads a few of its many runs.
    const qsizetype size = text.size();
    // With ten characters and one bold run of 4, asking for 5 from position 2 gives {2 bold, 3
    // plain}: the bold run is clipped to 2..4 and the plain tail to 4..7.
    const qsizetype to = std::min(from + length, size);
    QList<StickyRun> result;
    bool styled = false;
    const auto add = [&](qsizetype start, qsizetype end, bool bold, bool italic, bool underline) {
        start = std::max(start, from);
        end = std::min(end, to);
        if (end <= start)
            return;
        styled = styled || bold || italic || underline;
        result.push_back({end - start, bold, italic, underline});
    };
    qsizetype start = 0;
    for (const StickyRun& run : runs) {
        if (start >= to)
            break;
        if (run.length < 1)
            continue;
        const qsizetype end = start + static_cast<qsizetype>(std::min<std::int64_t>(run.length, size - start));
        if (end <= start)
            break;
        add(start, end, run.bold, run.italic, run.underline);
        start = end;
    }
    add(start, size, false, false, false);
    if (!styled)
        result.clear();
    return result;
}

QString text(const QTextDocument& document)
{
    // toRawText() keeps characters such as no-break spaces, which toPlainText() would turn into
    // ordinary spaces. Replacing one separator by one newline leaves the positions unchanged.
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

QList<StickyRun> runs(const QTextDocument& document)
{
    QList<StickyRun> result;
    bool styled = false;
    // Neighbours of equal style are merged, separators included: bold "ab", then a plain line
    // "cd", gives {2 bold, 3 plain} with the separator in the second run.
    forEachStretch(document, [&](int, int length, const QTextCharFormat& format) {
        const StickyStyle traits = style(format);
        styled = styled || !traits.isPlain();
        if (!result.empty()) {
            StickyRun& last = result.back();
            if (last.bold == traits.bold && last.italic == traits.italic && last.underline == traits.underline) {
                last.length += length;
                return true;
            }
        }
        result.push_back({length, traits.bold, traits.italic, traits.underline});
        return true;
    });
    if (!styled)
        result.clear();
    return result;
}

bool matches(const QTextDocument& document, const QString& wanted, const QList<StickyRun>& wantedRuns)
{
    // characterCount() includes the final separator, hence the + 1. It is the cheap test, made
    // before the whole text is copied.
    if (document.characterCount() != wanted.size() + 1 || text(document) != wanted)
        return false;
    StickyNote model;
    model.text = wanted;
    model.runs = wantedRuns;
    const std::vector<StickySlice> slices = model.slices();
    const Formats formats;
    // Both lists cover the text end to end: walk them side by side.
    std::size_t slice = 0;
    qsizetype sliceUsed = 0;
    bool same = true;
    forEachStretch(document, [&](int, int length, const QTextCharFormat& format) {
        // Stretches and slices may end at different places, so the smaller remainder is used up
        // each time: a stretch of 5 over slices of 3 and 2 takes two steps.
        qsizetype left = length;
        while (left > 0) {
            if (slice >= slices.size()) {
                same = false;
                return false;
            }
            const StickySlice& current = slices[slice];
            // Compares the whole format, so a foreign font or colour is a mismatch even where
            // bold, italic and underline agree.
            if (format != formats[StickyStyle{current.bold, current.italic, current.underline}]) {
                same = false;
                return false;
            }
            const qsizetype step = std::min(left, current.length - sliceUsed);
            left -= step;
            sliceUsed += step;
            if (sliceUsed == current.length) {
                ++slice;
                sliceUsed = 0;
            }
        }
        return true;
    });
    return same;
}

StickyStyle selectionStyle(const QTextCursor& cursor)
{
    if (!cursor.hasSelection() || cursor.document() == nullptr)
        return {};
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Begins with everything on and lets the stretches in the selection switch traits off, so a
    // trait survives if the whole selection has it.
    StickyStyle result{true, true, true};
    bool met = false;
    forEachStretch(
        *cursor.document(),
        [&](int position, int length, const QTextCharFormat& format) {
            if (position >= end)
                return false;
            if (position + length <= start)
                return true;
            met = true;
            const StickyStyle traits = style(format);
            result.bold = result.bold && traits.bold;
            result.italic = result.italic && traits.italic;
            result.underline = result.underline && traits.underline;
            return true;
        },
        start);
    // If no stretch was met, the all-on starting value must not get out.
    return met ? result : StickyStyle{};
}

std::vector<Stretch> stretches(const QTextDocument& document, int from, int to)
{
    std::vector<Stretch> result;
    forEachStretch(
        document,
        [&](int position, int length, const QTextCharFormat& format) {
            if (position >= to)
                return false;
            const int start = std::max(position, from);
            const int end = std::min(position + length, to);
            if (end > start)
                result.push_back({start, end - start, format});
            return true;
        },
        from);
    return result;
}

namespace {

// Characters that stand for something other than text in a document.
bool isObjectMark(QChar c)
{
    return c == QChar::ObjectReplacementCharacter || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1
        || c.unicode() == 0xFDEF;
}

QString withoutObjectMarks(QString text)
{
    text.removeIf(isObjectMark);
    return text;
}

} // namespace

void insertReduced(QTextCursor& cursor, const QTextDocument& source)
{
    const Formats formats;
    cursor.beginEditBlock();
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Images are left out whole; other fragments keep their text and are given one of the
            // eight formats, so fonts, colours and links fall away.
            if (!fragment.isValid() || fragment.charFormat().isImageFormat())
                continue;
            const QString piece = withoutObjectMarks(fragment.text());
            if (!piece.isEmpty())
                cursor.insertText(piece, formats[style(fragment.charFormat())]);
        }
        const QTextBlock next = block.next();
        if (next.isValid())
            cursor.insertText(QStringLiteral("\n"), formats[style(next.charFormat())]);
    }
    cursor.endEditBlock();
}

void insertPlain(QTextCursor& cursor, const QString& text, const QTextCharFormat& format)
{
    cursor.insertText(withoutObjectMarks(text), format);
}

QString textWithin(const QTextDocument& document, int from, int to)
{
    QString result;
    if (to <= from)
        return result;
    result.reserve(to - from);
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int start = block.position();
        const QString text = block.text();
        // For blocks "abc" at 0 and "de" at 4, the range 2 to 5 takes "c", the separator at 3 and
        // "d", which makes three characters as asked.
        const int sliceFrom = std::max(from, start) - start;
        const int sliceTo = std::min<int>(to - start, int(text.size()));
        if (sliceTo > sliceFrom)
            result += QStringView(text).sliced(sliceFrom, sliceTo - sliceFrom);
        // The separator after the block, when the stretch reaches it and another block follows.
        const int separator = start + int(text.size());
        if (separator >= from && separator < to && block.next().isValid())
            result += u'\n';
    }
    return result;
}

// An all-plain range keeps its run here instead of giving an empty list, so the lengths add up to
// the range. That matters for `inserted` in spliced(), where an empty list means that nothing was
// added.
QList<StickyRun> runsWithin(const QTextDocument& document, int from, int to)
{
    QList<StickyRun> result;
    for (const Stretch& stretch : stretches(document, from, to)) {
        const StickyStyle traits = style(stretch.format);
        if (!result.empty() && result.back().bold == traits.bold && result.back().italic == traits.italic
            && result.back().underline == traits.underline) {
            result.back().length += stretch.length;
            continue;
        }
        result.push_back({stretch.length, traits.bold, traits.italic, traits.underline});
    }
    return result;
}

// Take runs {4 bold, 6 plain} over 10 characters, with 3 removed at 2 and one italic inserted. The
// first run gives 2 bold, the italic follows, the rest of that run lies inside the removed part,
// and the second run gives 5 plain: 8 characters. The old runs have to cover the text, as no plain
// tail is filled in.
QList<StickyRun> spliced(const QList<StickyRun>& runs, qsizetype length, qsizetype position, qsizetype removed,
                         const QList<StickyRun>& inserted)
{
    QList<StickyRun> result;
    result.reserve(runs.size() + inserted.size() + 2);
    bool styled = false;
    const auto append = [&](const StickyRun& run, qsizetype runLength) {
        // Runs swallowed by the removed stretch arrive with a zero or negative length and are
        // dropped here.
        if (runLength <= 0)
            return;
        styled = styled || run.bold || run.italic || run.underline;
        if (!result.empty() && result.back().bold == run.bold && result.back().italic == run.italic
            && result.back().underline == run.underline) {
            result.back().length += runLength;
            return;
        }
        result.push_back({runLength, run.bold, run.italic, run.underline});
    };
    // The old runs before the stretch, the new ones, then the old ones after it; a text without
    // runs is one plain run.
    const QList<StickyRun> plain{{length, false, false, false}};
    const QList<StickyRun>& old = runs.empty() ? plain : runs;
    const qsizetype end = position + removed;
    qsizetype at = 0;
    bool insertedYet = false;
    for (const StickyRun& run : old) {
        const qsizetype runEnd = std::min(at + run.length, length);
        if (!insertedYet && runEnd > position) {
            append(run, position - at);
            for (const StickyRun& added : inserted)
                append(added, added.length);
            insertedYet = true;
        }
        if (insertedYet)
            append(run, runEnd - std::max(at, end));
        else
            append(run, runEnd - at);
        at = runEnd;
        if (at >= length)
            break;
    }
    // At the end of the text no run reaches past the position, so the new runs are still waiting.
    if (!insertedYet)
        for (const StickyRun& added : inserted)
            append(added, added.length);
    if (!styled)
        result.clear();
    return result;
}

QList<StickyRun> canonical(const QString& text, const QList<StickyRun>& runs)
{
    // The runs walked in place, as StickyNote::slices() lays them over the text. Runs already in
    // canonical form (as the editor and the store keep them) come back shared, not copied.
    const qsizetype size = text.size();
    const auto sameStyle = [](const StickyRun& a, const StickyRun& b) {
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline;
    };
    QList<StickyRun> result;
    bool styled = false;
    bool unchanged = true;
    // Counts the leading runs that are already canonical. While `unchanged` holds, nothing has
    // been copied and `result` stays empty.
    qsizetype kept = 0;
    const auto add = [&](const StickyRun& run) {
        styled = styled || run.bold || run.italic || run.underline;
        if (unchanged) {
            // Two bold runs of 2 over six characters: the first is kept, the second equals its
            // source but repeats the style, so copying starts and the merge gives {4 bold, 2
            // plain}.
            if (kept < runs.size() && runs.at(kept) == run && (kept == 0 || !sameStyle(runs.at(kept - 1), run))) {
                ++kept;
                return;
            }
            // The first difference: what matched so far is copied once.
            unchanged = false;
            result = runs.first(kept);
        }
        if (!result.isEmpty() && sameStyle(result.back(), run)) {
            result.back().length += run.length;
            return;
        }
        result.push_back(run);
    };
    qsizetype start = 0;
    for (const StickyRun& run : runs) {
        if (run.length < 1) {
            // Skipping an empty run is itself a difference, so what was kept has to be copied
            // first.
            if (unchanged) {
                unchanged = false;
                result = runs.first(kept);
            }
            continue;
        }
        const qsizetype end = start + static_cast<qsizetype>(std::min<std::int64_t>(run.length, size - start));
        if (end <= start)
            break;
        add({end - start, run.bold, run.italic, run.underline});
        start = end;
    }
    if (start < size)
        add({size - start, false, false, false});
    if (!styled)
        return {};
    // Runs beyond the end of the text were never reached, so they are cut off here.
    if (unchanged)
        return kept == runs.size() ? runs : runs.first(kept);
    return result;
}

} // namespace pellorin::StickyRichText
