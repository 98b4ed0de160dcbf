/*
 * Draws the sticky card from the store's dock sticky: the paper, then the text, then the overlays.
 * A paint asks laidOutText() for the text, which builds a document, has keepWholeLines() cut it,
 * and keeps the result with the size, scale and theme it was made for. A change of the stickies or
 * of the pinned one drops that result and asks for a repaint, so the next paint builds it anew.
 * laidOutText() needs a dock sticky, and paintContent() sees to that by returning early in the
 * empty state.
 */
#include "features/stickies/StickyWidget.h"

#include "dock/DockPalette.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "flyout/StickyLook.h"
#include "features/stickies/StickyPaper.h"
#include "features/stickies/StickyText.h"
#include "flyout/FlyoutKit.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace pellorin {

namespace {

// In unscaled units: at a dock scale of 1.5 the content lies 30 inside the card on each side.
constexpr double kStickyWidgetPadding = 20;
constexpr int kStickyWidgetMaxLines = 6;

// The laid-out lines of a document, block by block: each line's bottom and the document
// position just past it.
struct DocumentLine {
    double bottom;
    int end;
};

// A line's rectangle and start are relative to its block, so the block's top and position are
// added. A line that starts 5 into a block at position 10 and holds 7 characters ends at 10 + 5 +
// 7 = 22. The entries hold only for the layout of the moment and must be read again after an edit.
std::vector<DocumentLine> documentLines(const QTextDocument& document)
{
    std::vector<DocumentLine> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QRectF box = document.documentLayout()->blockBoundingRect(block);
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            lines.push_back({box.top() + line.rect().bottom(), block.position() + line.textStart() + line.textLength()});
        }
    }
    return lines;
}

// Keeps the whole lines that fit in `height`, up to `maxLines`; when text is left after them,
// the last kept line ends in "…" (letters give way to it where it would not fit). Returns the
// height of the lines kept.
double keepWholeLines(QTextDocument& document, double height, int maxLines)
{
    std::vector<DocumentLine> lines = documentLines(document);
    int kept = 0;
    // The half unit absorbs rounding: in a height of 100, a line with its bottom at 100.4 is kept
    // and one at 100.6 is not.
    while (kept < int(lines.size()) && kept < maxLines && lines[std::size_t(kept)].bottom <= height + 0.5)
        ++kept;
    kept = std::max(kept, std::min(1, int(lines.size()))); // a card too short for one line still shows its first
    if (kept == int(lines.size()))
        return lines.empty() ? 0 : lines.back().bottom;
    // At least one line is kept here, since an empty list has returned above, so kept - 1 is a
    // valid index. With 9 lines and 6 kept, everything after the end of lines[5] goes.
    QTextCursor cursor(&document);
    cursor.setPosition(lines[std::size_t(kept - 1)].end);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // A block separator counts as space too, so blank lines before the cut go as well and the
    // ellipsis follows the last visible character.
    while (cursor.position() > 0 && document.characterAt(cursor.position() - 1).isSpace())
        cursor.deletePreviousChar();
    cursor.insertText(QStringLiteral("\u2026"));
    // The cursor steps in front of the ellipsis, so the deletions below take the letters before it
    // and not the ellipsis itself. The lines are counted again after each one, as only a new
    // layout tells whether it still wraps onto a further line.
    cursor.movePosition(QTextCursor::PreviousCharacter);
    while (cursor.position() > 0 && int(documentLines(document).size()) > kept)
        cursor.deletePreviousChar();
    // Trimming blank lines may have left fewer lines than `kept`, hence the smaller of the two as
    // the index; the ellipsis itself makes sure there is at least one.
    lines = documentLines(document);
    return lines[std::size_t(std::min(kept, int(lines.size())) - 1)].bottom;
}

} // namespace

StickyWidget::StickyWidget(AppStore& store, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::stickies, Surface::shadowOnly, parent), store_(store), onTap_(std::move(onTap))
{
    setOnTap(onTap_);
    new RightClick(this, [this] {
        if (onTap_)
            onTap_();
    });
    // Both values are followed because pinning another sticky changes what the card shows without
    // changing any sticky.
    followState(store_, this, [](const AppState& state) { return std::tie(state.stickies, state.pinnedStickyID); },
                [this] {
                    // The kept layout is matched by size, scale and theme only, not by text or
                    // colour, so without this reset an edited sticky would go on showing its old
                    // text.
                    text_.reset();
                    update();
                });
}

