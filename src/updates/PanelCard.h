#pragma once

#include "dock/ScalingEffect.h"
#include "store/model/FlyoutSize.h"

#include <QImage>
#include <QPixmap>
#include <QPainterPath>
#include <QPoint>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace pellorin {

class AnimatedValue;

// How a raised panel comes in: drawn at 96 % of its size about its centre and transparent,
// growing to full size and opacity (`progress` 0 to 1; the spring may carry it a little past).
// It draws a picture of the panel taken as the entrance starts, never the live widgets: a
// view inside that draws through an effect of its own (a scroll list's edge fade) cannot be
// drawn inside another effect on the screen.
class PanelEntranceEffect final : public ScalingEffect {
    Q_OBJECT
public:
    PanelEntranceEffect(QPixmap picture, QObject* parent);
    double progress() const { return progress_; }
    void setProgress(double progress);

protected:
    void draw(QPainter* painter) override;

private:
    QPixmap picture_;
    double progress_ = 0;
};

// The body of a raised panel: a rounded card of a fixed width (its height follows the
// content) in the look's panel tint with a 1-point inner border in the panel stroke, a soft
// shadow in a margin around it, and room inside for the content's column. Dragging its
// background moves the window; it grows and fades in when entered.
class PanelCard : public QWidget {
    Q_OBJECT

public:
    // Room for the shadow on every side of the body.
    static constexpr int shadowMargin = 28;
    static constexpr double entranceResponse = 0.42;
    static constexpr double entranceDampingFraction = 0.82;

    // `width` of the body and `padding` inside it.
    PanelCard(int width, int padding, QWidget* parent = nullptr);

    // The column the content goes in.
    QVBoxLayout* column() const { return column_; }
    // The body, in the card's coordinates.
    QRect bodyRect() const;
    // Half of round(36 × the size's factor): 15.5, 18 or 20.5.
    static double cornerRadius(FlyoutSize size);
    double cornerRadius() const;

    // The size that holds the content at the fixed width.
    QSize fittingSize();
    // Lays the card out at its fitting size.
    void fit();

    // Starts the grow-and-fade entrance.
    void enter();
    // Whether the entrance has been asked for (the card then stands at full size once it
    // settles).
    bool shown() const { return shown_; }
    double entranceProgress() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPainterPath bodyPath() const;
    void finishEntrance();
    // Asks the compositor to blur what is behind the body, where it can.
    void askForBlur();

    int width_;
    QVBoxLayout* column_;
    bool shown_ = false;
    AnimatedValue* entrance_ = nullptr;
    PanelEntranceEffect* effect_ = nullptr;
    QImage shadow_;
    std::optional<QPoint> dragOffset_;
    // The compositor blurs what is behind the body: the tint alone is drawn.
    bool blurredBehind_ = false;
};

} // namespace pellorin
