#pragma once

#include "store/model/DockEdge.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <QString>
#include <QWidget>

namespace pellorin {

class AnimatedValue;
class RollingText;

// The bubble beside the dock that names the focus task and the time left on its countdown:
// a tinted, outlined callout whose tail points at the dock, the title on one line (cut short
// at its end) and the time at the far end, counting down as it changes.
//
// It grows out of the dock side when shown (sharpening, gaining its shadow, its text following
// 0.05 s later from 18 points nearer the dock) and shrinks back into it when hidden. The
// bubble's frame (693.547 × 116.599 card points) is drawn centred in the widget, which the
// host makes larger so the shadow and the motion have room. A dock on the top or bottom edge
// (which the dock no longer offers) gets the left-edge bubble. The look comes from the view
// environment.
class TaskCallout : public QWidget {
    Q_OBJECT

public:
    static constexpr double frameWidth = 693.547;
    static constexpr double frameHeight = 116.599;

    explicit TaskCallout(DockEdge edge, QWidget* parent = nullptr);

    DockEdge edge() const { return edge_; }
    const QString& title() const { return title_; }
    const QString& time() const { return time_; }
    bool isShown() const { return shown_; }

    void setTexts(const QString& title, const QString& time);
    // Shows or hides the bubble, animated while the widget is on screen (and not a preview).
    void setShown(bool shown);

    // How far the bubble and its text are shown, 0 ... 1 (springs may overshoot).
    double bubbleProgress() const;
    double contentProgress() const;

    // The bubble's frame, centred in the widget.
    QRectF frameRect() const;
    // The frame's size in whole pixels.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool tailOnRight() const;
    // How the bubble group is drawn at `shown` (slid in and swollen from its anchor).
    QTransform groupTransform(double shown) const;
    // The bubble as painted now, in the widget's coordinates: what its panel shows.
    QPainterPath paintedOutline() const;
    void paintBubble(QPainter& painter, const QRectF& frame, double contentShown);
    const QImage& shadowImage(const QRectF& frame);

    DockEdge edge_;
    QString title_;
    QString time_;
    bool shown_ = false;
    AnimatedValue* bubble_;
    AnimatedValue* content_;
    RollingText* rollingTime_;
    QImage shadow_;
    QString shadowKey_;
};

} // namespace pellorin
