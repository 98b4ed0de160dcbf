#include "features/notes/NotesFlyout.h"

#include "dock/ViewEnvironment.h"
#include "features/notes/NoteRow.h"
#include "flyout/FlyoutBody.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutComposer.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/LazyColumnPlacement.h"
#include "flyout/PlacementLog.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"

#include <QDeadlineTimer>
#include <QScrollArea>
#include <QSet>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr std::size_t kScrollFrom = 5;
// How long the main thread measures note rows at a time, and how long it rests after each
// slice (a frame): a heavy user's notes take seconds to measure, and input and frames must not
// wait behind them.
constexpr int kMeasureSliceMs = 8;
constexpr int kMeasureRestMs = 16;
// The scrolling list's height, in points.
constexpr double kListHeight = 300;
// Rows measured at once beyond those the list can show at its shortest rows.
constexpr std::size_t kMeasuredBeyondView = 4;
// Out of a scrolling list the column shows every row it holds (four at most).
constexpr double kWholeColumn = 1e6;

QString keyOf(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

int notesRounded(double value)
{
    return static_cast<int>(std::lround(value));
}


} // namespace

NotesFlyout::NotesFlyout(AppStore& store, QWidget* parent) : QWidget(parent), store_(store)
{
    body_ = new FlyoutBody([this] { bodyResized(); }, nullptr);
    const kit::FlyoutFrame frame = kit::frameFlyout(this, body_, scaledWidth(kit::flyoutSize(this), 380), tr("Notes"));
    card_ = frame.card;
    bodyLayout_ = frame.column;
    header_ = frame.header;
    column_ = new FlyoutLazyColumn({[this](QWidget* owner) { return makeRow(owner); },
                                    [this](QWidget* made, std::size_t index, bool) { bindRow(made, index); }},
                                   body_);
    column_->setVisibleRange(0, kWholeColumn);
    // The column takes the body's width: the widths its rows had before (another flyout size)
    // never hold it wider.
    column_->setMinimumWidth(1);
    bodyLayout_->addWidget(column_);
    // A note of up to four lines over its description of up to three, both at the foot of their
    // lines; the button fades as a whole while there is nothing to save.
    composer_ = new FlyoutComposer({.prompt = tr("Jot something down…"),
                                    .lines = 4,
                                    .detailLines = 3,
                                    .symbol = QStringLiteral("arrow.up"),
                                    .buttonLabel = tr("Save note"),
                                    .alignment = Qt::AlignBottom,
                                    .trim = trimmedWhitespaceAndNewlines,
                                    .disabledOpacity = 0.4},
                                   [this](const QString& text, const QString& detail) { store_.addNote(text, detail); },
                                   nullptr);
    composerBar_ = new FlyoutComposerBar(composer_, body_);
    bodyLayout_->addWidget(composerBar_);
    probe_ = new NoteRow(Note{}, {}, this);
    probe_->hide();
    // At no width the probe lays nothing out; it only answers heightForWidth.
    probe_->setGeometry(0, 0, 0, 0);

    measureTimer_.setSingleShot(true);
    measureTimer_.setInterval(kMeasureRestMs);
    connect(&measureTimer_, &QTimer::timeout, this, &NotesFlyout::measureSlice);
    connect(&store_, &AppStore::changed, this, &NotesFlyout::refresh);
    followEnvironment();
}

NotesFlyout::~NotesFlyout()
{
    // The rows go while the map their farewells update still stands.
    delete card_;
}

std::vector<NoteRow*> NotesFlyout::rows() const
{
    std::vector<NoteRow*> result;
    for (QWidget* made : column_->rows())
        result.push_back(static_cast<NoteRow*>(made));
    return result;
}

NoteRow* NotesFlyout::row(const QUuid& id) const
{
    return static_cast<NoteRow*>(column_->rowFor(keyOf(id)));
}

bool NotesFlyout::isMeasuring() const
{
    return measureTimer_.isActive();
}

QWidget* NotesFlyout::makeRow(QWidget* parent)
{
    // The row may show another note later: its actions read the note it shows when they run.
    auto bound = std::make_shared<QUuid>();
    NoteRow::Actions actions;
    actions.onChange = [this, bound](const QString& text) { store_.updateNote(*bound, text, std::nullopt); };
    actions.onDetail = [this, bound](const QString& detail) { store_.updateNote(*bound, std::nullopt, detail); };
    actions.onDelete = [this, bound] { store_.deleteNote(*bound); };
    auto* made = new NoteRow(Note{}, std::move(actions), parent);
    // Not laid out until the column places it, at the column's width.
    made->setGeometry(0, 0, 0, 0);
    bound_[made] = bound;
    // The row's height is its own while it is made (a second line, a description line).
    connect(made, &NoteRow::heightChanged, made, [made] {
        if (made->width() > 0)
            made->setFixedHeight(made->heightForWidth(made->width()));
    });
    connect(made, &QObject::destroyed, this, [this, made] { bound_.erase(made); });
    // Named by the place of the note it shows, counted from the top of the list.
    logPlacement(made, [this, bound] {
        const std::vector<Note>& notes = store_.state().notes;
        const auto at = std::find_if(notes.begin(), notes.end(), [&](const Note& note) { return note.id == *bound; });
        return QStringLiteral("note row %1").arg(at == notes.end() ? -1 : notes.end() - at - 1);
    });
    return made;
}

