#pragma once

#include "dock/CardPartLayer.h"
#include "dock/DockCardView.h"
#include "store/coding/Date.h"

#include <QPointer>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>

namespace pellorin {

class AnalogClockFace;
class AppStore;

// The analog clock card: the face showing the local time, with the second hand and the short
// date line under it as the analog clock's settings choose. Follows the store like the
// digital card; a click or right click runs `onTap`. The second hand moves in a layer of its
// own (CardPartLayer): a step of its spring repaints the hand's pixels alone, over a picture of
// the dial and the hands below it.
class AnalogClockWidget final : public DockCardView {
    Q_OBJECT

public:
    AnalogClockWidget(AppStore& store, std::function<void()> onTap, QWidget* parent = nullptr);
    ~AnalogClockWidget() override;

    // "The time is 9:05": hours and minutes on the locale's clock, never seconds or AM/PM.
    static QString accessibilityText(Date now, const QTimeZone& zone = QTimeZone::systemTimeZone());

    AnalogClockFace* face() const { return face_; }
    CardPartLayer& secondHandLayer() const { return *handLayer_; }
    const QString& dateText() const { return dateText_; }
    // The face's side in points at the current scale: 118 with the date line, 142 without.
    double faceSide() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void layOut();

    AppStore& store_;
    AnalogClockFace* face_;
    QPointer<CardPartLayer> handLayer_;
    QString dateText_;
    // What the card last repainted for: its date line and the store's revision.
    QString paintedDate_;
    std::uint64_t paintedRevision_ = 0;
    bool refreshed_ = false;
    // What the date line and the label were made for: the settings, the zone and locale's
    // revision and the minute.
    bool madeWithDate_ = false;
    std::uint64_t madeInLocalRevision_ = 0;
    std::int64_t madeAtMinute_ = 0;
};

} // namespace pellorin
