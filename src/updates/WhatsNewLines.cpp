/*
 * Flattens release notes into a list of lines and shows any one of them in a reusable widget.
 * WhatsNewLine::of yields indices into the notes plus spacing, and WhatsNewLineView::bind turns
 * one such line into a heading or an item's row. The heightFor methods work out heights by
 * arithmetic instead of asking the layouts, so they must mirror the margins and spacings that the
 * constructors and bind set.
 */
#include "updates/WhatsNewLines.h"

#include "dock/AccentColors.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/SymbolIcon.h"
#include "flyout/FlyoutKit.h"
#include "updates/PanelText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace pellorin {

namespace {

// The tile's side and the two gaps after it serve both WhatsNewRow's layout and its heightFor,
// which keeps the two in agreement.
constexpr int tileSide = 38;
constexpr int tileGap = 14;
constexpr int textGap = 3;
constexpr int lineGap = 12;
constexpr int noteGap = 18;
constexpr int listEnd = 2;

// The hairline after a note's heading: white at 9 % (16 % on glass) on dark looks, light ink
// at 10 % on light ones.
class HeadingRule final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        const QColor colour = palette.isDark() ? kit::withOpacity(QColor(255, 255, 255), palette.opacity(0.09, 0.16))
                                               : kit::lightInk(0.10);
        QPainter painter(this);
        // Centres the line vertically: in a height of 15 it starts at 7, with 7 left above and
        // below.
        painter.fillRect(QRectF(0, (height() - 1) / 2.0, width(), 1), colour);
    }
};

} // namespace

// The item's symbol, 16 points bold in the accent colour, on a 38-point tile of the accent
// at 16 % (12 % on light looks).
class WhatsNewSymbolTile final : public QWidget {
public:
    explicit WhatsNewSymbolTile(const QString& symbol, QWidget* parent = nullptr) : QWidget(parent), symbol_(symbol)
    {
        setFixedSize(tileSide, tileSide);
    }

    void setSymbol(const QString& symbol)
    {
        if (symbol == symbol_)
            return;
        symbol_ = symbol;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const DockPalette palette = kit::palette(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 10),
                         kit::withOpacity(accentColor(), palette.isDark() ? 0.16 : 0.12));
        const QPixmap glyph =
            symbolPixmap(symbol_, QSizeF(16, 16), accentColor(), devicePixelRatioF(), SymbolWeight::bold);
        // Leaves (38 - 16) / 2 = 11 points around the glyph on each side.
        painter.drawPixmap(QPointF((width() - 16) / 2.0, (height() - 16) / 2.0), glyph);
    }

private:
    QString symbol_;
};

WhatsNewRow::WhatsNewRow(const ReleaseNote::Item& item, QWidget* parent)
    : QWidget(parent)
    , item_(item)
    , tile_(new WhatsNewSymbolTile(item.symbol))
    , title_(new PanelText(item.title, kit::systemFont(13.5, QFont::DemiBold), PanelText::Tone::ink, true))
    , detail_(new PanelText(item.detail, kit::systemFont(12), PanelText::Tone::secondaryStrong, true))
{
    // The tile and texts are made without a parent; adding them to this widget's layout makes them
    // its children, which also settles who deletes them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tileGap);
    // Top alignment keeps the tile beside the title when the detail wraps and the texts grow
    // taller than the tile.
    row->addWidget(tile_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textGap);
    texts->addWidget(title_);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
}

void WhatsNewRow::setItem(const ReleaseNote::Item& item)
{
    if (item == item_)
        return;
    item_ = item;
    tile_->setSymbol(item.symbol);
    title_->setText(item.title);
    detail_->setText(item.detail);
}

int WhatsNewRow::heightFor(int width) const
{
    // The texts get what the tile and its gap leave: 392 - 38 - 14 = 340. Below a width of 52 this
    // is held at 0 rather than going negative.
    const int texts = std::max(width - tileSide - tileGap, 0);
    // With a title of 17 and a detail of 15 the texts need 35, so the tile's 38 wins; a detail of
    // 30 makes it 50.
    return std::max(tileSide, title_->heightForWidth(texts) + textGap + detail_->heightForWidth(texts));
}

