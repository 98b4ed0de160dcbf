#pragma once

#include "dock/CardPartLayer.h"
#include "dock/DockCardView.h"
#include "features/clock/ClockFigures.h"
#include "features/clock/model/ClockSettings.h"
#include "store/coding/Date.h"
#include "store/model/DockFont.h"
#include "store/model/DockTheme.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace pellorin {

class AppStore;

// The digital clock card: the local time in large figures, AM or PM beside them on the
// 12-hour clock, seconds and a short date line under them as the clock's settings choose.
// It reads the store's settings and clock at every change the store publishes (at least once
// a second), in the time zone and locale the clocks keep (LocalTime); its texts are made
// only when the figures shown can change (each minute without seconds), and it repaints only
// when they did or the state changed; their roll then steps where they stand, a device pixel
// at a time, in a layer of their own (CardPartLayer): a step repaints the rolling figures'
// pixels over a picture of the card below them, and nothing else. A click or right click runs
// `onTap`.
class ClockWidget final : public DockCardView {
    Q_OBJECT

public:
    ClockWidget(AppStore& store, std::function<void()> onTap, QWidget* parent = nullptr);
    ~ClockWidget() override;

    // "The time is 9:05 PM": the figures as the card shows them, the meridiem on the
    // 12-hour clock; never the date.
    static QString accessibilityText(Date now, ClockSettings::HourStyle hourStyle, bool showsSeconds,
                                     const QTimeZone& zone = QTimeZone::systemTimeZone());

    const ClockFigures& figures() const { return *figures_; }
    CardPartLayer& figuresLayer() const { return *figuresLayer_; }
    // The date line as drawn, empty while it is off.
    const QString& dateText() const { return dateText_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    // Where the figures and the date line stand on the card, and the figures' style.
    struct Placement {
        ClockFigures::Style style;
        QPointF figures;
        // The band of the figures' row across the card: the figures' layer.
        QRectF row;
        double dateTop = 0;
        double dateWidth = 0;
    };
    // Measured once per place, look, face and texts: a frame of the figures' layer asks for it
    // several times.
    const Placement& placement() const;
    void paintFigures(QPainter& painter, const Placement& placed) const;

    AppStore& store_;
    ClockFigures* figures_;
    QPointer<CardPartLayer> figuresLayer_;
    struct PlacementKey {
        QRectF card;
        double scale = 0;
        DockFont font{};
        DockTheme theme = DockTheme::dark;
        QString time;
        QString meridiem;
        bool dated = false;
        bool operator==(const PlacementKey&) const = default;
    };
    mutable std::optional<std::pair<PlacementKey, Placement>> placement_;
    QString dateText_;
    bool refreshed_ = false;
    std::uint64_t paintedRevision_ = 0;
    // What the texts were made for: the settings, the zone and locale's revision and the
    // minute (or second) of the time.
    ClockSettings madeFor_;
    std::uint64_t madeInLocalRevision_ = 0;
    std::int64_t madeAtStep_ = 0;
};

} // namespace pellorin
