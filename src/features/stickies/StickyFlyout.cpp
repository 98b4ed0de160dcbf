/*
 * Builds the stickies flyout and keeps it in step with the store. User actions change the store or
 * the picked id; the store's changed signal, or the action itself, then leads to refresh, which
 * updates the title, caption, tiles and sheet in place and calls rebuild only when the layout, the
 * ids or the current sticky differ from what was last built. A new environment forces a rebuild
 * through followEnvironment. The refreshing_ flag keeps refresh from running inside itself.
 * Widgets that a rebuild replaces are mostly deleted later, since one of them may have started it.
 */
#include "features/stickies/StickyFlyout.h"

#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/stickies/StickyAddButtons.h"
#include "features/stickies/StickyListRow.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickySizes.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/OverhangItem.h"
#include "flyout/ShadowUnder.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pellorin {

namespace {

int stickyFlyoutRounded(double value)
{
    // Layout margins and spacings take whole numbers; halves round away from zero, so 7.5 gives 8.
    return static_cast<int>(std::lround(value));
}

// The result points into the given list, so it holds only while that list lives unchanged; null
// when no sticky has the id.
const StickyNote* findSticky(const std::vector<StickyNote>& list, const QUuid& id)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const StickyNote& sticky) { return sticky.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// How far the pane reaches past its place on every side: as far as the open sheet's shadow
// spreads past the sheet (the same on every look), so that none of it is cut where the sheet
// meets the pane's edges.
int paneOverhang(FlyoutSize size)
{
    const QMargins reach = ShadowUnder::reach(StickySheet::shadowLook(DockTheme::dark, size));
    // One number serves all four sides, so the widest reach wins: 10, 4, 10 and 16 give 16.
    return std::max({reach.left(), reach.top(), reach.right(), reach.bottom()});
}

// The ids keep the list's order, so comparing two results also notices a mere change of order.
std::vector<QUuid> idsOf(const std::vector<StickyNote>& list)
{
    std::vector<QUuid> ids;
    ids.reserve(list.size());
    for (const StickyNote& sticky : list)
        ids.push_back(sticky.id);
    return ids;
}

} // namespace

StickyFlyout::StickyFlyout(AppStore& store, QWidget* parent) : QWidget(parent), store_(store)
{
    body_ = new QWidget;
    card_ = kit::fillWithCard(this, body_, StickySizes(kit::flyoutSize(this)).cardWidth);

    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    header_ = new FlyoutHeader(tr("Stickies"), QString(), body_);
    layoutButton_ = new FlyoutIconButton(QStringLiteral("square.grid.2x2"), 24, false, tr("See them all"), body_);
    titleRow->addWidget(header_, 1, Qt::AlignVCenter);
    addButton(titleRow, layoutButton_, 0, Qt::AlignVCenter);
    bodyLayout_->addLayout(titleRow);
    // The pane stands under the title row and the caption, which its overhang reaches.
    pane_ = new QWidget(body_);
    bodyLayout_->addWidget(pane_);
    // The header and the layout button were made before the pane and would otherwise lie under it,
    // losing clicks where it overlaps them. The caption is made later and stands above it anyway.
    pane_->lower();
    caption_ = new FlyoutCaption(QString(), body_);
    bodyLayout_->addWidget(caption_);

    connect(layoutButton_, &QAbstractButton::clicked, this, &StickyFlyout::toggleLayout);
    connect(&store_, &AppStore::changed, this, &StickyFlyout::refresh);
    // Comes last, as it may lay out the pane and refresh, which uses the widgets made above.
    followEnvironment();
}

std::optional<StickyNote> StickyFlyout::currentSticky(const std::vector<StickyNote>& list) const
{
    // A picked id may belong to a sticky deleted since; it is then passed over, not cleared, and
    // the next choice applies. The result is a copy, so it outlives later changes to the list.
    if (selectedID_) {
        if (const StickyNote* picked = findSticky(list, *selectedID_))
            return *picked;
    }
    // The dock's sticky points into the store's state: take its id at once.
    if (const StickyNote* onDock = store_.dockSticky()) {
        const QUuid id = onDock->id;
        if (const StickyNote* found = findSticky(list, id))
            return *found;
    }
    if (!list.empty())
        return list.front();
    return std::nullopt;
}

