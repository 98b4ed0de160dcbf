#pragma once

#include <QAbstractButton>

namespace pellorin {

class AnimatedValue;
class CursorArea;

// The "Drink" capsule on the hydration card's water: shown while the pointer is over the water
// (growing from 84 % and fading in), taking clicks only then, growing to 107 % and glowing
// under the pointer. Its hit shape is the capsule. Lengths are card points times the dock
// scale. The card decides when it is shown; hoveredChanged() tells it when the pointer is on it.
class DrinkButton final : public QAbstractButton {
    Q_OBJECT

public:
    explicit DrinkButton(QWidget* parent = nullptr);

    bool isShownOnWater() const { return shown_; }
    // Shows or hides the button (animated unless `animated` is false).
    void setShownOnWater(bool shown, bool animated = true);
    bool isDrinkHovered() const { return hovered_; }
    // How far shown, 0 ... 1 (the spring may overshoot).
    double shownProgress() const;

    // The capsule's size at the current dock scale.
    QSizeF capsuleSize() const;
    QSize sizeHint() const override;

signals:
    void hoveredChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QRectF capsuleRect() const;
    void setHovered(bool hovered);
    QFont labelFont() const;

    bool shown_ = false;
    bool hovered_ = false;
    AnimatedValue* shownValue_;
    AnimatedValue* hoverValue_;
    CursorArea* cursor_;
};

} // namespace pellorin
