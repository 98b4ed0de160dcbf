#pragma once

#include "features/money/ExpenseCalendar.h"
#include "features/money/model/Expense.h"
#include "flyout/FlyoutRows.h"
#include "store/coding/Date.h"
#include "store/coding/Decimal.h"

#include <QColor>
#include <QString>

#include <optional>

namespace pellorin {

class RollingText;

// "Today" for the calendar day of `now`, "Yesterday" for the day before it, else the day's
// abbreviated weekday, day and month in the locale.
QString expenseDayLabel(Date day, Date now, const ExpenseCalendar& calendar = ExpenseCalendar::current());

// The top block of the expenses flyout: the chosen day's name and total and, with a budget,
// the budget sentence and bar of the period that holds now (amber from three quarters, red
// from all of it). It shows the values it is given and calls nothing; a new total rolls in,
// counting up.
class ExpenseHero final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit ExpenseHero(QWidget* parent = nullptr);

    void setValues(const Decimal& spent, const Decimal& inPeriod, const ExpenseSettings& settings, Date day, Date now);

    QString title() const { return title_; }
    QString amountText() const;
    // Whether the total is still rolling to its new figures.
    bool isAmountMoving() const;
    std::optional<QString> sentence() const { return sentence_; }
    std::optional<double> fraction() const { return fraction_; }
    // The bar's fill and the sentence's colour.
    QColor barFill() const;
    QColor sentenceColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont amountFont() const;

    QString title_;
    RollingText* amount_;
    std::optional<QString> sentence_;
    std::optional<double> fraction_;
};

} // namespace pellorin
