#pragma once

#include "features/clock/model/ClockSettings.h"
#include "store/coding/Date.h"

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class ClockHero;
class FlyoutCard;
class FlyoutHeader;

// What the digital and analog clock flyouts share: the card of the flyout width holding a
// column of the header (the title and the current zone's abbreviation), the hero and the
// option rows a flyout adds. Both read the store again at every change it publishes.
class ClockFlyoutFrame : public QWidget {
    Q_OBJECT

public:
    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    ClockHero* hero() const { return hero_; }

    // The current zone's abbreviation at `now` ("CET", "+0545"), or its identifier when it
    // has none.
    static QString zoneText(Date now);

protected:
    ClockFlyoutFrame(AppStore& store, const QString& title, QWidget* parent);

    AppStore& store() const { return store_; }
    // Adds an option row under the hero.
    void addRow(QWidget* row);
    // The hour style the hero shows.
    virtual ClockSettings::HourStyle heroStyle() const = 0;
    // Called on every change the store publishes, after the header and hero follow it.
    virtual void refreshRows() = 0;

    void refresh();
    bool event(QEvent* event) override;

private:
    void applyMetrics();

    AppStore& store_;
    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* column_;
    FlyoutHeader* header_;
    ClockHero* hero_;
};

} // namespace pellorin