WhatsNewHeading::WhatsNewHeading(const ReleaseNote& note, const QFont& figures, QWidget* parent)
    : QWidget(parent)
    , number_(new PanelText(note.version, figures, PanelText::Tone::ink, false))
    , month_(new PanelText(note.month, kit::systemFont(11), PanelText::Tone::secondary, false))
    , rule_(new HeadingRule)
{
    auto* heading = new QHBoxLayout(this);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(6);
    heading->addWidget(number_);
    heading->addWidget(month_);
    // A bare widget has no height of its own to offer, so the rule takes the number's, which puts
    // the hairline at the middle of the figures.
    rule_->setFixedHeight(number_->sizeHint().height());
    heading->addWidget(rule_, 1);
}

void WhatsNewHeading::setNote(const ReleaseNote& note)
{
    number_->setText(note.version);
    month_->setText(note.month);
}

void WhatsNewHeading::setFigureFont(const QFont& figures)
{
    if (number_->font() == figures)
        return;
    number_->setFont(figures);
    // The rule's height was taken from the old face and has to follow the new one.
    rule_->setFixedHeight(number_->sizeHint().height());
}

int WhatsNewHeading::heightFor() const
{
    // The rule can be left out, as it is always as tall as the number.
    return std::max(number_->sizeHint().height(), month_->sizeHint().height());
}

// Gaps are stored in `below` alone, so that no gap is counted twice; `above` is set just for the
// first line. Two notes with two items and one item give five lines: heading (above 2, below 12),
// item (12), item (18), heading (12), item (2). A single note gets no heading, and no notes give
// no lines.
std::vector<WhatsNewLine> WhatsNewLine::of(const std::vector<ReleaseNote>& notes)
{
    std::vector<WhatsNewLine> lines;
    const bool headed = notes.size() >= 2;
    for (std::size_t note = 0; note < notes.size(); ++note) {
        if (headed)
            lines.push_back({note, -1, 0, lineGap});
        const int items = static_cast<int>(notes[note].items.size());
        for (int item = 0; item < items; ++item)
            lines.push_back({note, item, 0, item + 1 < items ? lineGap : noteGap});
    }
    if (!lines.empty()) {
        lines.front().above = listEnd;
        // Overwrites the 18 that the last item was given, since no note follows it.
        lines.back().below = listEnd;
    }
    return lines;
}

WhatsNewLineView::WhatsNewLineView(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setSpacing(0);
    layout_->setContentsMargins(0, 0, 0, 0);
}

// The line's indices must fit `notes`: neither is checked here. The lines therefore have to come
// from WhatsNewLine::of for the same notes.
void WhatsNewLineView::bind(const std::vector<ReleaseNote>& notes, const WhatsNewLine& line, const QFont& figures)
{
    const ReleaseNote& note = notes[line.note];
    // Each kind is made once and kept, hidden while the line is of the other kind.
    if (line.isHeading()) {
        if (heading_ == nullptr) {
            heading_ = new WhatsNewHeading(note, figures);
            layout_->addWidget(heading_);
        } else {
            heading_->setNote(note);
            heading_->setFigureFont(figures);
        }
    } else {
        // Reached only for items, as a heading's index of -1 would become a huge unsigned number
        // here.
        const ReleaseNote::Item& item = note.items[static_cast<std::size_t>(line.item)];
        if (row_ == nullptr) {
            row_ = new WhatsNewRow(item);
            layout_->addWidget(row_);
        } else {
            row_->setItem(item);
        }
    }
    if (heading_ != nullptr)
        heading_->setVisible(line.isHeading());
    if (row_ != nullptr)
        row_->setVisible(!line.isHeading());
    // row(), heading() and heightFor() all answer from line_, so it has to change together with
    // the visible widget and the margins.
    line_ = line;
    layout_->setContentsMargins(0, line.above, 0, line.below);
}

WhatsNewRow* WhatsNewLineView::row() const
{
    // row_ outlives a change to a heading, so the line's kind decides, not whether the widget
    // exists.
    return line_.isHeading() ? nullptr : row_;
}

WhatsNewHeading* WhatsNewLineView::heading() const
{
    return line_.isHeading() ? heading_ : nullptr;
}

void WhatsNewLineView::setFigureFont(const QFont& figures)
{
    // A hidden heading is updated too. A line that has not made one yet gets its font from bind.
    if (heading_ != nullptr)
        heading_->setFigureFont(figures);
}

int WhatsNewLineView::heightFor(int width) const
{
    // Before the first bind line_ counts as a heading but heading_ is null, so both accessors
    // return null and the height is 0.
    const int content = heading() != nullptr ? heading_->heightFor() : row() != nullptr ? row_->heightFor(width) : 0;
    return line_.above + content + line_.below;
}

} // namespace pellorin
