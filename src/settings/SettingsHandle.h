#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QEasingCurve>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

#include <functional>
#include <vector>

namespace pellorin {

class AnimatedValue;
class CursorArea;
class DockDropState;

// How the settings handle is drawn at one moment. Lengths are logical pixels at the dock
// scale in effect.
struct SettingsHandleLook {
    // The capsule, top-centred in the handle's frame, before `scale`.
    QSizeF capsule;
    QColor fill;
    double gearOpacity = 0;
    double gearScale = 0;
    // Degrees, clockwise.
    double gearRotation = 0;
    double crossOpacity = 0;
    double crossScale = 0;
    // Of the capsule with its symbols, about the capsule's centre.
    double scale = 1;
};

// The small control under the dock's cards. At rest a short line; under the pointer it swells
// into a round button with a gear, and a click runs the dock's open-Settings action. While a
// card is dragged along the dock it swells into a red button with a cross, full red while the
// card is over it, where letting go takes the card off the dock.
//
// The handle removes nothing itself: it publishes its frame (in its window's coordinates) to
// the drag state, and the card stack decides from that frame. The dock places its widget over an
// exact rectangle of 190.674 × 117 points times the dock scale (its frame), grown above and
// below by DockView::handleOverhang for the swollen capsule to draw in (ExactGeometry::place);
// only the frame takes the pointer. Main thread only.
class SettingsHandle final : public QAbstractButton {
    Q_OBJECT
public:
    // The handle of the dock, over the process's drag state.
    explicit SettingsHandle(std::function<void()> onTap, QWidget* parent = nullptr);
    // Over `dropState`, which must outlive the handle.
    SettingsHandle(DockDropState& dropState, std::function<void()> onTap, QWidget* parent = nullptr);
    ~SettingsHandle() override;

    // The frame's size in design points (times the dock scale).
    static constexpr double frameWidth = 190.674;
    static constexpr double frameHeight = 117;

    // Identifies this handle as the owner of the frame it publishes; new for every handle.
    QUuid id() const { return id_; }
    // The pointer is over the handle.
    bool isExpanded() const { return expanded_; }
    // The short press feedback after a click.
    bool isPressed() const { return pressed_; }
    // The gear's turn in degrees: 180 more with every click, never reset.
    double gearRotation() const { return gearRotation_; }

    // What is drawn now, and what the running animations are heading for.
    SettingsHandleLook look() const;
    // The capsule as painted with `now`, in the handle's coordinates: what its panel shows.
    QPainterPath capsulePath(const SettingsHandleLook& now) const;
    SettingsHandleLook settledLook() const;

    // The whole pixels holding the frame and its overhang at the current dock scale.
    QSize sizeHint() const override;
    // The frame in the widget's coordinates.
    QRectF frameRect() const;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // How one animated value moves to a new target.
    struct Motion {
        int milliseconds;
        QEasingCurve curve;
        int delayMs = 0;
    };
    static Motion spring(double response, double dampingFraction, int delayMs = 0);

    void setExpanded(bool expanded);
    void setPressed(bool pressed, const Motion& motion);
    void tapped();
    // Brings the drawing in line with the hover and the drag state.
    void refresh();
    double scaleTarget() const;
    void animate(AnimatedValue* value, double target, const Motion& motion);
    SettingsHandleLook lookOf(bool settled) const;

    // Publishes the frame while the handle is shown and the frame differs from the one it
    // last published (or always, with `force`).
    void publishFrame(bool force = false);
    // Watches the ancestors below the window, whose moves move the handle in the window.
    void watchAncestors();

    DockDropState& dropState_;
    std::function<void()> onTap_;
    const QUuid id_;
    bool expanded_ = false;
    bool pressed_ = false;
    double gearRotation_ = 0;

    // The last state the drawing was brought in line with.
    bool open_ = false;
    bool armed_ = false;
    bool moving_ = false;

    // Capsule height in design points; the red's share of the fill and the red's opacity.
    AnimatedValue* capsuleHeight_;
    AnimatedValue* redAmount_;
    AnimatedValue* redOpacity_;
    AnimatedValue* gearOpacity_;
    AnimatedValue* gearScale_;
    AnimatedValue* crossOpacity_;
    AnimatedValue* crossScale_;
    AnimatedValue* scale_;
    AnimatedValue* rotation_;

    CursorArea* cursor_;
    bool published_ = false;
    QRectF publishedFrame_;
    std::vector<QPointer<QWidget>> ancestors_;
};

} // namespace pellorin