const Note& NotesFlyout::shownNote(std::size_t index) const
{
    const std::vector<Note>& notes = store_.state().notes;
    return notes[notes.size() - 1 - index];
}

std::size_t NotesFlyout::shownCount() const
{
    return store_.state().notes.size();
}

void NotesFlyout::bindRow(QWidget* made, std::size_t index)
{
    // The column binds only items it was given, and it is given every change of the notes.
    if (index >= shownCount())
        return;
    auto* shown = static_cast<NoteRow*>(made);
    const Note& note = shownNote(index);
    *bound_.at(made) = note.id;
    shown->setNote(note, store_.clock()());
}

int NotesFlyout::rowWidth() const
{
    // The rows take the card's body width, in a plain column and in the scrolling list alike.
    return notesRounded(card_->bodyWidth());
}

double NotesFlyout::estimateOf(const Note& note, int width, Date now)
{
    if (estimateWidth_ != width) {
        Note sample;
        sample.text = QStringLiteral("x");
        probe_->setNote(sample, now);
        estimatePlain_ = probe_->heightForWidth(width);
        sample.detail = QStringLiteral("x");
        probe_->setNote(sample, now);
        estimateDetailed_ = probe_->heightForWidth(width);
        estimateWidth_ = width;
    }
    return note.detail.isEmpty() ? estimatePlain_ : estimateDetailed_;
}

double NotesFlyout::heightOf(const Note& note, int width, Date now, bool measure, bool& estimated)
{
    const auto found = measured_.find(note.id);
    const bool hasDetail = !note.detail.isEmpty();
    if (found != measured_.end() && found->width == width && found->hasDetail == hasDetail &&
        found->text == note.text) {
        estimated = false;
        return found->height;
    }
    if (!measure) {
        estimated = true;
        return estimateOf(note, width, now);
    }
    probe_->setNote(note, now);
    const double height = probe_->heightForWidth(width);
    measured_.insert(note.id, {note.text, hasDetail, width, height});
    estimated = false;
    return height;
}

void NotesFlyout::pushItems(Date now)
{
    const int width = rowWidth();
    const std::size_t count = shownCount();
    std::vector<QUuid> order;
    std::vector<double> heights(count);
    std::vector<char> estimated(count, 0);
    order.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        order.push_back(shownNote(i).id);
    // The newest notes that can show as the list opens, at its bottom, are measured now; the
    // rest are estimated and measured in the slices after (an opening waits for no more).
    const double shortest = std::max(1.0, estimateOf(Note{}, width, now));
    const std::size_t alwaysMeasured =
        static_cast<std::size_t>(std::ceil(kit::scaled(this, kListHeight) / shortest)) + kMeasuredBeyondView;
    for (std::size_t i = count; i-- > 0;) {
        bool guessed = false;
        heights[i] = heightOf(shownNote(i), width, now, count - i <= alwaysMeasured, guessed);
        estimated[i] = guessed;
    }
    estimated_ = std::move(estimated);
    measureNext_ = count;
    if (std::find(estimated_.begin(), estimated_.end(), 1) != estimated_.end())
        measureTimer_.start();
    else
        measureTimer_.stop();
    if (order == order_ && heights == heights_) {
        column_->rebind();
        return;
    }
    if (order == order_) {
        heights_ = heights;
        column_->setHeights(std::move(heights));
        column_->rebind();
        return;
    }
    if (static_cast<std::size_t>(measured_.size()) > order.size()) {
        // Measures of notes gone go with them.
        QSet<QUuid> listed(order.begin(), order.end());
        measured_.removeIf([&listed](const auto& entry) { return !listed.contains(entry.key()); });
    }
    order_ = std::move(order);
    heights_ = heights;
    // Keys are made for the rows only, not for every note.
    column_->setItems(order_.size(), [this](std::size_t index) { return keyOf(order_[index]); }, std::move(heights));
}

