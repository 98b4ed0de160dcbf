#pragma once

#include "flyout/FlyoutFrame.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutButton;
class FlyoutCaption;
class FlyoutCard;
class FlyoutHeader;
class FlyoutIconButton;
class FlyoutRowCard;
class HydrationHistoryPane;
class MinutesStepper;
class PaneText;
class RollingFigure;

// The hydration card's flyout: drinks today, the countdown to the next reminder with "Drink
// now", the interval stepper (5 to 180 minutes in steps of 5) and, while the history is open,
// the fourteen-day history in a second column. It keeps nothing of its own: every control
// calls one store operation, and the history's open flag lives in the state.
class HydrationFlyout final : public kit::MeasuredFlyout {
    Q_OBJECT

public:
    explicit HydrationFlyout(AppStore& store, QWidget* parent = nullptr);

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutIconButton* historyButton() const { return historyButton_; }
    FlyoutButton* drinkButton() const { return drinkButton_; }
    MinutesStepper* stepper() const { return stepper_; }
    HydrationHistoryPane* history() const { return history_; }
    QString countdownText() const;

signals:
    // The card's width changed with the history: the panel measures again.
    void needsRelayout();

private:
    void refresh();
    void applyMetrics() override;

    AppStore& store_;
    FlyoutCard* card_;
    QHBoxLayout* columns_;
    QVBoxLayout* left_;
    QWidget* leftColumn_;
    FlyoutHeader* header_;
    FlyoutIconButton* historyButton_;
    FlyoutRowCard* reminderRow_;
    RollingFigure* countdown_;
    FlyoutButton* drinkButton_;
    FlyoutRowCard* intervalRow_;
    MinutesStepper* stepper_;
    QWidget* rule_;
    HydrationHistoryPane* history_;
    bool historyOpen_ = false;
};

} // namespace pellorin
