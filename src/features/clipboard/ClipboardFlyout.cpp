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
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/MinutesStepper.h"
#include "flyout/OverhangItem.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

int clipboardRounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// Out of the scroll list the column shows every row it holds (six at most).
constexpr double kWholeClipColumn = 1e6;

QString clipRowKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}


} // namespace

ClipboardFlyout::ClipboardFlyout(AppStore& store, ClipboardWatcher& watcher, Preview preview, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , watcher_(watcher)
    , preview_(std::move(preview))
{
    checkMark_.setSingleShot(true);
    checkMark_.setInterval(checkMarkMs);
    connect(&checkMark_, &QTimer::timeout, this, [this] {
        justCopied_.reset();
        refresh();
    });

    body_ = new FlyoutBody(
        [this] {
            card_->updateGeometry();
            updateGeometry();
            emit needsRelayout();
        },
        nullptr);
    card_ = new FlyoutCard(scaledWidth(kit::flyoutSize(this), 380), body_, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setAlignment(Qt::AlignTop);

    headerRow_ = new QHBoxLayout;
    headerRow_->setContentsMargins(0, 0, 0, 0);
    header_ = new FlyoutHeader(tr("Clipboard"), QString(), body_);
    paperButton_ = new FlyoutIconButton(QStringLiteral("paintpalette"), 24, false, tr("Choose the paper"), body_);
    connect(paperButton_, &QAbstractButton::clicked, this, &ClipboardFlyout::toggleSettings);
    headerRow_->addWidget(header_, 1);
    headerRow_->addWidget(paperButton_, 0, Qt::AlignVCenter);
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
    swatches_ = new StickySwatches(
        store_.state().clipboard.paperIndex, [this](std::int64_t index) { store_.setClipboardPaperIndex(index); }, 13,
        true, kit::palette(this).ink(), true, chooserCard_);
    swatchRow->addWidget(swatches_, 0, Qt::AlignVCenter);
    swatchRow->addStretch(1);
    chooserLayout->addWidget(chooserCard_);
    memoryCaption_ = new FlyoutCaption(tr("Kept in memory only."), chooser_);
    chooserLayout->addWidget(memoryCaption_);
    bodyLayout_->addWidget(chooser_);
    chooser_->hide();

    column_ = new FlyoutLazyColumn({[this](QWidget* owner) { return makeRow(owner); },
                                    [this](QWidget* made, std::size_t index, bool) { bindRow(made, index); }},
                                   body_);
    // The column takes the body's width: the widths its rows had before never hold it wider.
    column_->setMinimumWidth(1);
    column_->setVisibleRange(0, kWholeClipColumn);
    bodyLayout_->insertWidget(2, column_);
    connect(&watcher_, &ClipboardWatcher::clipsChanged, this, &ClipboardFlyout::refresh);
    // The ages follow the store's clock each tick; the swatches the chosen paper.
    followState(store_, this, [](const AppStore& s) { return s.lastTick(); }, &ClipboardFlyout::refresh);
    followState(store_, this, [](const AppState& state) { return state.clipboard.paperIndex; },
                [this](std::int64_t index) { swatches_->setSelected(index); });
    applyMetrics();
    refresh();
}

int ClipboardFlyout::relayoutCount(const ClipboardWatcher& watcher)
{
    return static_cast<int>(std::min<std::size_t>(watcher.clips().size(), scrollFrom));
}

std::vector<ClipRow*> ClipboardFlyout::rows() const
{
    std::vector<ClipRow*> result;
    for (QWidget* made : column_->rows())
        result.push_back(static_cast<ClipRow*>(made));
    return result;
}

ClipRow* ClipboardFlyout::row(const QUuid& id) const
{
    return static_cast<ClipRow*>(column_->rowFor(clipRowKey(id)));
}

QWidget* ClipboardFlyout::makeRow(QWidget* parent)
{
    // The row may show another clip later: its actions read the clip it shows when they run.
    auto row = std::make_shared<ClipRow*>(nullptr);
    ClipRow::Actions actions;
    actions.onCopy = [this, row] { copyBack((*row)->clip().id()); };
    actions.onDelete = [this, row] { forget((*row)->clip().id()); };
    actions.showPreview = preview_.show;
    actions.hidePreview = preview_.hide;
    actions.previewUp = preview_.isUp;
    *row = new ClipRow(Clip(), std::move(actions), parent);
    return *row;
}

void ClipboardFlyout::bindRow(QWidget* made, std::size_t index)
{
    const Clip& clip = shownClips_[index];
    static_cast<ClipRow*>(made)->setClip(clip, clip.age(shownAt_), justCopied_ == clip.id());
}

void ClipboardFlyout::refresh()
{
    const std::vector<Clip>& clips = watcher_.clips();
    shownAt_ = store_.clock()();
    header_->setTrailing(clips.empty() ? QString() : QString::number(clips.size()));
    emptyCaption_->setVisible(clips.empty());
    footer_->setVisible(!clips.empty());
    setScrolling(clips.size() >= scrollFrom);

    shownClips_ = clips;
    std::vector<QString> keys;
    keys.reserve(clips.size());
    for (const Clip& clip : clips)
        keys.push_back(clipRowKey(clip.id()));
    const double height = ClipRow::rowHeight(this);
    if (keys == column_->keys() && height == shownRowHeight_) {
        column_->rebind();
    } else {
        shownRowHeight_ = height;
        column_->setItems(std::move(keys), std::vector<double>(clips.size(), height));
    }
    QWidget* list = scroll_ != nullptr ? static_cast<QWidget*>(scroll_) : static_cast<QWidget*>(column_);
    list->setVisible(!clips.empty());
}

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

void ClipboardFlyout::setScrolling(bool scrolling)
{
    if (scrolling == (scroll_ != nullptr))
        return;
    // The column moves into the scroll list or straight into the flyout, with its rows.
    if (scroll_ != nullptr) {
        column_->removeEventFilter(scroll_);
        column_->setParent(body_);
        bodyLayout_->removeWidget(scroll_);
        scroll_->hide();
        scroll_->deleteLater();
        scroll_ = nullptr;
    } else {
        bodyLayout_->removeWidget(column_);
    }
    if (scrolling) {
        // Until the list says what it shows, the column makes rows for its top only.
        column_->setVisibleRange(0, -1);
        scroll_ = new FlyoutScrollList(kit::scaled(this, 212), column_, false, body_);
        OverhangItem::insert(bodyLayout_, 2, scroll_, FlyoutScrollList::overhang());
    } else {
        bodyLayout_->insertWidget(2, column_);
        column_->setVisibleRange(0, kWholeClipColumn);
    }
    for (ClipRow* moved : rows()) {
        ViewEnvironment::ChangeEvent change;
        QCoreApplication::sendEvent(moved, &change);
    }
    column_->show();
}

void ClipboardFlyout::applyMetrics()
{
    bodyLayout_->setSpacing(clipboardRounded(kit::scaled(this, 10)));
    headerRow_->setSpacing(clipboardRounded(kit::scaled(this, 8)));
    card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), 380));
    column_->setSpacing(clipboardRounded(kit::scaled(this, 2)));
    if (scroll_ != nullptr)
        scroll_->setListHeight(kit::scaled(this, 212));
    const double inset = kit::scaled(this, 9);
    chooserCard_->layout()->setContentsMargins(clipboardRounded(inset), 0, clipboardRounded(inset), 0);
    chooserCard_->layout()->setSpacing(clipboardRounded(kit::scaled(this, 6)));
    chooserCard_->setFixedHeight(clipboardRounded(kit::scaled(this, 40)));
    swatches_->setInk(kit::palette(this).ink());
}

bool ClipboardFlyout::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        applyMetrics();
    return QWidget::event(event);
}

} // namespace pellorin