// Only the store is changed here; the redraw comes from its changed signal.
void StickyFlyout::toggleLayout()
{
    const bool sheet = store_.state().appearance.stickyLayout == StickyLayout::sheet;
    store_.setStickyLayout(sheet ? StickyLayout::wall : StickyLayout::sheet);
}

void StickyFlyout::addAndOpen()
{
    // The store publishes the new sticky before its id comes back: the flyout draws it once it
    // knows it is the one to open with the focus.
    const bool wasRefreshing = refreshing_;
    // With the flag set, the refresh that the store's signal calls returns at once. The earlier
    // value is put back, not false, so a call from within a running refresh would leave that one's
    // guard in place.
    refreshing_ = true;
    const QUuid id = store_.addSticky(QString(), std::nullopt);
    refreshing_ = wasRefreshing;
    newlyAdded_ = id;
    selectedID_ = id;
    refresh();
}

void StickyFlyout::select(const QUuid& id)
{
    selectedID_ = id;
    refresh();
}

void StickyFlyout::openFromWall(const QUuid& id)
{
    // The pick comes before the layout change, because the store's signal may rebuild at once and
    // should open this sticky. The last refresh covers the case where the layout was already the
    // sheet.
    selectedID_ = id;
    store_.setStickyLayout(StickyLayout::sheet);
    refresh();
}

void StickyFlyout::deleteAndReselect(const QUuid& id, const std::vector<StickyNote>& list)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const StickyNote& sticky) { return sticky.id == id; });
    const bool wasFound = found != list.end();
    // The place is taken before the deletion, while the sticky is still in the list. It is used
    // only if the sticky was found.
    const auto index = static_cast<std::size_t>(found - list.begin());
    store_.deleteSticky(id);
    const std::vector<StickyNote>& rest = store_.state().stickies;
    if (wasFound && !rest.empty())
        selectedID_ = rest[std::min(index, rest.size() - 1)].id;
    else
        selectedID_.reset();
    refresh();
}

StickySheet* StickyFlyout::sheet() const
{
    return sheet_;
}

StickyEmptySheet* StickyFlyout::emptySheet() const
{
    return emptySheet_;
}

StickyNewButton* StickyFlyout::newButton() const
{
    return newButton_;
}

std::vector<StickyListRow*> StickyFlyout::tiles() const
{
    std::vector<StickyListRow*> result;
    for (const auto& [id, tile] : tiles_)
        result.push_back(tile);
    return result;
}

StickySheet* StickyFlyout::sheetFor(const StickyNote& sticky, bool pinned)
{
    // The same sticky keeps its sheet, and with it the editor's state. The pinned argument is not
    // used then; refresh passes the current value through setSticky afterwards.
    if (sheet_ != nullptr && sheet_->sticky().id == sticky.id)
        return sheet_;
    if (sheet_ != nullptr) {
        // Another sticky: the old sheet and its editor go.
        sheet_->hide();
        sheet_->deleteLater();
    }
    const QUuid id = sticky.id;
    StickySheet::Actions actions;
    // The actions hold the id by value and look the store up when they run, so they do not depend
    // on the sticky passed in here. Each update passes only the value it changes and nullopt for
    // the others.
    actions.onEdit = [this, id](const QString& text, const QList<StickyRun>& runs) {
        store_.updateSticky(id, text, std::nullopt, runs);
    };
    actions.onColor = [this, id](std::int64_t index) { store_.updateSticky(id, std::nullopt, index, std::nullopt); };
    actions.onPin = [this, id] { store_.togglePinnedSticky(id); };
    actions.onDelete = [this, id] {
        // A copy, since the deletion changes the store's own list.
        const std::vector<StickyNote> list = store_.state().stickies;
        deleteAndReselect(id, list);
    };
    sheet_ = new StickySheet(sticky, pinned, newlyAdded_ == id, std::move(actions), pane_);
    return sheet_;
}

