/*
 * Builds an editable row and carries its edits out through the callbacks in `actions_`. Typing in
 * the amount field fills `amountDraft_`, which stands in front of the stored amount until
 * commitAmount() takes it out, while name edits go straight to their callback. New values come
 * back through setAsset(), the one place that replaces `asset_` after construction. Colours, fonts
 * and scaled sizes are set in applyLook(), which runs again when the environment or the amount's
 * editing state changes.
 */
#include "features/money/AssetRow.h"

#include "dock/CursorArea.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/money/model/AmountText.h"
#include "platform/AmountInput.h"
#include "flyout/AmountField.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kHeight = 40;
constexpr double kAssetRowPadding = 12;
constexpr double kAssetRowGap = 8;
constexpr double kNameSize = 13;
constexpr double kLeastSpace = 4;
constexpr double kAmountHeight = 15;
// Fixed at every flyout size.
constexpr double kAmountSize = 12;
constexpr double kDeleteSize = 20;
constexpr double kLeastAmountWidth = 28;

// On a dark palette `x` and `y` go through palette.opacity() to give white's opacity; on a light
// one `z` alone is the opacity of the ink.
QColor fadedInk(const DockPalette& palette, double x, double y, double z)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(x, y));
    return kit::withOpacity(DockPalette::lightInkColor(), z);
}

int whole(double length)
{
    return static_cast<int>(std::lround(length));
}

} // namespace

AssetRow::AssetRow(const Asset& asset, Actions actions, QWidget* parent)
    : FlyoutRowCard(parent)
    , asset_(asset)
    , actions_(std::move(actions))
    , name_(new QLineEdit(asset.name, this))
    , dollar_(new QLabel(QStringLiteral("$"), this))
    , amount_(new AmountField(QString(), this))
    , delete_(new FlyoutIconButton(QStringLiteral("xmark"), kDeleteSize, false, tr("Delete asset"), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    name_->setFrame(false);
    // The name takes whatever the amount leaves.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name_->setMinimumWidth(0);
    name_->setAttribute(Qt::WA_MacShowFocusRect, false);
    name_->setPlaceholderText(tr("Name"));
    name_->installEventFilter(this);
    new CursorArea(name_, Qt::IBeamCursor);
    // textEdited fires for the user's typing but not for setText(), so a name put in by setAsset()
    // is not sent back to the store.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (actions_.onName)
            actions_.onName(text);
    });

    amount_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As wide as its text (amountFieldWidth), no more and no less.
    amount_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dollar_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    amount_->setTypeSize(kAmountSize);
    amount_->setMono(true);
    // Typing only replaces the draft and refits the field; the amount callback waits for
    // commitAmount().
    connect(amount_, &AmountField::amountChanged, this, [this](const QString& text) {
        amountDraft_ = text;
        showAmount();
    });
    connect(amount_, &AmountField::submitted, this, &AssetRow::commitAmount);
    connect(amount_, &AmountField::editingChanged, this, &AssetRow::amountEditingChanged);

    delete_->hide();
    logPlacement(amount_, QStringLiteral("asset amount"));
    connect(delete_, &FlyoutIconButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
    connect(this, &FlyoutRowCard::hoveredChanged, this, &AssetRow::setRowHovered);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(name_, 1);
    // This has to stay the layout's second item: applyLook() finds it at index 1 and gives it its
    // real width.
    layout->addSpacing(0); // the least space before the amount
    auto* amountGroup = new QHBoxLayout;
    amountGroup->setSpacing(1);
    amountGroup->addWidget(dollar_);
    amountGroup->addWidget(amount_);
    layout->addLayout(amountGroup);
    addButton(layout, delete_);
    // Needs the layout in place, since applyLook() casts layout() to the box layout and reaches
    // into its items.
    applyLook();
    showAmount();
}

// A draft outlives the new asset, because showAmount() reads amountText(), which puts the draft
// first.
void AssetRow::setAsset(const Asset& asset)
{
    asset_ = asset;
    // The name being typed is the store's already; another change shows when it differs.
    if (name_->text() != asset.name)
        name_->setText(asset.name);
    showAmount();
}

QString AssetRow::amountText() const
{
    // What counts is whether a draft exists, not whether it has text: a field the user has cleared
    // stays empty instead of bringing the stored amount back.
    return amountDraft_ ? *amountDraft_ : AmountInput::editableText(QString::fromStdString(asset_.amount.toText()));
}

// The field's width is fixed, so it has to be set again with each new text.
void AssetRow::showAmount()
{
    const QString text = amountText();
    amount_->setAmount(text);
    amount_->setFixedWidth(wholePixels(amountFieldWidth(text)));
}

