/*
 * Builds the notes card: a title pill and up to three note rows, or a single dimmed placeholder
 * row. followState() ties refresh() to the part of the state that notesCardKey() picks out.
 * refresh() matches the stored notes to the present rows by id, updates or makes rows, deletes
 * those left over and ends in layOut(), which also runs alone when the size, the parent or the
 * environment changes. Lengths stay in card points until they are multiplied by the dock's scale
 * for placing or painting. Pill and rows let the mouse through, so the card itself takes the
 * clicks.
 */
#include "features/notes/NotesWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ExactGeometry.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "flyout/PaperSheen.h"
#include "flyout/MarqueeText.h"
#include "flyout/TimerPill.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QPainter>

#include <algorithm>

namespace pellorin {

namespace {

// Card points.
constexpr double kNotesWidgetPadding = 17;
// Equals NotesCardRow::rowWidth, so the pill and the rows share both edges; change the two
// together.
constexpr double kColumnWidth = 156.674;
constexpr double kNotesWidgetGap = 5;
constexpr double kPillHeight = 33;
constexpr double kNotesWidgetTitleHeight = 21;
constexpr double kMarker = 14;
constexpr double kNotesWidgetRowPadding = 5;
// What a row leaves for its text: 156.674 less 5 of padding on each side, the marker's 14 and the
// gap of 5 gives 127.674. It has to follow when one of those changes.
constexpr double kLabelWidth = 127.674;
constexpr double kLabelHeight = 21;
constexpr std::size_t kShown = 3;

// The most of a note's first line a card row lays out and scrolls: a line longer than this
// reads as its start, however long the note.
constexpr qsizetype kShownCharacters = 1000;

// What a card row shows of a note: its first line, cut to the bound (never inside a
// surrogate pair).
QString shownLine(const Note& note)
{
    QString line = note.firstLine();
    if (line.size() <= kShownCharacters)
        return line;
    qsizetype end = kShownCharacters;
    // If the last unit kept, at index 999, opens a surrogate pair, its partner at 1000 would be
    // cut off, so the line ends at 999 units instead of 1000.
    if (line.at(end - 1).isHighSurrogate())
        --end;
    line.truncate(end);
    return line;
}

// What the card shows of the notes: the first line of each of the first few.
std::vector<std::pair<QUuid, QString>> notesCardKey(const AppState& state)
{
    // The id is held beside the line, so a note replaced by another with the same first line still
    // changes the key. An edit below the first line, or to a fourth note, leaves it equal.
    std::vector<std::pair<QUuid, QString>> key;
    for (std::size_t i = 0; i < std::min(state.notes.size(), kShown); ++i)
        key.emplace_back(state.notes[i].id, shownLine(state.notes[i]));
    return key;
}

MarqueeText::Values labelValues(const QString& text, bool dimmed)
{
    MarqueeText::Values values;
    values.text = text;
    values.width = kLabelWidth;
    values.height = kLabelHeight;
    values.size = 16;
    values.gap = 40;
    values.speed = 26;
    values.pause = 1.6;
    values.trailingFade = kLabelWidth;
    values.opacity = dimmed ? 0.5 : 1;
    values.restAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return values;
}

// The card's title inside its pill, in the figure face, from the leading edge.
class PillTitle final : public QWidget {
public:
    explicit PillTitle(QWidget* parent = nullptr) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

    QSize sizeHint() const override
    {
        // Rounded up so the text is not clipped: at scale 1 the width of 126.674 becomes 127.
        const double scale = ViewEnvironment::of(this).dockScale;
        return QSize(qCeil((kColumnWidth - 30) * scale), qCeil(kNotesWidgetTitleHeight * scale));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(dockFontFace(ViewEnvironment::of(this).dockFont, 16 * ViewEnvironment::of(this).dockScale));
        painter.setPen(DockPalette(ViewEnvironment::of(this).dockTheme).ink());
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, NotesWidget::tr("Notes"));
    }
};

} // namespace

