#pragma once

#include "store/model/DockFont.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QPainter;
class QPainterPath;

namespace pellorin {

class AnimatedValue;
class CachedEnvironment;
class RollingText;

// The window of the focus card's timer pill (104.674 × 46 card points; the card puts it in a
// TimerPill): the minutes and seconds around a drawn colon, each number counting down as it
// changes, or "Paused" in their place (pausing slides the digits up out of the window and the
// word up into it), or "No timer" when the focus task has no length (figures that change under
// it repaint nothing). A card can paint the window in a layer of its own (setRepaint,
// setBeforePaint, paintWindow).
class FocusTimerPill : public QWidget {
    Q_OBJECT

public:
    static constexpr double windowWidth = 104.674;
    static constexpr double windowHeight = 46;

    struct Values {
        QString minutes = QStringLiteral("00");
        QString seconds = QStringLiteral("00");
        bool paused = false;
        bool hasTimer = false;

        bool operator==(const Values&) const = default;
    };

    explicit FocusTimerPill(QWidget* parent = nullptr);

    const Values& values() const { return values_; }
    void setValues(const Values& values);

    // "<MM> minutes <SS> seconds left", "Paused" or "This task has no timer".
    QString accessibilityText() const;
    // How far the pill has slid towards "Paused", 0 ... 1 (a spring may overshoot).
    double pausedProgress() const;
    // Whether the figures are rolling or the window sliding.
    bool isMoving() const;

    // Calls `repaint` with the area that changed (the window's coordinates) instead of
    // repainting the window when what it shows has changed (a window that a layer of its card
    // paints at frames of its own). A step of a roll changes only its rolling characters.
    void setRepaint(std::function<void(const QRect&)> repaint) { repaint_ = std::move(repaint); }
    // Called from the window's paint, right before it draws, with its painter and the region
    // repainted (a layer that keeps what lies below the window).
    void setBeforePaint(std::function<void(QPainter&, const QRegion&)> hook) { beforePaint_ = std::move(hook); }
    // Paints the window as it stands now, in its own coordinates; with `exposed`, only that
    // much of it is painted.
    void paintWindow(QPainter& painter, const QRect& exposed = QRect());

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the figures stand in the window at the dock scale `scale`, worked out once per
    // window, scale, face and figures.
    struct Digits {
        QFont font;
        QPointF minutes; // the minutes' left end on the baseline
        QPointF seconds;
        double minutesEnd = 0;
    };
    struct DigitsKey {
        QRectF window;
        double scale = 0;
        DockFont face = DockFont::plexMono;
        QString minutes;
        QString seconds;
        bool operator==(const DigitsKey&) const = default;
    };
    const Digits& digitsIn(const QRectF& window, double scale) const;
    void paintDigits(QPainter& painter, const QRectF& window, double scale, const QRect& exposed);
    // What a repaint now must cover: the rolling characters at a step of a roll of the figures
    // alone (`figures`), else the whole window.
    QRect changedArea(bool figures) const;
    // Whether the roll just started from the figures standing as in `before` changes the
    // window's pixels only where its characters roll, from its first step to its end.
    bool rollsInPlace(const std::pair<DigitsKey, Digits>& before) const;
    void repaintWindow(bool figures = false);

    Values values_;
    std::function<void(const QRect&)> repaint_;
    CachedEnvironment* environment_;
    mutable std::optional<std::pair<DigitsKey, Digits>> digits_;
    // The rolling characters' area for the figures' layout of the key, while a roll runs.
    mutable std::optional<std::pair<DigitsKey, QRect>> rolling_;
    // The pixel ratio it was last painted at; 0 before its first paint.
    double paintedRatio_ = 0;
    std::function<void(QPainter&, const QRegion&)> beforePaint_;
    // While the figures take new texts from rest: their repaints wait for the roll's steps.
    bool quiet_ = false;
    // Whether the window has been repainted whole since the figures last changed: a roll's
    // first step draws the characters at rest in their places for the roll, and each step
    // after it changes the rolling characters alone.
    bool wholeSinceChange_ = false;
    // Whether the figures' roll changes nothing but its rolling characters from the figures at
    // rest to the figures at rest (their places and faces the same): its steps, the first and
    // the last included, repaint those alone.
    bool rollsInPlace_ = false;
    RollingText* minutes_;
    RollingText* seconds_;
    AnimatedValue* paused_;
};

// The colon between the pill's minutes and seconds: two dots in a box of 3.89648 × 17.124
// card points, built once.
const QPainterPath& colonGlyphPath();

} // namespace pellorin
