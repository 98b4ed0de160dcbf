#pragma once

#include "features/clock/KeptZoneOffset.h"
#include "store/coding/Date.h"

#include <QPainterPath>
#include <QRegion>
#include <QTimeZone>
#include <QWidget>

#include <functional>

namespace pellorin {

class AnimatedValue;
class DockPalette;

// A round clock face without numerals: a thin ring, sixty ticks, the hour and minute hands, a
// second hand when wanted and a cap, drawn square in the middle of the widget. The hands show
// the wall-clock time of a zone; the second hand jumps once a second on a spring, always
// forward. A second repaints only around the second hand; the face is repainted whole when
// the hour or minute hand has moved a device pixel. Takes no input.
class AnalogClockFace final : public QWidget {
    Q_OBJECT

public:
    // Degrees clockwise from 12 o'clock. The hour and minute hands move continuously; the
    // second hand stands on whole seconds. None is reduced modulo 360: they only grow with
    // time, so the step from the 59th second to the next minute is 6° forward.
    struct HandAngles {
        double hour = 0;
        double minute = 0;
        double second = 0;
    };
    static HandAngles handAngles(Date date, const QTimeZone& zone);
    // At `date` in a zone `offset` seconds east of UTC.
    static HandAngles handAngles(Date date, int offset);

    explicit AnalogClockFace(QWidget* parent = nullptr);

    // The time shown and whether the second hand is drawn; a new second springs the hand.
    // The zone's offset is kept between its transitions.
    void setTime(Date date, const QTimeZone& zone, bool showsSeconds);
    const KeptZoneOffset& zoneOffset() const { return offset_; }

    const HandAngles& angles() const { return angles_; }
    bool showsSeconds() const { return showsSeconds_; }
    // The second hand's angle as drawn now (part way through its spring).
    double drawnSecondAngle() const;

    // One hand: a capsule `width`·R wide (at least 1 point) from `tail`·R below the centre to
    // `length`·R above it, turned `angle` degrees about `centre`.
    static QPainterPath handPath(QPointF centre, double radius, double length, double tail, double width,
                                 double angle);
    // Draws the whole face for `side` points square at `topLeft`.
    static void paintFace(QPainter& painter, QPointF topLeft, double side, const DockPalette& palette,
                          const HandAngles& angles, double secondAngle, bool showsSeconds);

    // The parts of `paintFace` below the second hand (the dial, the hour and minute hands) and
    // from it up (the second hand, when drawn, and the cap).
    static void paintDialAndHands(QPainter& painter, QPointF topLeft, double side, const DockPalette& palette,
                                  const HandAngles& angles);
    static void paintSecondHandAndCap(QPainter& painter, QPointF topLeft, double side, const DockPalette& palette,
                                      double secondAngle, bool showsSeconds);

    // For a card that paints the second hand in a layer of its own: `beforeHand` is called in
    // the face's paint right before the second hand (with the face's painter and what it
    // repaints), and a step of the hand calls `repaintHand` with what it moved over (the
    // face's coordinates) instead of repainting the face.
    void setHandFrames(std::function<void(QPainter&, const QRegion&)> beforeHand,
                       std::function<void(const QRect&)> repaintHand);
    // Paints the second hand as it stands now, and the cap, in the face's coordinates.
    void paintSecondHand(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the face is drawn: a square centred in the widget.
    QRectF faceRect() const;
    // What the second hand (with its shadow) covers at `angle`, in whole pixels.
    QRect secondHandArea(double angle) const;

    KeptZoneOffset offset_;
    HandAngles angles_;
    // The hour and minute hands as drawn: they move on in whole device pixels at their tips.
    HandAngles drawnHands_;
    bool showsSeconds_ = true;
    bool hasTime_ = false;
    AnimatedValue* second_;
    // The second hand's angle as last painted.
    double paintedSecond_ = 0;
    // How far the second hand turns before a frame of its spring repaints it.
    double secondStep_ = 0;
    std::function<void(QPainter&, const QRegion&)> beforeHand_;
    std::function<void(const QRect&)> repaintHand_;
};

} // namespace pellorin
