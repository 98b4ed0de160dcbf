#pragma once

#include "store/coding/Date.h"

#include <QPainterPath>
#include <QTimeZone>
#include <QWidget>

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

    explicit AnalogClockFace(QWidget* parent = nullptr);

    // The time shown and whether the second hand is drawn; a new second springs the hand.
    void setTime(Date date, const QTimeZone& zone, bool showsSeconds);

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the face is drawn: a square centred in the widget.
    QRectF faceRect() const;
    // What the second hand (with its shadow) covers at `angle`, in whole pixels.
    QRect secondHandArea(double angle) const;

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
};

} // namespace pellorin
