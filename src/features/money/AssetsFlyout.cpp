/*
 * Builds the panel's widgets in the constructor and afterwards brings them in line with the store.
 * Buttons, fields and rows call store operations; the store's changed signal then runs refresh(),
 * which rewrites the total, the switch and the empty caption and has syncRows() match the row
 * widgets to the assets. The second way in is followEnvironment(), which on a new environment runs
 * applyMetrics() and then refresh(). The composer's texts live in newName_ and newAmount_, and
 * canAdd() judges from these rather than from the fields.
 */
#include "features/money/AssetsFlyout.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "features/money/AssetRow.h"
#include "features/money/model/AmountText.h"
#include "platform/AmountInput.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutBody.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"
#include "flyout/MinutesStepper.h"
#include "flyout/PlacementLog.h"
#include "flyout/ReadingOrder.h"
#include "flyout/FlyoutFrame.h"
#include "store/AppStore.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kWidth = 380;
constexpr double kSectionGap = 12;
constexpr double kTotalPaddingX = 12;
constexpr double kTotalPaddingY = 10;
constexpr double kCaptionToFigure = 2;
constexpr double kFigureSize = 20;
constexpr double kLeastFigureScale = 0.6;
constexpr double kRowGap = 6;
constexpr double kComposerGap = 8;
constexpr double kAmountWidth = 110;
// Fixed at every flyout size.
constexpr double kHideSize = 28;
constexpr double kAddSize = 34;

int assetsWhole(double length)
{
    // Layout spacings and margins are whole numbers; halves go away from zero, so 10.5 becomes 11.
    return static_cast<int>(std::lround(length));
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The name without spaces and tabs at either end (line breaks stay).
QString trimmedBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The bound check matters for a text of blanks alone: begin then meets end and the slice is
    // empty. For two spaces, "Cash" and one space, begin stops at 2 and end at 6, which leaves the
    // four letters.
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}


} // namespace

