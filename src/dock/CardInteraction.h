#pragma once

#include "dock/CardDragPhase.h"
#include "dock/DockPalette.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace pellorin {

class AnimatedValue;
class CardEffect;
class CursorArea;

// How a card answers the pointer: it swells a little (1.025) and takes a faint tint while the
// pointer rests on it, sinks (0.955) while pressed, shows the pointing hand, and goes still
// while any card is dragged (its drag phase, read from the view environment, is not idle). A
// press shows for at least 90 ms however short the click.
//
// The card's mouse handler reports presses (pressBegan, pressEnded); hovering and the drag
// phase are followed here. The scale goes to the card's CardEffect, the tint is drawn by the
// card over its content (tintColor). Owned by the card; main thread only.
class CardInteraction : public QObject {
    Q_OBJECT

public:
    // The shortest time a press shows.
    static constexpr int minimumPressMs = 90;

    CardInteraction(QWidget* card, CardEffect* effect);

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    CardDragPhase phase() const { return phase_; }

    // A press on the card itself began or ended (a press on a control inside it is the
    // control's own). Does nothing while a drag runs or the pointer is over a control.
    void pressBegan();
    void pressEnded();
    // The pointer is over a small control drawn inside the card, whose presses are its own.
    void setOverControl(bool over);

    // The scale the card shows (about its centre) and the tint over it, both animated.
    double scale() const;
    QColor tintColor(const DockPalette& palette) const;

    // Where press times are read; tests put their own clock here (milliseconds).
    void setMonotonicClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void followPhase();
    void animate(double response, double dampingFraction);
    double targetScale() const;
    double targetTint() const;

    QWidget* card_;
    CardEffect* effect_;
    CursorArea* cursor_;
    AnimatedValue* scale_;
    AnimatedValue* tint_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool overControl_ = false;
    CardDragPhase phase_ = CardDragPhase::idle;
    std::optional<qint64> pressedAt_;
    std::function<qint64()> clock_;
    QElapsedTimer monotonic_;
};

} // namespace pellorin
