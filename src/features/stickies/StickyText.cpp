/*
 * Turns a sticky's text and its style runs into stretches of text with ready fonts, and cuts long
 * texts down to their opening. The list, tile and card variants choose a plain and a bold font and
 * share one walk over the sticky's slices, which adds italic and underline. The result can be
 * shortened or written into a text document. The cut can be made on the sticky before styling or
 * on the styled text after it, and both ways find the end with the same helper.
 */
#include "features/stickies/StickyText.h"

#include "flyout/FlyoutKit.h"

#include <QCoreApplication>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace pellorin {

void StyledText::writeTo(QTextDocument& document, const QColor& ink) const
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Only text covered by a span is inserted, and each span must lie within the text.
    for (const Span& span : spans) {
        QTextCharFormat format;
        format.setFont(span.font);
        format.setForeground(ink);
        cursor.insertText(text.sliced(span.start, span.length), format);
    }
    cursor.endEditBlock();
}

namespace {

// Where the opening of `text` ends: after at most `paragraphs` paragraphs and `characters`
// characters, never inside a surrogate pair.
qsizetype openingEnd(const QString& text, int paragraphs, qsizetype characters)
{
    qsizetype end = std::min(text.size(), characters);
    // The search for breaks stays within the allowed characters, so a long text is not scanned to
    // its end.
    const QStringView head = QStringView(text).first(end);
    qsizetype from = 0;
    for (int seen = 0; seen < paragraphs; ++seen) {
        const qsizetype breakAt = head.indexOf(QLatin1Char('\n'), from);
        if (breakAt < 0)
            break;
        from = breakAt + 1;
        // The last break itself is left out: two paragraphs of "ab\ncd\nef" end at 5, giving
        // "ab\ncd". With fewer breaks than asked for, the character limit stands.
        if (seen + 1 == paragraphs)
            end = breakAt;
    }
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return end;
}

} // namespace

StyledText StyledText::opening(int paragraphs, qsizetype characters) const
{
    const qsizetype end = openingEnd(text, paragraphs, characters);
    StyledText start;
    start.text = text.first(end);
    for (const Span& span : spans) {
        // Stopping here relies on the spans being in order of their start. The last one kept is
        // shortened: start 3 and length 10 with an end of 8 leave 5.
        if (span.start >= end)
            break;
        start.spans.push_back({span.start, std::min(span.length, end - span.start), span.font});
    }
    return start;
}

namespace StickyText {

StickyNote opening(const StickyNote& sticky, int paragraphs, qsizetype characters)
{
    StickyNote start;
    start.id = sticky.id;
    start.colorIndex = sticky.colorIndex;
    start.createdAt = sticky.createdAt;
    start.updatedAt = sticky.updatedAt;
    const qsizetype end = openingEnd(sticky.text, paragraphs, characters);
    start.text = end == sticky.text.size() ? sticky.text : sticky.text.first(end);
    std::int64_t covered = 0;
    for (const StickyRun& run : sticky.runs) {
        if (covered >= end)
            break;
        // Runs are kept whole, so the last may reach past the cut: runs of 5, 5 and 5 with an end
        // of 8 keep the first two. Runs without a positive length are copied but cover nothing.
        start.runs.push_back(run);
        if (run.length > 0)
            covered += run.length;
    }
    return start;
}

namespace {

template <class FontFor>
StyledText walk(const StickyNote& sticky, FontFor fontFor)
{
    StyledText result;
    result.text = sticky.text;
    for (const StickySlice& slice : sticky.slices()) {
        QFont font = fontFor(slice.bold);
        if (slice.italic)
            font.setItalic(true);
        // Underline is set either way, while italic is only ever added, so an italic base font
        // stays italic.
        font.setUnderline(slice.underline);
        result.spans.push_back({slice.start, slice.length, font});
    }
    return result;
}

} // namespace

StyledText attributed(const StickyNote& sticky, const QFont& base)
{
    const QFont bold = kit::systemFont(10, QFont::Bold);
    return walk(sticky, [&](bool isBold) { return isBold ? bold : base; });
}

StyledText preview(const StickyNote& sticky)
{
    const QFont base = kit::systemFont(10, QFont::Medium);
    if (sticky.text.isEmpty()) {
        StyledText empty;
        empty.text = QCoreApplication::translate("StickyText", "Empty");
        // The placeholder needs a span of its own, as writeTo inserts nothing outside the spans.
        empty.spans.push_back({0, empty.text.size(), base});
        return empty;
    }
    return attributed(sticky, base);
}

StyledText card(const StickyNote& sticky, double scale)
{
    const QFont plain = kit::systemFont(24 * scale);
    const QFont bold = kit::systemFont(24 * scale, QFont::Bold);
    return walk(sticky, [&](bool isBold) { return isBold ? bold : plain; });
}

} // namespace StickyText

} // namespace pellorin
