#pragma once

#include "flyout/FlyoutFrame.h"
#include "store/coding/Date.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace pellorin {

class ActivityLegend;
class ActivityYear;
class AppStore;
class FlyoutCaption;
class FlyoutCard;
class FlyoutHeader;
class FlyoutLinkButton;
class FlyoutRowCard;
class PaneText;
class RollingFigure;

// The habits flyout: the streak, one day's count of finished tasks (today unless a day was
// picked in the grid) beside the level legend, the year grid, the tasks finished that day or
// a sentence, and "Back to today" while another day is detailed. It reads the store and never
// writes it; its own state is the picked day and the shown year.
class HabitsFlyout final : public kit::MeasuredFlyout {
    Q_OBJECT

public:
    explicit HabitsFlyout(AppStore& store, QWidget* parent = nullptr);

    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    ActivityYear* year() const { return year_; }
    FlyoutLinkButton* backLink() const { return back_; }
    QString dayText() const;
    QString countText() const;
    QString sentence() const;
    QStringList taskTitles() const;
    const std::optional<Date>& picked() const { return picked_; }
    const std::optional<int>& shownYear() const { return yearChoice_; }

    // The flyout's width for `weeks` columns at the flyout size in the environment.
    double flyoutWidth() const;

signals:
    // The picked day or the year changed what the panel holds.
    void needsRelayout();

private:
    void refresh();
    void applyMetrics() override;
    void pick(Date day);

    AppStore& store_;
    std::optional<Date> picked_;
    std::optional<int> yearChoice_;
    FlyoutCard* card_;
    QVBoxLayout* column_;
    FlyoutHeader* header_;
    FlyoutRowCard* dayRow_;
    FlyoutCaption* dayLabel_;
    RollingFigure* count_;
    ActivityLegend* legend_;
    ActivityYear* year_;
    FlyoutCaption* tasksCaption_;
    QWidget* tasks_;
    QVBoxLayout* taskRows_;
    FlyoutCaption* sentence_;
    FlyoutLinkButton* back_;
    QStringList titles_;
    QString layoutKey_;
};

} // namespace pellorin
