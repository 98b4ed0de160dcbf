#pragma once

#include "features/weather/model/WeatherPlace.h"
#include "flyout/FlyoutRows.h"

#include <QString>

#include <functional>

class QHBoxLayout;

namespace pellorin {

class ActivityIndicator;
class FlyoutButton;

// The chosen place with the "Use My Location" button, which gives way to a spinner while
// the computer's location is looked up. Selected while a place is chosen; never hovered.
class WeatherCurrentPlaceRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit WeatherCurrentPlaceRow(QWidget* parent = nullptr);

    // The chosen place's title, or none for "No place yet".
    void setPlace(const std::optional<WeatherPlace>& place);
    void setLocating(bool locating);
    QString shownTitle() const;
    FlyoutButton* locationButton() const { return button_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void locateClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyMetrics();

    QHBoxLayout* layout_;
    FlyoutButton* button_;
    ActivityIndicator* spinner_;
    std::optional<WeatherPlace> place_;
};

// One search result: a pin, the name, and the region and country; clicked anywhere, it runs
// its action.
class WeatherPlaceRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    WeatherPlaceRow(const WeatherPlace& place, std::function<void()> action, QWidget* parent = nullptr);

    const WeatherPlace& place() const { return place_; }
    // Region and country, each only when present and not empty, joined with ", ".
    static QString detailText(const WeatherPlace& place);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WeatherPlace place_;
    std::function<void()> action_;
};

} // namespace pellorin