void StickyFlyout::refresh()
{
    // Store signals that arrive during a refresh, or while addAndOpen waits for its id, end here.
    if (refreshing_)
        return;
    refreshing_ = true;
    const AppState& state = store_.state();
    const std::vector<StickyNote>& list = state.stickies;
    const StickyLayout layout = state.appearance.stickyLayout;
    const std::optional<StickyNote> current = currentSticky(list);

    const QString trailing = list.empty() ? QString() : QString::number(list.size());
    if (header_->trailing() != trailing)
        header_->setTrailing(trailing);
    const bool wall = layout == StickyLayout::wall;
    layoutButton_->setSystemName(wall ? QStringLiteral("square.grid.2x2.fill") : QStringLiteral("square.grid.2x2"));
    layoutButton_->setProminent(wall);
    const QString label = wall ? tr("Back to one sticky") : tr("See them all");
    if (layoutButton_->label() != label)
        layoutButton_->setLabel(label);
    QString caption;
    if (wall)
        caption = tr("Every sticky you have. Click one to open it.");
    else if (!current)
        caption = tr("Add one, and it opens here ready to write.");
    else
        caption = tr("The pinned sticky is the one on the dock.");
    if (caption_->text() != caption)
        caption_->setText(caption);

    const std::vector<QUuid> ids = idsOf(list);
    const std::optional<QUuid> currentID = current ? std::optional<QUuid>(current->id) : std::nullopt;
    // An edit of text, colour or pin leaves these three alike, so typing never replaces the sheet
    // being typed in; such changes reach the widgets through the setters below.
    if (builtLayout_ != layout || builtIDs_ != ids || builtCurrent_ != currentID)
        rebuild(list, current, layout);

    const StickySizes sizes(kit::flyoutSize(this));
    // Runs after a rebuild too, so new and kept tiles go through the same update.
    for (const auto& [id, tile] : tiles_) {
        const StickyNote* sticky = findSticky(list, id);
        if (sticky != nullptr)
            tile->setInputs(*sticky, currentID == id, state.pinnedStickyID == id,
                            wall ? sizes.tileSize() : sizes.listColumnWidth);
    }
    if (sheet_ != nullptr && current)
        sheet_->setSticky(*current, state.pinnedStickyID == current->id);
    refreshing_ = false;
}