// Defined here, where QTextDocument is a complete type: the header only declares it, and the
// unique_ptr in text_ needs the full type to delete it.
StickyWidget::~StickyWidget() = default;

bool StickyWidget::showsSticky() const
{
    return store_.dockSticky() != nullptr;
}

// Gives the sticky's whole text, not cut to the lines that the card paints.
QString StickyWidget::shownText() const
{
    const StickyNote* sticky = store_.dockSticky();
    return sticky != nullptr ? sticky->text : QString();
}

void StickyWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const StickyNote* sticky = store_.dockSticky();
    const QRectF content = card.adjusted(kStickyWidgetPadding * scale, kStickyWidgetPadding * scale, -kStickyWidgetPadding * scale, -kStickyWidgetPadding * scale);
    if (sticky == nullptr) {
        StickyPaper::paintPaper(painter, card, kit::withOpacity(palette.ink(), 0.08), true, scale);
        const bool dark = palette.isDark();
        const QColor title = dark ? kit::withOpacity(Qt::white, palette.opacity(0.55, 0.6)) : kit::lightInk(0.5);
        const QColor hint = dark ? kit::withOpacity(Qt::white, palette.opacity(0.4, 0.45)) : kit::lightInk(0.35);
        const QFont titleFont = kit::systemFont(24 * scale);
        const QFont hintFont = kit::systemFont(20 * scale);
        painter.setFont(titleFont);
        painter.setPen(title);
        const QFontMetricsF titleMetrics(titleFont);
        painter.drawText(QRectF(content.topLeft(), QSizeF(content.width(), titleMetrics.height())),
                         Qt::AlignLeft | Qt::AlignTop, tr("Sticky"));
        painter.setFont(hintFont);
        painter.setPen(hint);
        const QRectF below(content.left(), content.top() + titleMetrics.height() + 6 * scale, content.width(),
                           content.bottom() - content.top() - titleMetrics.height() - 6 * scale);
        painter.drawText(below, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, tr("Click to write one"));
        StickyPaper::paintOverlays(painter, card, palette, true, std::nullopt, scale);
        return;
    }
    const StickyLook look = StickyLook::of(sticky->colorIndex, palette.theme());
    StickyPaper::paintPaper(painter, card, look.paper, false, scale);

    const LaidOutText& text = laidOutText(content.size(), scale, palette.theme());
    // The document draws from its own origin, so the painter moves to the content's corner. The
    // restore undoes the move and the clip before the overlays, which are placed by the card's
    // coordinates.
    painter.save();
    painter.translate(content.topLeft());
    painter.setClipRect(QRectF(0, 0, content.width(), text.shownHeight), Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, look.ink);
    text.document->documentLayout()->draw(&painter, context);
    painter.restore();

    StickyPaper::paintOverlays(painter, card, palette, false, look.edge, scale);
}

// The reference points into text_ and holds until the next reset or rebuild, so it is used within
// the paint and not stored.
const StickyWidget::LaidOutText& StickyWidget::laidOutText(const QSizeF& size, double scale, DockTheme theme)
{
    if (text_ && text_->size == size && text_->scale == scale && text_->theme == theme)
        return *text_;
    const StickyNote* sticky = store_.dockSticky();
    const StickyLook look = StickyLook::of(sticky->colorIndex, theme);
    auto document = std::make_unique<QTextDocument>();
    // A QTextDocument has a margin of its own by default, which would add to the card's padding
    // and narrow the lines.
    document->setDocumentMargin(0);
    // Only the start that can show is laid out, however long the sticky.
    StickyText::card(StickyText::opening(*sticky, kStickyWidgetMaxLines + 1, kOpeningCharacters), scale)
        .writeTo(*document, look.ink);
    // The width comes before the cut, because keepWholeLines() counts lines as they wrap. The
    // opening was asked for with 6 + 1 = 7 lines, so that text past the sixth is still there to
    // call for the ellipsis.
    document->setTextWidth(size.width());
    const double shown = keepWholeLines(*document, size.height(), kStickyWidgetMaxLines);
    text_ = LaidOutText{std::move(document), size, scale, theme, shown};
    return *text_;
}

} // namespace pellorin
