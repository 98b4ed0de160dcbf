#pragma once

#include <QString>
#include <QWidget>

class QPainter;
class QPainterPath;

namespace pellorin {

class AnimatedValue;
class RollingText;

// The window of the focus card's timer pill (104.674 × 46 card points; the card puts it in a
// TimerPill): the minutes and seconds around a drawn colon, each number counting down as it
// changes, or "Paused" in their place (pausing slides the digits up out of the window and the
// word up into it), or "No timer" when the focus task has no length.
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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintDigits(QPainter& painter, const QRectF& window, double scale);

    Values values_;
    RollingText* minutes_;
    RollingText* seconds_;
    AnimatedValue* paused_;
};

// The colon between the pill's minutes and seconds: two dots in a box of 3.89648 × 17.124
// card points, built once.
const QPainterPath& colonGlyphPath();

} // namespace pellorin
