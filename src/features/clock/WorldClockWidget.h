#pragma once

#include "dock/DockCardView.h"
#include "features/clock/model/ClockSettings.h"
#include "features/clock/model/WorldClockSettings.h"
#include "store/coding/Date.h"

#include <QString>
#include <QTimeZone>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pellorin {

class AppStore;
class ClockFigures;

// The world clock card: the first two cities of the world clock list, one large when the
// list holds one, two rows split by a rule when it holds more, and an invitation to add a city
// when it holds none. Each city shows its name, its time on the digital clock's hour style
// and how far it is from the local time. Follows the store like the other clock cards; a click
// or right click runs `onTap`.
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

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void paintInvitation(QPainter& painter, const QRectF& content) const;
    void paintSolo(QPainter& painter, const QRectF& content) const;
    void paintRow(QPainter& painter, const QRectF& row, std::size_t index) const;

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
};

} // namespace pellorin
