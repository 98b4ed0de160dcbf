#pragma once

#include "dock/DockCardView.h"
#include "features/money/ExpensesReading.h"

#include <functional>

namespace pellorin {

class AppStore;
class RollingText;

// The expenses card: "Spent today" over today's short total, then the budget bar (amber from
// three quarters of the budget, red from all of it) or, without a budget, the last seven days
// as bars, and a foot line with what is left or over, or this month's spending. It works out
// its reading at each change of the store and repaints only when the reading changed; a click
// or right click runs `onOpen`.
class ExpensesWidget final : public DockCardView {
    Q_OBJECT

public:
    ExpensesWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent = nullptr);

    const ExpensesReading& reading() const { return reading_; }
    // How many times the reading changed since the card was made.
    int readingChanges() const { return readingChanges_; }

    // The colour of the budget bar's fill and of the foot line for the current reading.
    QColor barFill() const;
    QColor footColor() const;
    // The chart's bar heights in points (the dock scale applied), oldest first.
    std::vector<double> weekBarHeights() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    std::function<void()> onOpen_;
    ExpensesReading reading_;
    int readingChanges_ = 0;
    // The figure's changed characters roll to the new ones.
    RollingText* figureText_;
    double shownToday_ = 0;
    bool rollsUp_ = true;
};

} // namespace pellorin
