#pragma once

#include "features/money/model/Expense.h"
#include "store/coding/Date.h"
#include "flyout/FlyoutKit.h"

#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
struct AppState;
class ExpenseCategories;
class ExpenseCategoryChip;
class ExpenseDayRow;
class ExpenseHero;
class ExpenseRow;
class ExpenseSectionHeader;
class ExpenseSetup;
class ExpenseWeek;
class FlyoutAmountField;
class FlyoutButton;
class FlyoutCaption;
class FlyoutCard;
class FlyoutField;
class FlyoutHeader;
class FlyoutLazyColumn;
class FlyoutScrollList;

// The flyout of the expenses card: today's date, the chosen day's total against the budget of
// the period that holds now, the day chooser, the composer (note, amount, category; Return or
// "Add"), the chosen day's entries, the last seven days, this month by category, the budget
// setup and a closing note. It keeps the composer's texts, its picked category and the chosen
// day; every change is a store operation. Entry rows are made only where the list shows them and
// kept by expense id; from the seventh entry on they scroll. needsRelayout() asks the flyout's
// controller to measure it again.
class ExpensesFlyout final : public QWidget {
    Q_OBJECT

public:
    explicit ExpensesFlyout(AppStore& store, QWidget* parent = nullptr);

    // Today's entries (capped at 7), this month's categories, whether a budget is set:
    // "7|3|false". The panel is measured again when it changes.
    static QString layoutKey(const AppState& state, Date now);

    // Reads the store again; the flyout does so when the expenses, their settings or the day
    // change.
    void refresh();
    // Adds the composer's expense on the chosen day; nothing unless the amount is above zero.
    void add();
    bool canAdd() const;
    void setDay(Date day);
    Date day() const { return day_; }
    // The picked category, else the suggested one.
    ExpenseCategory effectiveCategory() const;

    FlyoutHeader* header() const { return header_; }
    ExpenseHero* hero() const { return hero_; }
    ExpenseDayRow* dayRow() const { return dayRow_; }
    FlyoutField* noteField() const { return note_; }
    FlyoutAmountField* amountField() const { return amount_; }
    FlyoutButton* addButton() const { return add_; }
    ExpenseCategoryChip* chip(ExpenseCategory category) const;
    FlyoutCaption* emptyCaption() const { return empty_; }
    ExpenseSectionHeader* entriesHeader() const { return entriesHeader_; }
    // The row showing the entry, or null while none is made for it (out of the list's view).
    ExpenseRow* row(const QUuid& id) const;
    // The rows made for the chosen day's entries.
    std::size_t rowCount() const;
    FlyoutLazyColumn* rowColumn() const { return rowColumn_; }
    // The scroll list around the rows, or null while they stand in the flyout.
    FlyoutScrollList* rowList() const { return list_; }
    ExpenseWeek* week() const { return week_; }
    ExpenseSectionHeader* monthHeader() const { return monthHeader_; }
    ExpenseCategories* categories() const { return categories_; }
    ExpenseSetup* setup() const { return setup_; }
    const QString& amountText() const { return amountText_; }
    const QString& noteText() const { return noteText_; }

signals:
    // The flyout's size may have changed.
    void needsRelayout();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void syncRows(std::vector<Expense> entries);
    QWidget* makeRow(QWidget* parent);
    void bindRow(QWidget* made, std::size_t index);
    void placeRows(bool scrolling);
    void applyMetrics();
    void followEnvironment();
    // Measures the column again after its parts came, went or changed height.
    void remeasure();

    AppStore& store_;
    QString amountText_;
    QString noteText_;
    std::optional<ExpenseCategory> category_;
    Date day_;
    // The chosen day's entries the rows show.
    std::vector<Expense> shownEntries_;
    double shownRowHeight_ = 0;
    kit::SeenEnvironment environment_;
    QString shape_;

    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* column_;
    FlyoutHeader* header_;
    ExpenseHero* hero_;
    ExpenseDayRow* dayRow_;
    QWidget* composer_;
    FlyoutField* note_;
    FlyoutAmountField* amount_;
    FlyoutButton* add_;
    QWidget* chipRow_;
    std::map<ExpenseCategory, ExpenseCategoryChip*> chips_;
    FlyoutCaption* empty_;
    ExpenseSectionHeader* entriesHeader_;
    QWidget* entries_;
    FlyoutLazyColumn* rowColumn_ = nullptr;
    FlyoutScrollList* list_ = nullptr;
    ExpenseSectionHeader* weekHeader_;
    ExpenseWeek* week_;
    ExpenseSectionHeader* monthHeader_;
    ExpenseCategories* categories_;
    ExpenseSetup* setup_;
    FlyoutCaption* footer_;
};

// A section's title line in the expenses flyout, with an optional trailing figure.
class ExpenseSectionHeader final : public QWidget {
    Q_OBJECT

public:
    explicit ExpenseSectionHeader(QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& trailing = {});
    QString title() const { return title_; }
    QString trailing() const { return trailing_; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString trailing_;
};

} // namespace pellorin
