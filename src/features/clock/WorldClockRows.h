#pragma once

#include "features/clock/model/ClockSettings.h"
#include "flyout/FlyoutRows.h"
#include "store/coding/Date.h"

#include <QString>
#include <QTimeZone>
#include <QWidget>

#include <functional>

namespace pellorin {

class ClockFigures;
class FlyoutIconButton;

// What a world clock row shows at one moment: the zone, the instant and the hour style.
struct WorldClockRowValues {
    QTimeZone zone;
    Date now;
    ClockSettings::HourStyle style = ClockSettings::HourStyle::system;
};

// The title of a section of the world clock flyout ("On the card", "In this list").
class WorldClockSectionTitle final : public QWidget {
    Q_OBJECT

public:
    explicit WorldClockSectionTitle(const QString& title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    QString title_;
};

// One listed city: its name over its offset from the local time, its time on the right, and
// while the pointer is over it the buttons that move it up or down or remove it. The two
// cities on the card are drawn selected.
class WorldClockCityRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    WorldClockCityRow(const QString& id, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    void setValues(const WorldClockRowValues& values);
    // The place in the list: on the card (the first two) and whether it can move either way.
    void setPlace(bool onCard, bool canMoveUp, bool canMoveDown);

    QString cityName() const;
    QString offsetText() const;
    const ClockFigures& figures() const { return *figures_; }
    FlyoutIconButton* upButton() const { return up_; }
    FlyoutIconButton* downButton() const { return down_; }
    FlyoutIconButton* removeButton() const { return remove_; }

    QSize sizeHint() const override;

signals:
    void moveRequested(const QString& id, int offset);
    void removeRequested(const QString& id);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutButtons();
    void showButtons(bool shown);
    void refreshAccessibility();

    QString id_;
    WorldClockRowValues values_;
    ClockFigures* figures_;
    FlyoutIconButton* up_;
    FlyoutIconButton* down_;
    FlyoutIconButton* remove_;
};

// One search result: a plus, the city's name and region and its time; a click adds it.
class WorldClockResultRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    WorldClockResultRow(const QString& id, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    void setValues(const WorldClockRowValues& values);
    // The time text as shown: the time, then a space and the meridiem on the 12-hour clock.
    QString timeText() const;

    QSize sizeHint() const override;

signals:
    void picked(const QString& id);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString id_;
    WorldClockRowValues values_;
};

} // namespace pellorin
