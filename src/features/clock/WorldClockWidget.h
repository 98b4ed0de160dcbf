#pragma once

#include "dock/CardPartLayer.h"
#include "dock/DockCardView.h"
#include "dock/GatheredFrame.h"
#include "features/clock/ClockFigures.h"
#include "features/clock/model/ClockSettings.h"
#include "features/clock/model/WorldClockSettings.h"
#include "store/coding/Date.h"
#include "store/model/DockFont.h"
#include "store/model/DockTheme.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

class AppStore;

// The world clock card: the first two cities of the world clock list, one large when the
// list holds one, two rows split by a rule when it holds more, and an invitation to add a city
// when it holds none. Each city shows its name, its time on the digital clock's hour style
// and how far it is from the local time. Follows the store like the other clock cards; a click
// or right click runs `onTap`. A minute's roll of the figures steps in a layer of their own
// (CardPartLayer): a step repaints the rolling figures' pixels and nothing else.
class WorldClockWidget final : public DockCardView {
    Q_OBJECT

public:
    WorldClockWidget(AppStore& store, std::function<void()> onTap, QWidget* parent = nullptr);
    ~WorldClockWidget() override;

    // The zones the card shows: the first two of `stored` that name a zone. In the gallery an
    // empty list shows the default cities of the moment instead.
    static std::vector<QTimeZone> cardZones(const std::vector<QString>& stored, bool preview);
    // "Tokyo, 2:41 AM, +9h · Tomorrow".
    static QString spokenLine(const QTimeZone& zone, Date now, ClockSettings::HourStyle hourStyle);
    // The spoken lines joined with ". ", or the invitation's sentence without cities.
    static QString accessibilityText(const std::vector<QTimeZone>& zones, Date now,
                                     ClockSettings::HourStyle hourStyle);

    // What is drawn now, for tests: one entry per city shown.
    struct City {
        QString id;
        QString name;
        QString time;
        QString meridiem;
        QString relative;
        bool operator==(const City&) const = default;
    };
    const std::vector<City>& cities() const { return cities_; }
    CardPartLayer& figuresLayer() const { return *figuresLayer_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    // The card inside its padding: the cities' rows, and the figures' layer.
    QRectF contentRect() const;
    void paintInvitation(QPainter& painter, const QRectF& content) const;
    // One line of text as drawn: its face, what is shown of it and where.
    struct PlacedLine {
        QFont font;
        QString shown;
        QPointF baseline;
    };
    // Where a city's name, figures and distance stand, and the figures' style.
    struct CityPlace {
        PlacedLine name;
        PlacedLine relative;
        ClockFigures::Style style;
        QPointF figures;
    };
    // The places of the cities shown, measured once per set of cities, place, scale, face and
    // look rather than at every paint (a roll's steps repaint the figures alone).
    const std::vector<CityPlace>& cityPlaces() const;
    CityPlace soloPlace(const QRectF& content) const;
    CityPlace rowPlace(const QRectF& row, std::size_t index) const;
    // The rule between two rows, when two are shown.
    QRectF ruleRect(const QRectF& content) const;
    void paintFigures(QPainter& painter) const;

    AppStore& store_;
    std::array<ClockFigures*, 2> figures_{};
    std::vector<City> cities_;
    bool refreshed_ = false;
    // What the cities were made for: they change only with these, the time only as a minute
    // turns.
    struct Inputs {
        WorldClockSettings settings;
        ClockSettings::HourStyle hourStyle = ClockSettings::HourStyle::system;
        std::int64_t minute = 0;
        std::uint64_t localRevision = 0;
        bool preview = false;
        bool operator==(const Inputs&) const = default;
    };
    std::optional<Inputs> madeFor_;
    QPointer<CardPartLayer> figuresLayer_;
    // The steps of the cities' figures in one turn of the event loop (both cities' rolls step
    // at the same moments): one frame of the layer.
    GatheredFrame movedFigures_{this};
    struct PlacesKey {
        std::vector<City> cities;
        QRectF content;
        double scale = 0;
        DockFont font{};
        DockTheme theme = DockTheme::dark;
        bool operator==(const PlacesKey&) const = default;
    };
    mutable std::optional<std::pair<PlacesKey, std::vector<CityPlace>>> places_;
};

} // namespace pellorin