AssetsFlyout::AssetsFlyout(AppStore& store, QWidget* parent) : QWidget(parent), store_(store)
{
    // The body starts without a parent and goes to frameFlyout() next; the widgets below name it
    // as their parent, so it has to exist before them.
    body_ = new FlyoutBody([this] { emit needsRelayout(); }, nullptr);
    const kit::FlyoutFrame frame =
        kit::frameFlyout(this, body_, scaledWidth(kit::flyoutSize(this), kWidth), tr("Assets"));
    card_ = frame.card;
    column_ = frame.column;
    header_ = frame.header;

    // The total, with the switch that hides it on the dock card.
    totalCard_ = new FlyoutRowCard(body_);
    totalCard_->setTracksHover(false);
    totalCard_->setSelected(true);
    auto* totalRow = new QHBoxLayout(totalCard_);
    totalColumn_ = new QVBoxLayout;
    totalColumn_->setContentsMargins(0, 0, 0, 0);
    totalCaption_ = new FlyoutCaption(tr("Total"), totalCard_);
    total_ = new QLabel(totalCard_);
    total_->setTextFormat(Qt::PlainText);
    // The figure takes the column's width and shrinks its type to fit it (fitTotal).
    total_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label gets its width from the layout, after its text and font are set, so eventFilter()
    // listens for its resizes and fits the type again.
    total_->installEventFilter(this);
    totalColumn_->addWidget(totalCaption_);
    totalColumn_->addWidget(total_);
    totalRow->addLayout(totalColumn_, 1);
    // The icon and the label given here hold until refresh() sets them from the stored setting.
    hide_ = new FlyoutIconButton(QStringLiteral("eye"), kHideSize, false, tr("Hide on dock"), totalCard_);
    logPlacement(hide_, QStringLiteral("assets hide button"));
    pellorin::addButton(totalRow, hide_, 0, Qt::AlignVCenter);
    column_->addWidget(totalCard_);
    // The click only flips the stored flag, read at the moment of the click; the button's own look
    // follows through refresh().
    connect(hide_, &QAbstractButton::clicked, this,
            [this] { store_.setAssetsHiddenOnDock(!store_.state().assetsSettings.hiddenOnDock); });

    empty_ = new FlyoutCaption(
        tr("Add what you own: cash, savings, investments, anything. Only the numbers you type, kept on this "
           "computer."),
        body_);
    column_->addWidget(empty_);

    // The rows: the panel grows with them; past the screen's height the flyout's body scrolls.
    rowsContent_ = new QWidget(body_);
    rowsLayout_ = new QVBoxLayout(rowsContent_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setAlignment(Qt::AlignTop);
    column_->addWidget(rowsContent_);

    // The composer.
    composer_ = new QWidget(body_);
    auto* composerRow = new QHBoxLayout(composer_);
    composerRow->setContentsMargins(0, 0, 0, 0);
    name_ = new FlyoutField(tr("Name"), 1, composer_);
    amount_ = new FlyoutAmountField(tr("Amount"), QStringLiteral("$"), Qt::AlignLeft, composer_);
    add_ = new FlyoutIconButton(QStringLiteral("plus"), kAddSize, true, tr("Add asset"), composer_);
    composerRow->addWidget(name_, 1, Qt::AlignVCenter);
    composerRow->addWidget(amount_, 0, Qt::AlignVCenter);
    pellorin::addButton(composerRow, add_, 0, Qt::AlignVCenter);
    column_->addWidget(composer_);
    connect(name_, &FlyoutField::textEdited, this, [this](const QString& text) {
        newName_ = text;
        add_->setEnabled(canAdd());
    });
    connect(amount_, &FlyoutAmountField::amountChanged, this, [this](const QString& text) {
        newAmount_ = text;
        add_->setEnabled(canAdd());
    });
    // Submitting from either field and clicking the button share one path. add() checks canAdd()
    // itself, because a submit does not depend on the button being enabled.
    connect(name_, &FlyoutField::submitted, this, &AssetsFlyout::add);
    connect(amount_, &FlyoutAmountField::submitted, this, &AssetsFlyout::add);
    connect(add_, &QAbstractButton::clicked, this, &AssetsFlyout::add);

    footer_ = new FlyoutCaption(tr("US dollars, stored only on this computer."), body_);
    column_->addWidget(footer_);

    connect(&store_, &AppStore::changed, this, &AssetsFlyout::refresh);
    // Comes last because, on an environment it has not seen, it runs applyMetrics() and refresh(),
    // which touch the widgets built above.
    followEnvironment();
}

AssetsFlyout::~AssetsFlyout()
{
    // A draft still being typed is stored before the rows go; the store's answer is not
    // heard any more.
    disconnect(&store_, nullptr, this, nullptr);
    commitRows();
}

AssetRow* AssetsFlyout::row(const QUuid& id) const
{
    const auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second;
}

bool AssetsFlyout::canAdd() const
{
    // The amount is read here exactly as add() reads it, so a text accepted by this test also
    // gives add() its value.
    return !trimmedBlanks(newName_).isEmpty() && parseAmountText(AmountInput::withPlainPoint(newAmount_)).has_value();
}

void AssetsFlyout::add()
{
    if (!canAdd())
        return;
    // The dereference relies on canAdd() having just parsed the same text.
    const Decimal value = *parseAmountText(AmountInput::withPlainPoint(newAmount_));
    const QString name = newName_;
    // The composer is emptied before the store call: if the change is published while addAsset()
    // still runs, refresh() already finds canAdd() false and disables the button. The local copies
    // carry the values over; the name goes on as typed, since blanks are trimmed only for the
    // test.
    newName_.clear();
    newAmount_.clear();
    store_.addAsset(name, value);
    name_->setText(newName_);
    amount_->setAmount(newAmount_);
    // Set directly, so the button's state does not depend on the fields signalling a change made
    // by code.
    add_->setEnabled(canAdd());
}

void AssetsFlyout::refresh()
{
    const AppState& state = store_.state();
    const std::size_t count = state.assets.size();
    header_->setTrailing(count == 0 ? QString() : tr("%1 items").arg(count));
    total_->setText(assetAmountText(store_.assetsTotal()));
    // Has to follow setText(), as the fit is measured on the label's current text.
    fitTotal();
    const bool hidden = state.assetsSettings.hiddenOnDock;
    hide_->setSystemName(hidden ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    hide_->setLabel(hidden ? tr("Show on dock") : tr("Hide on dock"));
    // The help text, set after the label (which the button also shows as its tooltip).
    hide_->setToolTip(hidden ? tr("Amount is hidden on the dock") : tr("Hide the amount on the dock"));
    empty_->setVisible(count == 0);
    add_->setEnabled(canAdd());
    syncRows();
}

void AssetsFlyout::syncRows()
{
    const std::vector<Asset>& assets = store_.state().assets;
    std::map<QUuid, AssetRow*> kept;
    for (const Asset& asset : assets) {
        // A repeated id is skipped: its row has already left rows_, so a second turn would build
        // another widget and lose the pointer to the first.
        if (kept.contains(asset.id))
            continue;
        // A row still listed moves from rows_ to kept, so whatever remains in rows_ after the loop
        // has lost its asset. With rows A, B and C and the store holding B and D, B moves over, D
        // is built, and A and C remain to be removed.
        if (auto found = rows_.find(asset.id); found != rows_.end()) {
            kept[asset.id] = found->second;
            found->second->setAsset(asset);
            rows_.erase(found);
            continue;
        }
        // The actions outlive this loop, so they capture the id by value and not the asset, whose
        // reference may not survive the next change of the state. The name and amount actions each
        // pass one value and std::nullopt for the other.
        const QUuid id = asset.id;
        AssetRow::Actions actions;
        actions.onName = [this, id](const QString& text) { store_.updateAsset(id, text, std::nullopt); };
        actions.onAmount = [this, id](const Decimal& value) { store_.updateAsset(id, std::nullopt, value); };
        actions.onDelete = [this, id] { store_.deleteAsset(id); };
        kept[id] = new AssetRow(asset, std::move(actions), rowsContent_);
    }
    // Rows whose asset is gone leave now; one may be running the action that removed it.
    for (auto& [id, gone] : rows_) {
        // Taken out of the layout at once: deleteLater() destroys the widget only later, and the
        // count compared below must not include it.
        rowsLayout_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    rows_ = std::move(kept);

    // The layout follows the stored order.
    bool same = rowsLayout_->count() == static_cast<int>(rows_.size());
    // A row built above is not in the layout yet, so it already makes the counts differ; the
    // positions are compared only when no row is new.
    for (std::size_t index = 0; same && index < assets.size(); ++index)
        same = rowsLayout_->itemAt(static_cast<int>(index))->widget() == rows_.at(assets[index].id);
    if (!same) {
        // All rows come out first, because a row still in the layout would be passed over by the
        // test below and keep its old position.
        for (const auto& [id, each] : rows_)
            rowsLayout_->removeWidget(each);
        std::vector<QWidget*> stored;
        for (const Asset& asset : assets) {
            AssetRow* each = rows_.at(asset.id);
            if (rowsLayout_->indexOf(each) < 0)
                rowsLayout_->addWidget(each);
            // A child created while its parent is already on screen stays hidden until it is
            // shown.
            each->show();
            stored.push_back(each);
        }
        // Read in the new order too, as they show.
        keepReadingOrder(stored);
    }
    // A hidden widget takes no place in the column, so an empty list leaves no extra gap between
    // its neighbours.
    rowsContent_->setVisible(!rows_.empty());
}

void AssetsFlyout::commitRows()
{
    for (const auto& [id, each] : rows_) {
        if (each->amountDraft())
            each->commitAmount();
    }
}

void AssetsFlyout::fitTotal()
{
    // The figure's size, down to 0.6 of it while the text does not fit; past that it is cut.
    const double size = scaled(kit::flyoutSize(this), kFigureSize);
    QFont font = dockFontFace(ViewEnvironment::of(this).dockFont, size);
    // Measured at the full size and not at the label's current one, so the figure can grow back
    // when the text gets shorter. At size 20, a text 200 wide in a room of 150 gets size 15; in a
    // room of 100 it would get 10 and is held at 12. A room of 0 means there is no width to fit
    // yet, and the full size stays.
    const double natural = QFontMetricsF(font).horizontalAdvance(total_->text());
    const double room = total_->width();
    if (room > 0 && natural > room)
        font = dockFontFace(ViewEnvironment::of(this).dockFont, std::max(size * room / natural, size * kLeastFigureScale));
    // This runs on the label's own resizes, so a font that is already set is left alone and starts
    // no further layout work.
    if (font != total_->font())
        total_->setFont(font);
}

bool AssetsFlyout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == total_ && event->type() == QEvent::Resize)
        fitTotal();
    // The resize is only observed: the base returns false, so the label still handles it.
    return QWidget::eventFilter(watched, event);
}

void AssetsFlyout::applyMetrics()
{
    const FlyoutSize size = kit::flyoutSize(this);
    card_->setBodyWidth(scaledWidth(size, kWidth));
    column_->setSpacing(assetsWhole(scaled(size, kSectionGap)));
    // The cast, like the one for the composer below, relies on the constructor having given this
    // widget a QHBoxLayout; another kind of layout there needs a change here.
    auto* totalRow = static_cast<QHBoxLayout*>(totalCard_->layout());
    const int padX = assetsWhole(scaled(size, kTotalPaddingX));
    const int padY = assetsWhole(scaled(size, kTotalPaddingY));
    totalRow->setContentsMargins(padX, padY, padX, padY);
    totalRow->setSpacing(padY);
    totalColumn_->setSpacing(assetsWhole(scaled(size, kCaptionToFigure)));
    // The figure's line keeps the height of its full size.
    total_->setFixedHeight(static_cast<int>(
        std::ceil(QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, scaled(size, kFigureSize))).height())));
    fitTotal();
    QPalette colors = total_->palette();
    colors.setColor(QPalette::WindowText, kit::palette(this).ink());
    total_->setPalette(colors);
    rowsLayout_->setSpacing(assetsWhole(scaled(size, kRowGap)));
    static_cast<QHBoxLayout*>(composer_->layout())->setSpacing(assetsWhole(scaled(size, kComposerGap)));
    amount_->setFixedWidth(assetsWhole(scaled(size, kAmountWidth)));
}

void AssetsFlyout::followEnvironment()
{
    // environment_ holds what was last followed, so showing the flyout again with nothing changed
    // leaves sizes and texts alone.
    if (kit::followEnvironment(this, environment_) == kit::EnvironmentTurn::same)
        return;
    applyMetrics();
    refresh();
}

bool AssetsFlyout::event(QEvent* event)
{
    // Done before the base class sees the event, so a flyout being shown already has its current
    // sizes and texts.
    if (kit::environmentChanged(event) || event->type() == QEvent::Show)
        followEnvironment();
    return QWidget::event(event);
}

void AssetsFlyout::hideEvent(QHideEvent* event)
{
    // Closing the flyout ends the editing of a row's amount.
    commitRows();
    QWidget::hideEvent(event);
}

} // namespace pellorin
