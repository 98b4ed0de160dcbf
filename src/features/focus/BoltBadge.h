#pragma once

// Qt's headers come first: moc cannot read the standard library's <compare> before them.
#include <QImage>
#include <QTimer>
#include <QWidget>

#include "store/coding/Date.h"

#include <functional>
#include <optional>

namespace pellorin {

class WindowOnScreen;

class AnimatedValue;
class CursorArea;

// The focus card's start and pause button: a bolt on a rounded-square face inside a ring
// that shows how much of the countdown is left. The ring is the accent gradient while the
// countdown runs (faint while it stands), the ink while it is paused, and glows and pulses in
// time with the end date over the countdown's last stretch. The face shows under the pointer.
//
// Metrics are in the badge's canvas units times the dock scale. The badge lays out in a
// square of 134.674 units (layoutRect), takes clicks and hover there, and draws its 157.641
// canvas centred on it; the widget reaches `roomAround` further on every side so the ring's
// glow has room. Presses and moves in that margin are not the badge's: they go on to the
// widget beneath (the card).
//
// A click inside the square is always the badge's own; it runs the toggle action when there
// is one. In a widget preview the badge draws but neither hovers, acts nor pulses.
class BoltBadge : public QWidget {
    Q_OBJECT

public:
    // The side of the square the badge lays out in, and the margin the widget keeps around it.
    static constexpr double layoutSide = 134.674;
    static constexpr double roomAround = 25;

    struct Values {
        bool active = false;    // the countdown runs
        double progress = 0;    // share of the countdown still left, 0 ... 1
        bool paused = false;    // the countdown is paused
        double urgency = 0;     // 0 ... 1 over the last stretch of a running countdown
        std::optional<Date> endDate;
        bool hasTimer = false;  // the focus task has a length

        bool operator==(const Values&) const = default;
    };

    explicit BoltBadge(QWidget* parent = nullptr);

    const Values& values() const { return values_; }
    void setValues(const Values& values);
    // Start, pause or resume; none when there is no countdown to drive.
    void setOnToggle(std::function<void()> onToggle);
    bool hasToggle() const { return static_cast<bool>(onToggle_); }

    // The clock the pulse reads (the system clock unless replaced).
    void setClock(std::function<Date()> clock);

    bool isHovered() const { return hovered_; }
    // Whether the pulse redraws the badge on its own.
    bool isPulsing() const { return pulse_.isActive(); }
    // The help tag and the accessible name of the current state.
    QString helpText() const;
    QString accessibilityText() const;

    // The square that takes clicks and hover, in the widget's coordinates.
    QRectF layoutRect() const;
    // The widget's size at the current dock scale.
    QSize sizeHint() const override;

    // How the pulse stands at `now` for a countdown ending at `endDate` (now itself when
    // none): 0 ... 1, 0.5 at the end date; 0 while `urgency` is not above 0.
    static double pulse(double urgency, std::optional<Date> endDate, Date now);

signals:
    // The pointer came onto or left the badge while it has a toggle action.
    void hoveredChanged(bool hovered);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isPreview() const;
    void setHovered(bool hovered);
    void followPointer(const QPointF& position);
    void refreshTexts();
    void updatePulse();
    void paintRings(QPainter& painter, double scale, double pulse);
    const QImage& glowImage(double scale);
    // The ring's length on the badge's canvas.
    static double ringLength();

    Values values_;
    // The share of the ring drawn: the countdown's, moved on in whole device pixels of the ring.
    double drawnProgress_ = 0;
    std::function<void()> onToggle_;
    std::function<Date()> clock_;
    bool hovered_ = false;
    bool pressed_ = false;
    CursorArea* cursor_;
    AnimatedValue* hover_;
    AnimatedValue* gradientOpacity_;
    AnimatedValue* pauseOpacity_;
    QTimer pulse_;
    WindowOnScreen* onScreen_ = nullptr;
    QImage glow_;
    QString glowKey_;
};

} // namespace pellorin
