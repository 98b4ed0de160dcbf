/*
 * Turns pointer and drag state into two animated numbers, a scale and a tint strength. Hover,
 * press and phase changes update their own state and call animate, which works out both targets
 * afresh from all of it. The scale is pushed to the CardEffect as it changes, while the tint is
 * read when tintColor is called. A drag phase other than idle overrides hover and press.
 */
#include "dock/CardInteraction.h"

#include "dock/AnimatedValue.h"
#include "dock/CardEffect.h"
#include "dock/CursorArea.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pellorin {

namespace {

constexpr double kHoverScale = 1.025;
constexpr double kPressedScale = 0.955;

// The tint of a hovered card: white on the dark looks (stronger on glass), light ink on the
// light ones.
QColor tintAtFull(const DockPalette& palette)
{
    if (palette.isDark()) {
        QColor white(Qt::white);
        white.setAlphaF(static_cast<float>(palette.opacity(0.045, 0.07)));
        return white;
    }
    QColor ink = DockPalette::lightInkColor();
    ink.setAlphaF(0.04f);
    return ink;
}

} // namespace

CardInteraction::CardInteraction(QWidget* card, CardEffect* effect)
    : QObject(card)
    , card_(card)
    , effect_(effect)
    , cursor_(new CursorArea(card, Qt::PointingHandCursor))
    , scale_(new AnimatedValue(card, 1.0))
    , tint_(new AnimatedValue(card, 0.0))
{
    monotonic_.start();
    clock_ = [this] { return monotonic_.elapsed(); };
    card_->installEventFilter(this);
    connect(scale_, &AnimatedValue::changed, this, [this](double value) {
        if (effect_)
            effect_->setInteractionScale(value);
    });
    phase_ = ViewEnvironment::of(card_).cardDragPhase;
    // A card built in the middle of a drag starts without the hand cursor.
    cursor_->setEnabled(phase_ == CardDragPhase::idle);
}

bool CardInteraction::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == card_) {
        switch (event->type()) {
        case QEvent::Enter:
            setHovered(true);
            break;
        case QEvent::Leave:
            setHovered(false);
            break;
        default:
            if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
                followPhase();
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void CardInteraction::setHovered(bool hovered)
{
    // Repeated reports of the same state must not restart the animation.
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    animate(0.35, 0.7);
}

void CardInteraction::setPressed(bool pressed)
{
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    // Sinking is quicker than coming back: response 0.18 against 0.38.
    if (pressed)
        animate(0.18, 0.65);
    else
        animate(0.38, 0.55);
}

void CardInteraction::pressBegan()
{
    if (pressed_ || phase_ != CardDragPhase::idle || overControl_)
        return;
    pressedAt_ = clock_();
    setPressed(true);
}

void CardInteraction::pressEnded()
{
    // With 30 ms since the press, 60 remain and the release is put off; with 120 ms, -30 remain
    // and it shows at once.
    const qint64 elapsed = pressedAt_ ? clock_() - *pressedAt_ : 0;
    const qint64 remaining = minimumPressMs - elapsed;
    pressedAt_.reset();
    if (remaining > 0) {
        // The press keeps showing until its 90 ms are up; a new press meanwhile registers
        // nothing and ends with this one.
        QTimer::singleShot(static_cast<int>(remaining), this, [this] { setPressed(false); });
    } else {
        setPressed(false);
    }
}

void CardInteraction::setOverControl(bool over)
{
    // Taken on the next turn of the event loop, not in the middle of the control's own update.
    QTimer::singleShot(0, this, [this, over] { overControl_ = over; });
}

void CardInteraction::followPhase()
{
    const CardDragPhase phase = ViewEnvironment::of(card_).cardDragPhase;
    if (phase == phase_)
        return;
    phase_ = phase;
    cursor_->setEnabled(phase == CardDragPhase::idle);
    if (phase != CardDragPhase::idle) {
        // A drag begins: a press in progress is over at once.
        pressed_ = false;
        pressedAt_.reset();
    }
    // One animation carries both the new phase and the dropped press; clearing pressed_ directly
    // above avoids starting another through setPressed.
    animate(0.3, 0.75);
}

double CardInteraction::targetScale() const
{
    // Drag comes before press and press before hover, so a hovered card that is pressed goes to
    // 0.955, not 1.025.
    if (phase_ != CardDragPhase::idle)
        return 1.0;
    if (pressed_)
        return kPressedScale;
    return hovered_ ? kHoverScale : 1.0;
}

double CardInteraction::targetTint() const
{
    return hovered_ && !pressed_ && phase_ == CardDragPhase::idle ? 1.0 : 0.0;
}

void CardInteraction::animate(double response, double dampingFraction)
{
    // Scale and tint share one curve and duration, so they move together.
    const QEasingCurve curve = springCurve(response, dampingFraction);
    const int duration = springDurationMs(response, dampingFraction);
    scale_->animateTo(targetScale(), duration, curve);
    tint_->animateTo(targetTint(), duration, curve);
}

double CardInteraction::scale() const
{
    return scale_->value();
}

QColor CardInteraction::tintColor(const DockPalette& palette) const
{
    QColor colour = tintAtFull(palette);
    // A spring damped below 1 can pass its target, and the clamp keeps the strength within 0 to 1;
    // at 0.5 the light looks' alpha of 0.04 becomes 0.02.
    colour.setAlphaF(static_cast<float>(colour.alphaF() * std::clamp(tint_->value(), 0.0, 1.0)));
    return colour;
}

} // namespace pellorin
