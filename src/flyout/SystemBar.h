#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace pellorin {

class AnimatedValue;

// A meter: a capsule track with a capsule fill from the leading end, as wide as the fraction
// (clamped to 0…1) of the width but never narrower than the meter is high while the fraction
// is above 0. As a widget it moves to a new fraction over 1.2 s (ease in and out).
class SystemBar final : public QWidget {
    Q_OBJECT

public:
    explicit SystemBar(QWidget* parent = nullptr);

    // Draws the meter into `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& fill, const QColor& track);
    // The fill's width for `fraction` in a meter `width` × `height`.
    static double fillWidth(double fraction, double width, double height);

    double fraction() const { return target_; }
    double drawnFraction() const;
    void setValues(double fraction, const QColor& fill, const QColor& track, bool animated);
    const QColor& fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AnimatedValue* fraction_;
    double target_ = 0;
    QColor fill_;
    QColor track_;
};

} // namespace pellorin