// The label gets its values from labelValues() here and in setInputs(), so a new row and a reused
// one look the same for equal inputs.
NotesCardRow::NotesCardRow(const QString& text, bool isLast, bool dimmed, QWidget* parent)
    : QWidget(parent), text_(text), isLast_(isLast), dimmed_(dimmed), label_(new MarqueeText(labelValues(text, dimmed), this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotesCardRow::setInputs(const QString& text, bool isLast, bool dimmed)
{
    // refresh() calls this for every row it keeps, so a row whose inputs are unchanged stops here,
    // and its label is not given its values again.
    if (text == text_ && isLast == isLast_ && dimmed == dimmed_)
        return;
    text_ = text;
    isLast_ = isLast;
    dimmed_ = dimmed;
    label_->setValues(labelValues(text_, dimmed_));
    update();
}

void NotesCardRow::place(QPointF origin)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    ExactGeometry::place(this, QRectF(origin * scale, QSizeF(rowWidth, rowHeight) * scale));
    // The label starts after the padding, marker and gap, at 5 + 14 + 5 = 24 points, and is
    // centred at (32 - 21) / 2 = 5.5 points from the top.
    const double labelLeft = (kNotesWidgetRowPadding + kMarker + kNotesWidgetGap) * scale;
    ExactGeometry::place(label_, QRectF(labelLeft, (rowHeight - kLabelHeight) / 2 * scale, kLabelWidth * scale,
                                        kLabelHeight * scale));
}

void NotesCardRow::paintEvent(QPaintEvent*)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QColor ink = DockPalette(ViewEnvironment::of(this).dockTheme).ink();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The marker: a ring of the ink drawn inside a circle of the ink at 25 %.
    const double border = std::max(scale, 0.5);
    const QRectF marker(kNotesWidgetRowPadding * scale, (rowHeight - kMarker) / 2 * scale, kMarker * scale, kMarker * scale);
    QColor fill = ink;
    fill.setAlphaF(fill.alphaF() * 0.25f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(marker);
    painter.setPen(QPen(ink, border));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the ring is drawn half a border further in; its outer edge then
    // meets the filled circle's edge instead of reaching past it.
    painter.drawEllipse(marker.adjusted(border / 2, border / 2, -border / 2, -border / 2));

    if (isLast_)
        return;
    const double line = std::max(scale, 0.5);
    // The strip lies inside the row at its bottom edge: at scale 1 it covers 31 to 32. Lower down,
    // the widget's own bounds would clip it.
    const QRectF rule(0, rowHeight * scale - line, rowWidth * scale, line);
    QPen dashes(DockPalette(ViewEnvironment::of(this).dockTheme).hairline(), line, Qt::SolidLine, Qt::FlatCap,
                Qt::MiterJoin);
    dashes.setMiterLimit(10);
    // Qt counts dashes in pen widths.
    dashes.setDashPattern({6 * scale / line, 4 * scale / line});
    dashes.setDashOffset(0);
    painter.setPen(dashes);
    painter.drawPath(dashedRule(rule));
}

NotesWidget::NotesWidget(AppStore& store, std::function<void()> onTap, QWidget* parent)
    : DockCardView(DockCard::notes, Surface::slab, parent), store_(store), onTap_(std::move(onTap))
{
    setOnTap(onTap_);
    new RightClick(this, [this] {
        if (onTap_)
            onTap_();
    });
    pill_ = new TimerPill(35, 15, 5, std::nullopt, new PillTitle, this);
    pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
    followState(store_, this, &notesCardKey, &NotesWidget::refresh);
    refresh();
}

std::vector<NotesCardRow*> NotesWidget::rows() const
{
    std::vector<NotesCardRow*> result;
    for (const auto& [id, row] : rows_)
        result.push_back(row);
    return result;
}

// Pointers taken from rows() hold only until the next run, since rows whose note has left the
// first three are deleted here.
void NotesWidget::refresh()
{
    const std::vector<Note>& notes = store_.state().notes;
    const std::size_t count = std::min(notes.size(), kShown);
    std::vector<std::pair<QUuid, NotesCardRow*>> next;
    const auto reuse = [&](const QUuid& id) -> NotesCardRow* {
        const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const auto& entry) { return entry.first == id; });
        if (found == rows_.end())
            return nullptr;
        NotesCardRow* row = found->second;
        // A row that is reused leaves rows_, so no two positions can get the same one, and what
        // remains in rows_ at the end is what no note claimed.
        rows_.erase(found);
        return row;
    };
    for (std::size_t position = 0; position < count; ++position) {
        const Note& note = notes[position];
        // Worked out anew each time, because a kept row can gain or lose its place as the last
        // one, and with it the dashed rule, when notes come or go.
        const bool last = position + 1 == count;
        NotesCardRow* row = reuse(note.id);
        if (row == nullptr)
            row = new NotesCardRow(shownLine(note), last, false, this);
        else
            row->setInputs(shownLine(note), last, false);
        next.emplace_back(note.id, row);
    }
    if (count == 0) {
        // The placeholder is filed under the null id, so it is found again while the list stays
        // empty. Once a note with an id of its own arrives, nothing claims the placeholder and it
        // is deleted below.
        NotesCardRow* row = reuse(QUuid());
        if (row == nullptr)
            row = new NotesCardRow(tr("No notes yet"), true, true, this);
        next.emplace_back(QUuid(), row);
    }
    for (const auto& [id, row] : rows_)
        delete row;
    rows_ = std::move(next);
    layOut();
    // A child added to a parent that is already visible stays hidden until it is shown. This comes
    // after layOut(), so a new row first appears in its place.
    for (const auto& [id, row] : rows_)
        row->show();
}

void NotesWidget::layOut()
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QRectF card = cardRect();
    // cardRect() is in scaled units, so its corner is divided by the scale before the padding in
    // points is added. With a corner at 10 and a scale of 2 this gives 5 + 17 = 22 points, placed
    // at 44.
    const QPointF origin = card.topLeft() / scale + QPointF(kNotesWidgetPadding, kNotesWidgetPadding);
    pill_->setBottomColor(DockPalette(ViewEnvironment::of(this).dockTheme).isDark()
                              ? std::optional<QColor>(QColor(47, 47, 47))
                              : std::nullopt);
    ExactGeometry::place(pill_, QRectF(origin * scale, QSizeF(kColumnWidth, kPillHeight) * scale));
    // Below the origin the first row starts at 33 + 5 = 38 points and each later one 32 + 5 = 37
    // further down: 38, 75, 112.
    double top = origin.y() + kPillHeight + kNotesWidgetGap;
    for (const auto& [id, row] : rows_) {
        row->place(QPointF(origin.x(), top));
        top += NotesCardRow::rowHeight + kNotesWidgetGap;
    }
}

bool NotesWidget::event(QEvent* event)
{
    // Scale and theme are read only while laying out, so a change of either has to place
    // everything again. The event still goes on to the base class.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        layOut();
    return DockCardView::event(event);
}

void NotesWidget::resizeEvent(QResizeEvent* event)
{
    DockCardView::resizeEvent(event);
    layOut();
}

} // namespace pellorin
