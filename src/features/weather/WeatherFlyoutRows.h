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

// The weather service's last problem: a warning symbol and the sentence, wrapped onto as
// many lines as it needs, in the warning colour.
class WeatherProblemLabel final : public QWidget {
    Q_OBJECT

public:
    explicit WeatherProblemLabel(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;
    QRectF textRect(double width) const;

    QString text_;
};

} // namespace pellorin