bool NotesFlyout::pushEdit(std::size_t index, Date now)
{
    const std::size_t count = shownCount();
    if (order_.size() != count || heights_.size() != count || index >= count)
        return false;
    const Note& note = shownNote(index);
    if (order_[index] != note.id)
        return false;
    // The note changed: it is measured again now, one note whatever the list's length.
    bool guessed = false;
    const double height = heightOf(note, rowWidth(), now, true, guessed);
    if (index < estimated_.size())
        estimated_[index] = 0;
    if (height != heights_[index]) {
        heights_[index] = height;
        column_->setHeight(index, height);
    }
    column_->rebind();
    return true;
}

void NotesFlyout::measureSlice()
{
    const int width = rowWidth();
    const Date now = store_.clock()();
    const QDeadlineTimer slice(kMeasureSliceMs);
    std::vector<double> heights = heights_;
    bool changed = false;
    while (measureNext_ > 0 && !slice.hasExpired()) {
        const std::size_t i = --measureNext_;
        if (i >= estimated_.size() || !estimated_[i])
            continue;
        if (i >= shownCount())
            continue;
        bool guessed = false;
        const double height = heightOf(shownNote(i), width, now, true, guessed);
        estimated_[i] = 0;
        changed = changed || height != heights[i];
        heights[i] = height;
    }
    if (measureNext_ > 0)
        measureTimer_.start();
    if (!changed)
        return;
    // What is in view stays where it is: the scroll follows the item at the top of the view.
    QScrollBar* bar = scroll_ ? scroll_->scrollArea()->verticalScrollBar() : nullptr;
    std::size_t top = 0;
    double offset = 0;
    if (bar && !order_.empty()) {
        std::size_t low = 0;
        std::size_t high = order_.size() - 1;
        while (low < high) {
            const std::size_t middle = (low + high + 1) / 2;
            if (column_->itemTop(middle) <= bar->value())
                low = middle;
            else
                high = middle - 1;
        }
        top = low;
        offset = bar->value() - column_->itemTop(top);
    }
    heights_ = heights;
    column_->setHeights(std::move(heights));
    if (bar && !order_.empty()) {
        bar->setMaximum(std::max(bar->maximum(), static_cast<int>(std::ceil(column_->contentHeight()))));
        bar->setValue(static_cast<int>(std::lround(column_->itemTop(top) + offset)));
    }
}

void NotesFlyout::refresh()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    const std::vector<Note>& notes = store_.state().notes;
    const Date now = store_.clock()();
    // A change that left the notes as they were (a tick, another card's record): the rows made
    // count their times again; the notes are not walked again (a heavy user's 100,000 would take
    // the main thread every second). An edit of one note looks at that note alone.
    if (pushed_ && pushed_->width == rowWidth()) {
        const std::uint64_t revision = store_.notesRevision();
        const std::optional<std::size_t> edited = store_.editedNoteIndex();
        bool followed = false;
        if (pushed_->notes == revision) {
            column_->rebind();
            followed = true;
        } else if (pushed_->notes + 1 == revision && edited && *edited < notes.size()) {
            followed = pushEdit(notes.size() - 1 - *edited, now);
        }
        if (followed) {
            pushed_->notes = revision;
            refreshing_ = false;
            return;
        }
    }

    const QString trailing = notes.empty() ? QString() : QString::number(notes.size());
    if (header_->trailing() != trailing)
        header_->setTrailing(trailing);

    setScrolling(notes.size() >= kScrollFrom);
    pushItems(now);
    column_->setVisible(!notes.empty());
    pushed_ = Pushed{store_.notesRevision(), rowWidth()};
    refreshing_ = false;
}

void NotesFlyout::setScrolling(bool scrolling, bool rebuild)
{
    const bool isScrolling = scroll_ != nullptr;
    if (scrolling == isScrolling && !rebuild)
        return;
    kit::placeLazyColumn(column_, scroll_, bodyLayout_, 1, scrolling, kit::scaled(this, kListHeight), true);
}

void NotesFlyout::submit()
{
    composer_->submit();
}

void NotesFlyout::bodyResized()
{
    card_->updateGeometry();
    updateGeometry();
    emit needsRelayout();
}

void NotesFlyout::applyMetrics()
{
    bodyLayout_->setSpacing(notesRounded(kit::scaled(this, 12)));
    card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), 380));
    column_->setSpacing(notesRounded(kit::scaled(this, 6)));
}

void NotesFlyout::followEnvironment()
{
    if (kit::followEnvironment(this, environment_) == kit::EnvironmentTurn::same)
        return;
    // Lengths and fonts change with the size: every note is measured again.
    measured_.clear();
    pushed_.reset();
    applyMetrics();
    // The scroll list takes its height for the size.
    if (scroll_ != nullptr)
        setScrolling(true, true);
    refresh();
}

bool NotesFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event) || event->type() == QEvent::Show)
        followEnvironment();
    return QWidget::event(event);
}

} // namespace pellorin
