#pragma once

#include "features/habits/HabitsRules.h"
#include "flyout/EnvironmentSized.h"
#include "store/model/DockTheme.h"

#include <QPixmap>
#include <QWidget>

#include <array>

#include <functional>
#include <optional>

namespace pellorin {

class FlyoutButton;
class FlyoutIconButton;
class PaneText;

// The dots of one year, a column per week and a row per weekday, with the month names above
// and the weekday initials at the left, drawn in one pass. Hovering a dot magnifies it and
// shows its tooltip; the hand cursor shows on days up to today, and a click on such a day
// reports it. The dot area is as many columns wide as the year has weeks (53, or 54).
class ActivityYearGrid final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    struct Values {
        int year = 0;
        HabitsRules::Weeks weeks;
        Date today;
        Date picked;
        std::function<std::int64_t(Date)> count;
    };

    explicit ActivityYearGrid(QWidget* parent = nullptr);

    void setValues(Values values);
    const Values& values() const { return values_; }

    double cell() const;
    double pitch() const;
    // Where the dot area lies in the widget.
    QRectF dotArea() const;
    std::optional<HabitsRules::GridCell> hovered() const { return hovered_; }
    std::optional<Date> hoveredDate() const;
    QString helpText() const;
    // The dot area's width for `weeks` columns in `widget`'s flyout size.
    static double areaWidth(const QWidget* widget, std::size_t weeks);

    QSize sizeHint() const override;

signals:
    void picked(Date day);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(std::optional<HabitsRules::GridCell> cell);
    int levelAt(std::size_t column, std::size_t row) const;
    // The dot of each level (0 with its thin ring), drawn once per size, look and pixel ratio.
    const std::array<QPixmap, 5>& dotSprites(double side, DockTheme theme, qreal ratio);

    Values values_;
    // Worked out when the values change, so a repaint (a hover) asks nothing of the store.
    std::vector<std::vector<int>> levels_;
    std::vector<HabitsRules::MonthMark> marks_;
    std::array<QPixmap, 5> sprites_;
    QString spritesKey_;
    std::optional<HabitsRules::GridCell> hovered_;
};

// The year header (the year, "This year" away from the current year, the chevrons) over the
// year's grid.
class ActivityYear final : public QWidget {
    Q_OBJECT

public:
    explicit ActivityYear(QWidget* parent = nullptr);

    void setValues(ActivityYearGrid::Values values, bool isCurrentYear);
    ActivityYearGrid* grid() const { return grid_; }
    FlyoutButton* thisYearButton() const { return thisYear_; }
    FlyoutIconButton* previousButton() const { return previous_; }
    FlyoutIconButton* nextButton() const { return next_; }

signals:
    void yearRequested(int year);
    void thisYearRequested();
    void picked(Date day);

private:
    PaneText* yearText_;
    FlyoutButton* thisYear_;
    FlyoutIconButton* previous_;
    FlyoutIconButton* next_;
    ActivityYearGrid* grid_;
};

// "Less", the five level dots, "More".
class ActivityLegend final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    explicit ActivityLegend(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pellorin
