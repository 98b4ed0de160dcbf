#pragma once

#include "dock/DockCardView.h"
#include "features/clock/model/ClockSettings.h"
#include "store/coding/Date.h"

#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>

namespace pellorin {

class AppStore;
class ClockFigures;

// The digital clock card: the local time in large figures, AM or PM beside them on the
// 12-hour clock, seconds and a short date line under them as the clock's settings choose.
// It reads the store's settings and clock at every change the store publishes (at least once
// a second), in the time zone and locale the clocks keep (LocalTime); its texts are made
// only when the figures shown can change (each minute without seconds), and it repaints only
// when they did or the state changed; their roll then steps where they stand, a device pixel
// at a time. A click or right click runs `onTap`.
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
    // The date line as drawn, empty while it is off.
    const QString& dateText() const { return dateText_; }

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;

private:
    void refresh();

    AppStore& store_;
    ClockFigures* figures_;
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
