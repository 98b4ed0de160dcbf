#pragma once

#include "flyout/FlyoutKit.h"

#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>
#include <utility>

class QLabel;
class QVBoxLayout;

namespace pellorin {

class AppStore;
class AssetRow;
class FlyoutAmountField;
class FlyoutCaption;
class FlyoutCard;
class FlyoutField;
class FlyoutHeader;
class FlyoutIconButton;
class FlyoutRowCard;

// The flyout of the assets card: the exact total of everything owned with the switch that
// hides it on the dock card, one row per asset edited in place, and the composer that adds a
// named amount. It keeps only the composer's texts; every change is a store operation. The
// rows stay the same widgets while their assets are listed; the panel grows with them (its
// controller caps it at the screen's height, and its body then scrolls). needsRelayout() asks
// the flyout's controller to measure it again.
class AssetsFlyout final : public QWidget {
    Q_OBJECT

public:
    explicit AssetsFlyout(AppStore& store, QWidget* parent = nullptr);
    ~AssetsFlyout() override;

    // Reads the store again; the flyout does so on every change the store publishes.
    void refresh();
    // A name other than blanks and an amount that reads as a number.
    bool canAdd() const;
    // Adds the composer's asset and empties the composer; nothing unless canAdd().
    void add();

    const QString& newName() const { return newName_; }
    const QString& newAmount() const { return newAmount_; }

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    QLabel* totalLabel() const { return total_; }
    FlyoutIconButton* hideButton() const { return hide_; }
    FlyoutCaption* emptyCaption() const { return empty_; }
    QWidget* rowColumn() const { return rowsContent_; }
    AssetRow* row(const QUuid& id) const;
    FlyoutField* nameField() const { return name_; }
    FlyoutAmountField* amountField() const { return amount_; }
    FlyoutIconButton* addButton() const { return add_; }

signals:
    // The flyout's size may have changed.
    void needsRelayout();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void syncRows();
    void applyMetrics();
    void followEnvironment();
    void commitRows();
    void fitTotal();

    AppStore& store_;
    QString newName_;
    QString newAmount_;
    std::map<QUuid, AssetRow*> rows_;
    kit::SeenEnvironment environment_;

    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* column_;
    FlyoutHeader* header_;
    FlyoutRowCard* totalCard_;
    QVBoxLayout* totalColumn_;
    FlyoutCaption* totalCaption_;
    QLabel* total_;
    FlyoutIconButton* hide_;
    FlyoutCaption* empty_;
    QWidget* rowsContent_;
    QVBoxLayout* rowsLayout_;
    QWidget* composer_;
    FlyoutField* name_;
    FlyoutAmountField* amount_;
    FlyoutIconButton* add_;
    FlyoutCaption* footer_;
};

} // namespace pellorin