double AssetRow::amountFieldWidth(const QString& text) const
{
    if (text.isEmpty())
        return kLeastAmountWidth;
    const QFontMetricsF metrics(dockFontFace(ViewEnvironment::of(this).dockFont, kAmountSize));
    // A text 40 points wide gets 46; one of 20 would get 26 and is raised to 28.
    return std::max(metrics.horizontalAdvance(text) + 6, kLeastAmountWidth);
}

void AssetRow::commitAmount()
{
    // The draft is taken out before the callback runs. If the callback leads back into setAsset(),
    // the row then shows the stored amount, and a second commit, as when Return is followed by the
    // focus leaving, finds nothing to store.
    const std::optional<QString> draft = std::exchange(amountDraft_, std::nullopt);
    if (draft) {
        if (const auto value = parseAmountText(AmountInput::withPlainPoint(*draft)); value && actions_.onAmount)
            actions_.onAmount(*value);
    }
    // `asset_` is not changed here: the field falls back to the amount it holds, which is the new
    // one only once setAsset() has delivered it.
    showAmount();
}

void AssetRow::amountEditingChanged(bool editing)
{
    // Set before the calls below, because applyLook() picks the dollar sign's colour by it and
    // updateSelection() reads it too.
    editingAmount_ = editing;
    if (!editing)
        commitAmount();
    applyLook();
    updateSelection();
}

void AssetRow::setRowHovered(bool hovered)
{
    if (hovered) {
        delete_->show();
        HoverReveal::reveal(delete_, 0);
    } else if (delete_->isVisible()) {
        // Only a visible button is concealed, so a pointer leaving a row whose button is not
        // showing starts nothing.
        HoverReveal::conceal(delete_);
    }
}

void AssetRow::updateSelection()
{
    // The name counts by its focus, the amount by the flag its own field reports through
    // amountEditingChanged().
    setSelected(name_->hasFocus() || editingAmount_);
}

void AssetRow::applyLook()
{
    const DockPalette palette = kit::palette(this);
    const FlyoutSize size = kit::flyoutSize(this);
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->setContentsMargins(whole(scaled(size, kAssetRowPadding)), 0, whole(scaled(size, kAssetRowPadding)), 0);
    row->setSpacing(whole(scaled(size, kAssetRowGap)));
    if (auto* spacer = row->itemAt(1)->spacerItem())
        spacer->changeSize(whole(scaled(size, kLeastSpace)), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer resized after it was added takes effect only once its layout is invalidated.
    row->invalidate();

    QPalette nameColors = name_->palette();
    nameColors.setColor(QPalette::Base, Qt::transparent);
    nameColors.setColor(QPalette::Text, palette.ink());
    nameColors.setColor(QPalette::PlaceholderText, fadedInk(palette, 0.4, 0.45, 0.35));
    name_->setPalette(nameColors);
    name_->setFont(kit::systemFont(scaled(size, kNameSize)));

    // The same face and size amountFieldWidth() measures with, unscaled, so the sign matches the
    // figures at every flyout size.
    dollar_->setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kAmountSize));
    QPalette dollarColors = dollar_->palette();
    dollarColors.setColor(QPalette::WindowText,
                          editingAmount_ ? palette.ink() : fadedInk(palette, 0.68, 0.74, 0.66));
    dollar_->setPalette(dollarColors);
    amount_->setFixedHeight(whole(scaled(size, kAmountHeight)));
    // sizeHint() depends on the flyout size and the row's vertical policy is fixed, so the parent
    // layout has to ask for the height again.
    updateGeometry();
}

QSize AssetRow::sizeHint() const
{
    return {FlyoutRowCard::sizeHint().width(), whole(scaled(kit::flyoutSize(this), kHeight))};
}

bool AssetRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyLook();
    return FlyoutRowCard::event(event);
}

bool AssetRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == name_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The prompt shows only while the field has no focus.
        name_->setPlaceholderText(event->type() == QEvent::FocusIn ? QString() : tr("Name"));
        // Queued so that the selection is worked out after this focus change has been delivered;
        // when focus moves between the row's two fields, it is not judged halfway.
        QMetaObject::invokeMethod(this, &AssetRow::updateSelection, Qt::QueuedConnection);
    }
    return FlyoutRowCard::eventFilter(watched, event);
}

// If the field does report the end of its editing later, commitAmount() runs again without a
// draft, so the amount is not stored twice.
void AssetRow::hideEvent(QHideEvent* event)
{
    // A hidden field may never hear that its editing ended: the draft is stored now.
    if (amountDraft_)
        commitAmount();
    FlyoutRowCard::hideEvent(event);
}

} // namespace pellorin
