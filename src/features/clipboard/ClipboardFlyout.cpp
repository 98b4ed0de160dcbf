/*
 * Builds the clipboard flyout's widgets and keeps its row list in step with the watcher's clips.
 * The watcher's change signal, the store's tick, a copy-back and the end of the check mark all
 * lead to refresh, which reuses row widgets by clip id and moves, adds or drops only what changed.
 * rows_ finds a row by id and order_ holds the sequence shown; each id in order_ must have an
 * entry in rows_, because setScrolling and rows look them up with at(). Clicks in a row come back
 * through its callbacks as copyBack and forget, which act on the watcher.
 */
#include "features/clipboard/ClipboardFlyout.h"

#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "features/clipboard/ClipRow.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "features/stickies/StickySwatches.h"
#include "flyout/FlyoutBody.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/OverhangItem.h"
#include "flyout/PlacementLog.h"
#include "flyout/ReadingOrder.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The paper swatches' diameter at the regular flyout size (11, 13 and 15 by size).
constexpr double kSwatchSize = 13;

// Halves go away from zero, so a spacing that scales to 2.5 becomes 3 pixels.
int clipboardRounded(double value)
{
    return static_cast<int>(std::lround(value));
}


} // namespace

// The order of the steps matters: setScrolling inserts the list at a fixed index, so the header
// row and empty caption must already be in the body layout, and it must run before refresh, which
// fills the column it makes.
ClipboardFlyout::ClipboardFlyout(AppStore& store, ClipboardWatcher& watcher, Preview preview, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , watcher_(watcher)
    , preview_(std::move(preview))
{
    checkMark_.setSingleShot(true);
    checkMark_.setInterval(checkMarkMs);
    // Clearing the id before the refresh is what takes the mark off, since refresh compares each
    // clip's id with justCopied_.
    connect(&checkMark_, &QTimer::timeout, this, [this] {
        justCopied_.reset();
        refresh();
    });

    // The callback uses card_, which is set just after the body is made, so it must not run before
    // then.
    body_ = new FlyoutBody(
        [this] {
            card_->updateGeometry();
            updateGeometry();
            emit needsRelayout();
        },
        nullptr);
    card_ = kit::fillWithCard(this, body_, scaledWidth(kit::flyoutSize(this), 380));

    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setAlignment(Qt::AlignTop);

    headerRow_ = new QHBoxLayout;
    headerRow_->setContentsMargins(0, 0, 0, 0);
    header_ = new FlyoutHeader(tr("Clipboard"), QString(), body_);
    paperButton_ = new FlyoutIconButton(QStringLiteral("paintpalette"), 24, false, tr("Choose the paper"), body_);
    connect(paperButton_, &QAbstractButton::clicked, this, &ClipboardFlyout::toggleSettings);
    headerRow_->addWidget(header_, 1);
    addButton(headerRow_, paperButton_, 0, Qt::AlignVCenter);
    bodyLayout_->addLayout(headerRow_);

    emptyCaption_ = new FlyoutCaption(tr("Nothing yet. Copy anything and the last ")
                                          + QString::number(ClipboardWatcher::limit) + tr(" land here."),
                                      body_);
    bodyLayout_->addWidget(emptyCaption_);

    footer_ = new QWidget(body_);
    auto* footerLayout = new QHBoxLayout(footer_);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->addStretch(1);
    clearButton_ = new FlyoutLinkButton(tr("Clear"), footer_);
    connect(clearButton_, &QAbstractButton::clicked, this, &ClipboardFlyout::clear);
    footerLayout->addWidget(clearButton_);
    bodyLayout_->addWidget(footer_);

    chooser_ = new QWidget(body_);
    auto* chooserLayout = new QVBoxLayout(chooser_);
    chooserLayout->setContentsMargins(0, 0, 0, 0);
    chooserCard_ = new FlyoutRowCard(chooser_);
    chooserCard_->setTracksHover(false);
    auto* swatchRow = new QHBoxLayout(chooserCard_);
    // A pick only writes the index to the store; the paperIndex follower below hands it back to
    // setSelected, so changes made elsewhere reach the swatches the same way.
    swatches_ = new StickySwatches(
        store_.state().clipboard.paperIndex, [this](std::int64_t index) { store_.setClipboardPaperIndex(index); },
        kit::scaled(this, kSwatchSize), true, kit::palette(this).ink(), true, chooserCard_);
    OverhangItem::insert(swatchRow, -1, swatches_, StickySwatches::overhang(), Qt::AlignVCenter);
    swatchRow->addStretch(1);
    chooserLayout->addWidget(chooserCard_);
    memoryCaption_ = new FlyoutCaption(tr("Kept in memory only."), chooser_);
    chooserLayout->addWidget(memoryCaption_);
    bodyLayout_->addWidget(chooser_);
    chooser_->hide();

    setScrolling(false);
    connect(&watcher_, &ClipboardWatcher::clipsChanged, this, &ClipboardFlyout::refresh);
    // The ages follow the store's clock each tick; the swatches the chosen paper.
    followState(store_, this, [](const AppStore& s) { return s.lastTick(); }, &ClipboardFlyout::refresh);
    followState(store_, this, [](const AppState& state) { return state.clipboard.paperIndex; },
                [this](std::int64_t index) { swatches_->setSelected(index); });
    applyMetrics();
    refresh();
}

// From the scrolling threshold on the list keeps one height, so further clips need no new layout:
// 3 clips give 3, while 7 and 12 both give 7.
int ClipboardFlyout::relayoutCount(const ClipboardWatcher& watcher)
{
    return static_cast<int>(std::min<std::size_t>(watcher.clips().size(), scrollFrom));
}

std::vector<ClipRow*> ClipboardFlyout::rows() const
{
    std::vector<ClipRow*> result;
    for (const QUuid& id : order_)
        result.push_back(rows_.at(id));
    return result;
}

// Unlike rows, this accepts an id that has no row and returns null for it.
ClipRow* ClipboardFlyout::row(const QUuid& id) const
{
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

// The callbacks keep the id by value, not the clip, so they look the clip up afresh when they run.
// The row has no parent yet; refresh gives it one by adding it to the column.
ClipRow* ClipboardFlyout::makeRow(const Clip& clip)
{
    const QUuid id = clip.id();
    ClipRow::Actions actions;
    actions.onCopy = [this, id] { copyBack(id); };
    actions.onDelete = [this, id] { forget(id); };
    actions.showPreview = preview_.show;
    actions.hidePreview = preview_.hide;
    actions.previewUp = preview_.isUp;
    auto* row = new ClipRow(clip, std::move(actions));
    // The index is searched for at each request because a row's place shifts as clips come and go.
    // An id not yet in order_ yields the size of order_.
    logPlacement(row, [this, id] {
        const auto at = std::find(order_.begin(), order_.end(), id);
        return QStringLiteral("clipboard row %1").arg(at - order_.begin());
    });
    return row;
}

// Rows are rearranged only when the sequence of ids differs; otherwise a tick just updates the
// texts and marks of the rows in place.
void ClipboardFlyout::refresh()
{
    const std::vector<Clip>& clips = watcher_.clips();
    const Date now = store_.clock()();
    header_->setTrailing(clips.empty() ? QString() : QString::number(clips.size()));
    emptyCaption_->setVisible(clips.empty());
    footer_->setVisible(!clips.empty());

    std::vector<QUuid> order;
    order.reserve(clips.size());
    for (const Clip& clip : clips)
        order.push_back(clip.id());
    // Runs while order_ and rows_ still describe the previous list, because setScrolling refills
    // its new column from those two. The new order is applied afterwards.
    setScrolling(clips.size() >= scrollFrom);
    if (order != order_) {
        std::map<QUuid, ClipRow*> kept;
        // Rows whose clip is still there move from rows_ to kept, so whatever remains in rows_
        // belongs to clips that are gone.
        for (const Clip& clip : clips) {
            const auto found = rows_.find(clip.id());
            if (found != rows_.end()) {
                kept.emplace(clip.id(), found->second);
                rows_.erase(found);
            }
        }
        // Deletion waits for the event loop, since a row's own callback may have led here and the
        // id given to forget lives inside that callback. Hiding takes the row off the screen
        // meanwhile.
        for (auto& [id, gone] : rows_) {
            gone->hide();
            gone->deleteLater();
        }
        rows_ = std::move(kept);
        for (const Clip& clip : clips) {
            if (!rows_.count(clip.id()))
                rows_.emplace(clip.id(), makeRow(clip));
        }
        // Deletes only the layout items; the row widgets stay alive and are added again in the new
        // order.
        while (QLayoutItem* item = columnLayout_->takeAt(0))
            delete item;
        std::vector<QWidget*> placedRows;
        for (const QUuid& id : order) {
            ClipRow* placed = rows_.at(id);
            columnLayout_->addWidget(placed);
            placed->show();
            placedRows.push_back(placed);
        }
        // A new copy's row is read ahead of the older ones, as it shows.
        keepReadingOrder(placedRows);
        order_ = std::move(order);
    }
    // An empty justCopied_ equals no id, so without a recent copy-back no row is marked.
    for (const Clip& clip : clips)
        rows_.at(clip.id())->setClip(clip, clip.age(now), justCopied_ == clip.id());
    QWidget* list = scroll_ != nullptr ? static_cast<QWidget*>(scroll_) : column_;
    list->setVisible(!clips.empty());
}

// Only one clip carries the mark, and each copy restarts its time: copying one clip at 0 ms and
// another at 800 ms moves the mark to the second, which keeps it until 1900 ms. The refresh shows
// the mark even if the watcher's list stays as it was.
void ClipboardFlyout::copyBack(const QUuid& id)
{
    const Clip* clip = watcher_.clip(id);
    if (clip == nullptr)
        return;
    watcher_.copy(*clip);
    justCopied_ = id;
    checkMark_.start();
    refresh();
}

// The preview is faded out first, as it may be showing the clip about to go. The callback is
// checked because a default Preview holds empty functions, and calling one throws.
void ClipboardFlyout::forget(const QUuid& id)
{
    if (preview_.fadeOut)
        preview_.fadeOut();
    watcher_.forget(id);
}

void ClipboardFlyout::clear()
{
    watcher_.clear();
}

void ClipboardFlyout::toggleSettings()
{
    showingSettings_ = !showingSettings_;
    paperButton_->setProminent(showingSettings_);
    paperButton_->setLabel(showingSettings_ ? tr("Hide the paper") : tr("Choose the paper"));
    swatches_->setSelected(store_.state().clipboard.paperIndex);
    chooser_->setVisible(showingSettings_);
    emit needsRelayout();
}

// Switches between a plain column and a scrolling one by building a new column and moving the
// existing rows into it. It returns early if the wanted form is in place; the first call always
// builds, as column_ is still null.
void ClipboardFlyout::setScrolling(bool scrolling)
{
    if (column_ != nullptr && scrolling == (scroll_ != nullptr))
        return;
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(clipboardRounded(kit::scaled(this, 2)));
    columnLayout->setAlignment(Qt::AlignTop);
    // Adding a row gives it the new column as parent, which takes it out of the old one before
    // that is deleted.
    for (const QUuid& id : order_)
        columnLayout->addWidget(rows_.at(id));
    QWidget* old = scroll_ != nullptr ? static_cast<QWidget*>(scroll_) : column_;
    if (old != nullptr) {
        bodyLayout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    column_ = column;
    columnLayout_ = columnLayout;
    scroll_ = nullptr;
    // Index 2 lies after the header row and the empty caption and before the footer. It holds only
    // because the old list was removed from the layout above.
    if (scrolling) {
        scroll_ = new FlyoutScrollList(kit::scaled(this, 212), column_, false, body_);
        OverhangItem::insert(bodyLayout_, 2, scroll_, FlyoutScrollList::overhang());
    } else {
        column_->setParent(body_);
        bodyLayout_->insertWidget(2, column_);
    }
    // The rows were moved while the column stood outside the flyout, so they are told of their
    // surroundings once it is in the body. Changing a widget's parent also hides it, hence the
    // show.
    for (const QUuid& id : order_) {
        ClipRow* moved = rows_.at(id);
        ViewEnvironment::ChangeEvent change;
        QCoreApplication::sendEvent(moved, &change);
        moved->show();
    }
    column_->show();
}

// Sets again each size that depends on the flyout size or look, so it can be run repeatedly.
// Values given at construction must match those here, or they change at the first run.
void ClipboardFlyout::applyMetrics()
{
    bodyLayout_->setSpacing(clipboardRounded(kit::scaled(this, 10)));
    headerRow_->setSpacing(clipboardRounded(kit::scaled(this, 8)));
    card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), 380));
    if (columnLayout_ != nullptr)
        columnLayout_->setSpacing(clipboardRounded(kit::scaled(this, 2)));
    if (scroll_ != nullptr)
        scroll_->setListHeight(kit::scaled(this, 212));
    const double inset = kit::scaled(this, 9);
    chooserCard_->layout()->setContentsMargins(clipboardRounded(inset), 0, clipboardRounded(inset), 0);
    chooserCard_->layout()->setSpacing(clipboardRounded(kit::scaled(this, 6)));
    chooserCard_->setFixedHeight(clipboardRounded(kit::scaled(this, 40)));
    swatches_->setInk(kit::palette(this).ink());
    swatches_->setSize(kit::scaled(this, kSwatchSize));
}

// A new parent can bring another flyout size or look, so it is handled like a change of the
// environment. The metrics are set before the base class sees the event.
bool ClipboardFlyout::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin
