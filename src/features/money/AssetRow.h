#pragma once

#include "features/money/model/Asset.h"
#include "flyout/FlyoutRows.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace pellorin {

class AmountField;
class FlyoutIconButton;

// One asset in the assets flyout, edited in place: its name, written through to the store
// with every keystroke, and its amount, kept as a draft while typed and stored once, on
// Return or when editing ends (the focus leaves, the row is hidden or the flyout closes),
// when the draft reads as a number; an unreadable draft goes back to the stored amount. The
// delete button shows while the pointer is over the row. The row lives as long as its asset
// is listed, so its fields keep focus, caret and draft across the store's changes.
class AssetRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const QString&)> onName;
        std::function<void(const Decimal&)> onAmount;
        std::function<void()> onDelete;
    };

    AssetRow(const Asset& asset, Actions actions, QWidget* parent = nullptr);

    const Asset& asset() const { return asset_; }
    // Shows the asset as the store holds it now; fields being edited keep their text.
    void setAsset(const Asset& asset);

    // Stores a readable draft and drops the draft either way.
    void commitAmount();
    void amountEditingChanged(bool editing);

    const std::optional<QString>& amountDraft() const { return amountDraft_; }
    bool isEditingAmount() const { return editingAmount_; }
    // What the amount field shows: the draft, or the stored amount cleaned for display.
    QString amountText() const;

    QLineEdit* nameField() const { return name_; }
    AmountField* amountField() const { return amount_; }
    QLabel* dollarSign() const { return dollar_; }
    FlyoutIconButton* deleteButton() const { return delete_; }

    // The amount field's width for `text`: the text in the figure face at 12 points plus 6,
    // at least 28; 28 when empty.
    double amountFieldWidth(const QString& text) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showAmount();
    void applyLook();
    void updateSelection();
    void setRowHovered(bool hovered);

    Asset asset_;
    Actions actions_;
    std::optional<QString> amountDraft_;
    bool editingAmount_ = false;
    QLineEdit* name_;
    QLabel* dollar_;
    AmountField* amount_;
    FlyoutIconButton* delete_;
};

} // namespace pellorin