void StickyFlyout::rebuild(const std::vector<StickyNote>& list, const std::optional<StickyNote>& current,
                           StickyLayout layout)
{
    // What is built is recorded first, because the tiles below compare their id with
    // builtCurrent_.
    builtLayout_ = layout;
    builtIDs_ = idsOf(list);
    builtCurrent_ = current ? std::optional<QUuid>(current->id) : std::nullopt;
    const StickySizes sizes(kit::flyoutSize(this));
    const bool wall = layout == StickyLayout::wall;
    const AppState& state = store_.state();

    // Everything but the open sheet is made again.
    QPointer<StickySheet> kept = (!wall && current) ? QPointer<StickySheet>(sheetFor(*current, state.pinnedStickyID == current->id))
                                                    : QPointer<StickySheet>();
    // Taken out of the pane so that the sweep over its children spares the open sheet. This also
    // hides it, hence the show() once it is back.
    if (kept != nullptr)
        kept->setParent(nullptr);
    if (wall && sheet_ != nullptr) {
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
    // These are plain pointers, so they must go before the tiles they point to.
    tiles_.clear();
    // Direct children are enough: deeper widgets go with their parents. Deletion waits for the
    // event loop because this may run inside a click on one of these tiles, whose action is still
    // executing.
    for (QWidget* child : pane_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
    // A widget with a layout refuses a second one, so the old one must go at once, not later. On
    // the first build there is none, and deleting null does nothing.
    delete pane_->layout();
    const int overhang = paneOverhang(kit::flyoutSize(this));
    // The layouts below use the same overhang as their margins, so the content keeps its size and
    // place: an overhang of 16 makes the pane 32 wider and higher around it.
    pane_->setFixedSize(wholePixels(sizes.contentWidth()) + 2 * overhang, wholePixels(sizes.paneHeight) + 2 * overhang);

    const double tileSide = wall ? sizes.tileSize() : sizes.listColumnWidth;
    // The list as built, one copy for every tile's delete action (a sticky may be megabytes).
    const auto built = std::make_shared<const std::vector<StickyNote>>(list);
    const auto makeTile = [&](const StickyNote& sticky, QWidget* parent) {
        const QUuid id = sticky.id;
        StickyListRow::Actions actions;
        // The layout is fixed into the action here; that holds because a change of layout makes
        // every tile again.
        actions.onSelect = [this, id, wall] {
            if (wall)
                openFromWall(id);
            else
                select(id);
        };
        actions.onPin = [this, id] { store_.togglePinnedSticky(id); };
        // Only ids and order matter in this copy, and a change in either rebuilds the tiles, so
        // older text in it does no harm.
        actions.onDelete = [this, id, built] { deleteAndReselect(id, *built); };
        auto* tile = new StickyListRow(sticky, builtCurrent_ == id, state.pinnedStickyID == id, tileSide,
                                       std::move(actions), parent);
        tiles_.emplace_back(id, tile);
        tile->show();
        return tile;
    };

    auto* newButton = new StickyNewButton;
    connect(newButton, &QAbstractButton::clicked, this, &StickyFlyout::addAndOpen);
    newButton_ = newButton;
    emptySheet_ = nullptr;
    scrolls_ = false;

    if (wall) {
        auto* column = new QVBoxLayout(pane_);
        column->setContentsMargins(overhang, overhang, overhang, overhang);
        if (list.empty()) {
            // The empty sheet alone offers the new sticky here. The button was just made and has
            // never been shown, so it can be deleted directly.
            delete newButton;
            newButton_ = nullptr;
            auto* empty = new StickyEmptySheet(pane_);
            connect(empty, &QAbstractButton::clicked, this, &StickyFlyout::addAndOpen);
            emptySheet_ = empty;
            OverhangItem::insert(column, -1, empty, StickyEmptySheet::overhang(), Qt::AlignCenter);
            return;
        }
        column->setSpacing(stickyFlyoutRounded(sizes.smallSpacing));
        column->setAlignment(Qt::AlignTop);
        auto* grid = new StickyTileShelf;
        auto* gridLayout = new QGridLayout(grid);
        gridLayout->setContentsMargins(0, 0, 0, 0);
        gridLayout->setSpacing(stickyFlyoutRounded(sizes.tileGap));
        gridLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        // Fills row by row: the fifth sticky, index 4, lands in row 1, column 1.
        for (std::size_t index = 0; index < list.size(); ++index)
            gridLayout->addWidget(makeTile(list[index], grid), static_cast<int>(index / 3), static_cast<int>(index % 3));
        // The grid keeps its three columns with fewer stickies: they stand in its first columns,
        // the grid centred as a whole. A hidden stand-in that keeps its size holds each column
        // no tile fills (an empty column would take neither its width nor its gap).
        for (std::size_t free = list.size(); free < 3; ++free) {
            auto* room = new QWidget(grid);
            room->setFixedSize(wholePixels(tileSide), 0);
            QSizePolicy policy = room->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            room->setSizePolicy(policy);
            room->hide();
            gridLayout->addWidget(room, 0, static_cast<int>(free));
        }
        auto* scroll = new FlyoutScrollList(sizes.listHeight(), grid, false, pane_);
        scrolls_ = true;
        OverhangItem::insert(column, -1, scroll, FlyoutScrollList::overhang());
        column->addWidget(newButton, 0, Qt::AlignHCenter);
        newButton->setParent(pane_);
        return;
    }

    auto* row = new QHBoxLayout(pane_);
    row->setContentsMargins(overhang, overhang, overhang, overhang);
    row->setSpacing(stickyFlyoutRounded(sizes.cardPadding));
    row->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* listColumn = new QWidget(pane_);
    listColumn->setFixedSize(wholePixels(sizes.listColumnWidth), wholePixels(sizes.paneHeight));
    auto* columnLayout = new QVBoxLayout(listColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(stickyFlyoutRounded(sizes.smallSpacing));
    columnLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // The list area: a plain column when every row fits, else the same column scrolling.
    const double needed =
        std::max(0.0, static_cast<double>(list.size()) * (sizes.listColumnWidth + sizes.tileGap) - sizes.tileGap);
    auto* rows = new StickyTileShelf;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(stickyFlyoutRounded(sizes.tileGap));
    rowsLayout->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    for (const StickyNote& sticky : list)
        rowsLayout->addWidget(makeTile(sticky, rows));
    if (needed <= sizes.listHeight()) {
        auto* area = new QWidget(listColumn);
        // Fixed at the full list height even for few rows, so the New button below does not move
        // as stickies are added.
        area->setFixedSize(wholePixels(sizes.listColumnWidth), wholePixels(sizes.listHeight()));
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areaLayout->setAlignment(Qt::AlignTop);
        rows->setParent(area);
        areaLayout->addWidget(rows);
        columnLayout->addWidget(area);
    } else {
        auto* scroll = new FlyoutScrollList(sizes.listHeight(), rows, false, listColumn);
        scrolls_ = true;
        OverhangItem::insert(columnLayout, -1, scroll, FlyoutScrollList::overhang());
    }
    newButton->setParent(listColumn);
    columnLayout->addWidget(newButton, 0, Qt::AlignHCenter);
    row->addWidget(listColumn, 0, Qt::AlignTop);
    if (kept != nullptr) {
        kept->setParent(pane_);
        row->addWidget(kept, 0, Qt::AlignTop);
        kept->show();
    } else {
        // Without a current sticky the placeholder takes the sheet's place beside the list.
        auto* empty = new StickyEmptySheet(pane_);
        connect(empty, &QAbstractButton::clicked, this, &StickyFlyout::addAndOpen);
        emptySheet_ = empty;
        OverhangItem::insert(row, -1, empty, StickyEmptySheet::overhang(), Qt::AlignTop);
    }
}

void StickyFlyout::followEnvironment()
{
    // Returns early when nothing has changed, so calling it on each show costs no rebuild.
    if (kit::followEnvironment(this, environment_) == kit::EnvironmentTurn::same)
        return;
    const FlyoutSize flyoutSize = kit::flyoutSize(this);
    const StickySizes sizes(flyoutSize);
    card_->setBodyWidth(sizes.cardWidth);
    // The body covers the card's padding, and pads itself: the pane may reach into it.
    card_->setFixedPadding(0);
    const int padding = stickyFlyoutRounded(sizes.cardPadding);
    bodyLayout_->setContentsMargins(padding, padding, padding, padding);
    bodyLayout_->setSpacing(stickyFlyoutRounded(sizes.columnSpacing));
    const int overhang = paneOverhang(flyoutSize);
    // The pane's old place goes, as its overhang depends on the flyout size. Index 1 puts it back
    // between the title row and the caption.
    bodyLayout_->removeWidget(pane_);
    OverhangItem::insert(bodyLayout_, 1, pane_, overhang);
    // Every piece takes the new size.
    builtLayout_.reset();
    refresh();
    emit needsRelayout();
}

bool StickyFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event) || event->type() == QEvent::Show)
        followEnvironment();
    return QWidget::event(event);
}

} // namespace pellorin
