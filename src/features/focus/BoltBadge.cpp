/*
 * Draws a bolt button with a countdown ring and turns clicks on it into a toggle action. New
 * values set the targets of two ring opacities, decide whether the pulse timer runs, and ask for a
 * repaint only when the change would show. Pointer events pass through one hover state, which
 * drives a third animated value. Painting reads these animated values, the drawn progress and the
 * clock, so each timer tick needs only an update. A change to anything the pulse depends on has to
 * be followed by updatePulse.
 */
#include "features/focus/BoltBadge.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "dock/WindowOnScreen.h"
#include "features/focus/ProgressRingShape.h"
#include "flyout/PlacementLog.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellorin {

namespace {

// Canvas units.
constexpr double kTrackWidth = 22.9676;
// Narrower than the track, so the track shows on both sides of the ring.
constexpr double kRingWidth = 10.4398;
constexpr double kFaceSide = 111.7058;
constexpr double kFaceRadius = 14.6158;
constexpr double kGlowRadius = 16;

constexpr double kIdleRingOpacity = 0.35;
constexpr double kPauseRingOpacity = 0.95;
constexpr double kHoveredBoltScale = 1.08;

// At most 30 redraws a second while the countdown nears its end.
constexpr int kPulseIntervalMs = 33;
// Seconds for one full swing of the pulse, before and after the end date.
constexpr double kPulsePeriodBefore = 3.2;
constexpr double kPulsePeriodAfter = 0.8;

constexpr int kPausedChangeMs = 280;
constexpr int kActiveChangeMs = 200;

double gradientTarget(const BoltBadge::Values& values)
{
    // Paused wins over active: the gradient ring fades out entirely while the ink ring takes its
    // place.
    if (values.paused)
        return 0;
    return values.active ? 1 : kIdleRingOpacity;
}

double pauseTarget(const BoltBadge::Values& values)
{
    return values.paused ? kPauseRingOpacity : 0;
}

QColor brightened(const QColor& colour, double amount)
{
    // Each channel is raised by the same amount and capped at 1, the most fromRgbF accepts: 0.8
    // raised by 0.35 stays at 1. Alpha is left alone.
    return QColor::fromRgbF(static_cast<float>(std::min(1.0, colour.redF() + amount)),
                            static_cast<float>(std::min(1.0, colour.greenF() + amount)),
                            static_cast<float>(std::min(1.0, colour.blueF() + amount)), colour.alphaF());
}

QPen ringPen(const QBrush& brush)
{
    // The width is in canvas units and grows with the painter's scale, so the painter must be
    // scaled before stroking.
    QPen pen(brush, kRingWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

} // namespace

BoltBadge::BoltBadge(QWidget* parent)
    : QWidget(parent)
    , clock_(&Date::now)
    , cursor_(new CursorArea(this, Qt::PointingHandCursor, false))
    , hover_(new AnimatedValue(this, 0))
    , gradientOpacity_(new AnimatedValue(this, gradientTarget(values_)))
    , pauseOpacity_(new AnimatedValue(this, pauseTarget(values_)))
{
    logPlacement(this, QStringLiteral("bolt badge"));
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves are needed without a pressed button too: the pointer can pass from the margin into the
    // square with no new enter event.
    setMouseTracking(true);
    pulse_.setInterval(kPulseIntervalMs);
    connect(&pulse_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The ring pulses only where it can be seen: not while the dock is hidden in its edge.
    onScreen_ = new WindowOnScreen(this);
    connect(onScreen_, &WindowOnScreen::changed, this, &BoltBadge::updatePulse);
    refreshTexts();
}

bool BoltBadge::isPreview() const
{
    return ViewEnvironment::of(this).widgetPreview;
}

void BoltBadge::setValues(const Values& values)
{
    if (values == values_)
        return;
    const Values before = values_;
    // The new values have to be in place first, because the texts and the pulse below are worked
    // out from values_.
    values_ = values;
    const bool animates = isVisible() && !isPreview();
    // A hidden badge or a preview jumps straight to the new opacities, so it does not fade from an
    // outdated state when it is next shown.
    if (!animates) {
        gradientOpacity_->setValue(gradientTarget(values_));
        // A change of paused moves both opacities over the same time, which crossfades the rings.
        // It is tested before active because gradientTarget already takes account of both, so a
        // change of the two together is covered here.
        pauseOpacity_->setValue(pauseTarget(values_));
    } else if (before.paused != values_.paused) {
        gradientOpacity_->animateTo(gradientTarget(values_), kPausedChangeMs, easeInOutCurve());
        pauseOpacity_->animateTo(pauseTarget(values_), kPausedChangeMs, easeInOutCurve());
    } else if (before.active != values_.active) {
        gradientOpacity_->animateTo(gradientTarget(values_), kActiveChangeMs, easeInOutCurve());
    }
    refreshTexts();
    updatePulse();
    // A running countdown moves the ring's end a sliver a second: it is repainted once that end
    // has gone a device pixel from where it was drawn, or when anything else changed.
    Values now = values_;
    Values then = before;
    // With progress levelled in both copies, the comparison finds a change in any other field.
    now.progress = then.progress = 0;
    const double ringPixels = ringLength() * ViewEnvironment::of(this).dockScale * devicePixelRatioF();
    // The distance is measured from the progress last drawn, not last set, so small steps add up.
    // On a ring 400 device pixels long, a step of 0.002 is 0.8 pixels and waits; the next one
    // makes 1.6 and repaints.
    if (now == then && std::abs(values_.progress - drawnProgress_) * ringPixels < 1)
        return;
    drawnProgress_ = values_.progress;
    update();
}

double BoltBadge::ringLength()
{
    // Measured once and kept; the length is in canvas units, so callers multiply by the dock scale
    // and the pixel ratio.
    static const double length = BoltBadgeShapes::ringPath().length();
    return length;
}

void BoltBadge::setOnToggle(std::function<void()> onToggle)
{
    onToggle_ = std::move(onToggle);
    cursor_->setEnabled(hasToggle());
    // Losing the action ends the hover. Gaining one while the pointer already rests on the badge
    // brings no enter event, so the pointer's position is read directly.
    if (!hasToggle())
        setHovered(false);
    else if (underMouse())
        followPointer(mapFromGlobal(QCursor::pos()));
    refreshTexts();
}

void BoltBadge::setClock(std::function<Date()> clock)
{
    // An empty function would throw when painting calls it, so it is replaced by the system clock.
    clock_ = clock ? std::move(clock) : std::function<Date()>(&Date::now);
    update();
}

QString BoltBadge::helpText() const
{
    if (hasToggle()) {
        if (values_.active)
            return tr("Pause");
        return values_.paused ? tr("Resume") : tr("Start");
    }
    return values_.hasTimer ? QString() : tr("This task has no timer");
}

QString BoltBadge::accessibilityText() const
{
    // With an action the name says what a click does. Without one, helpText is empty for a task
    // with a timer, so the timer's state is named instead.
    if (hasToggle() || !values_.hasTimer)
        return helpText();
    if (values_.paused)
        return tr("Timer paused");
    return values_.active ? tr("Timer running") : tr("Timer stopped");
}

void BoltBadge::refreshTexts()
{
    // The name depends on the values and on the action, so both setters call this.
    setAccessibleName(accessibilityText());
}

QRectF BoltBadge::layoutRect() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const double room = roomAround * scale;
    return ExactGeometry::localRect(this).adjusted(room, room, -room, -room);
}

QSize BoltBadge::sizeHint() const
{
    // At a dock scale of 1 this is 134.674 + 2 × 25 = 184.674, made whole by wholePixels.
    const double side = (layoutSide + 2 * roomAround) * ViewEnvironment::of(this).dockScale;
    const int whole = wholePixels(side);
    return {whole, whole};
}

double BoltBadge::pulse(double urgency, std::optional<Date> endDate, Date now)
{
    // Written as a negation so that a NaN urgency also gives 0.
    if (!(urgency > 0))
        return 0;
    const double t = endDate ? now.secondsSince(*endDate) : 0;
    const double period = t >= 0 ? kPulsePeriodAfter : kPulsePeriodBefore;
    // The sine is moved from -1 ... 1 to 0 ... 1. At 0.8 s before the end, t is -0.8 and the
    // result is 0; at 0.2 s after it the result is 1. At the end date both periods give 0.5, so
    // the change of pace makes no jump.
    return (std::sin(2 * std::numbers::pi * t / period) + 1) / 2;
}

void BoltBadge::updatePulse()
{
    // The timer is started only when idle, because starting a running QTimer begins its interval
    // anew and frequent calls could hold back the tick.
    const bool wanted = values_.urgency > 0 && isVisible() && !isPreview() && onScreen_->onScreen();
    if (wanted && !pulse_.isActive())
        pulse_.start();
    else if (!wanted)
        pulse_.stop();
}

// ---- Pointer ----

void BoltBadge::setHovered(bool hovered)
{
    // A hover without an action, or in a preview, counts as none. The comparison that follows
    // keeps the signal and the animation to real changes.
    const bool effective = hovered && hasToggle() && !isPreview();
    if (effective == hovered_)
        return;
    hovered_ = effective;
    if (isVisible())
        hover_->animateTo(hovered_ ? 1 : 0, springDurationMs(0.32, 0.8), springCurve(0.32, 0.8));
    else
        hover_->setValue(hovered_ ? 1 : 0);
    emit hoveredChanged(hovered_);
}

void BoltBadge::followPointer(const QPointF& position)
{
    setHovered(layoutRect().contains(position));
}

void BoltBadge::mousePressEvent(QMouseEvent* event)
{
    // An ignored press goes on to the parent widget. Inside the square it is accepted even without
    // an action, so that the click does not reach the card.
    if (event->button() != Qt::LeftButton || !layoutRect().contains(event->position())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    event->accept();
}

void BoltBadge::mouseMoveEvent(QMouseEvent* event)
{
    followPointer(event->position());
    if (pressed_)
        event->accept();
    else
        event->ignore();
}

void BoltBadge::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    // Cleared before the action runs, since the action may change or hide this badge. A release
    // outside the square ends the press without toggling.
    pressed_ = false;
    event->accept();
    if (layoutRect().contains(event->position()) && hasToggle() && !isPreview()) {
        // The toggle changes the store, which may hand this badge a new action: call a copy.
        const std::function<void()> toggle = onToggle_;
        toggle();
    }
}

void BoltBadge::leaveEvent(QEvent* event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

bool BoltBadge::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        followPointer(static_cast<QEnterEvent*>(event)->position());
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        if (!layoutRect().contains(help->pos())) {
            // The margin is the card's: its help, if any, shows there.
            event->ignore();
            return false;
        }
        const QString text = helpText();
        // A tip left from an earlier state is hidden when the present state has no text.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, layoutRect().toAlignedRect());
        return true;
    }
    default:
        if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange) {
            // A preview can begin while the pointer is on the badge, and isPreview is consulted
            // only when setHovered is called, so the hover is dropped here.
            if (isPreview())
                setHovered(false);
            updatePulse();
        }
        break;
    }
    return QWidget::event(event);
}

void BoltBadge::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    updatePulse();
}

void BoltBadge::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A press cut off by hiding must not become a click after the badge is shown again. The badge
    // no longer counts as visible here, so the hover resets at once instead of animating.
    pressed_ = false;
    setHovered(false);
    updatePulse();
}

// ---- Drawing ----

const QImage& BoltBadge::glowImage(double scale)
{
    const qreal dpr = devicePixelRatioF();
    const QRectF canvas = [&] {
        const QRectF square = layoutRect();
        const double side = BoltBadgeShapes::canvasSide * scale;
        return QRectF(square.center().x() - side / 2, square.center().y() - side / 2, side, side);
    }();
    // The blurred image is kept between pulse frames, which vary only its opacity and the
    // painter's transform. Progress enters the key in steps of 1/10000, so 0.5 and 0.50004 share
    // an image.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(std::lround(std::clamp(drawnProgress_, 0.0, 1.0) * 10000))
                            .arg(scale)
                            .arg(dpr)
                            .arg(width())
                            .arg(height())
                            .arg(canvas.x());
    if (key == glowKey_)
        return glow_;
    // The image has device pixels, while the ratio set on it lets the painter work in widget
    // coordinates.
    QImage image(QSize(wholePixels(width() * dpr), wholePixels(height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the blur works on the image's pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(canvas.topLeft());
        painter.scale(scale, scale);
        painter.strokePath(ProgressRingShape(BoltBadgeShapes::ringPath(), drawnProgress_).path(),
                           ringPen(accentColor()));
    }
    // The radius is given in device pixels: at scale 0.5 and ratio 2 it is 16.
    blurAlpha(image, kGlowRadius * scale * dpr);
    glow_ = image;
    glowKey_ = key;
    return glow_;
}

void BoltBadge::paintRings(QPainter& painter, double scale, double pulseValue)
{
    // One number drives every pulse effect. Urgency 0.5 at a pulse of 1 gives 0.5: the ring grows
    // by 1%, the glow is at 0.45 of the ring's opacity and the colours rise by 0.175.
    const double swell = values_.urgency * pulseValue;
    const QRectF square = layoutRect();
    const double side = BoltBadgeShapes::canvasSide * scale;
    const QPointF centre = square.center();

    painter.save();
    // Moving the centre to the origin and back makes the ring swell around its middle instead of
    // its top left corner.
    painter.translate(centre);
    painter.scale(1 + swell * 0.02, 1 + swell * 0.02);
    painter.translate(-centre);

    const double gradientOpacity = std::clamp(gradientOpacity_->value(), 0.0, 1.0);
    if (gradientOpacity > 0) {
        if (swell > 0) {
            painter.save();
            painter.setOpacity(gradientOpacity * std::clamp(swell * 0.9, 0.0, 1.0));
            // Drawn before the canvas scale is applied, because the image already covers the whole
            // widget at its final size.
            painter.drawImage(QPointF(0, 0), glowImage(scale));
            painter.restore();
        }
        painter.save();
        painter.setOpacity(gradientOpacity);
        painter.translate(centre.x() - side / 2, centre.y() - side / 2);
        painter.scale(scale, scale);
        const double boost = swell * 0.35;
        QLinearGradient gradient(BoltBadgeShapes::canvasSide / 2, 0, BoltBadgeShapes::canvasSide / 2,
                                 BoltBadgeShapes::canvasSide);
        gradient.setColorAt(0, brightened(accentGradientTopColor(), boost));
        gradient.setColorAt(1, brightened(accentColor(), boost));
        // Uses the drawn progress, not the latest one, so that pulse frames agree with the
        // distance setValues measures.
        painter.strokePath(ProgressRingShape(BoltBadgeShapes::ringPath(), drawnProgress_).path(),
                           ringPen(QBrush(gradient)));
        painter.restore();
    }

    const double pauseOpacity = std::clamp(pauseOpacity_->value(), 0.0, 1.0);
    if (pauseOpacity > 0) {
        painter.save();
        painter.setOpacity(pauseOpacity);
        painter.translate(centre.x() - side / 2, centre.y() - side / 2);
        painter.scale(scale, scale);
        const DockPalette palette(ViewEnvironment::of(this).dockTheme);
        painter.strokePath(ProgressRingShape(BoltBadgeShapes::ringPath(), drawnProgress_).path(),
                           ringPen(palette.ink()));
        painter.restore();
    }
    painter.restore();
}

void BoltBadge::paintEvent(QPaintEvent*)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QRectF square = layoutRect();
    const double side = BoltBadgeShapes::canvasSide * scale;
    // The canvas is wider than the layout square, so its corner lies (157.641 - 134.674) / 2,
    // about 11.5 units, outside the square and still within the margin of 25.
    const QPointF origin(square.center().x() - side / 2, square.center().y() - side / 2);
    constexpr double middle = BoltBadgeShapes::canvasSide / 2;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The track, in canvas units.
    painter.save();
    painter.translate(origin);
    painter.scale(scale, scale);
    QPen track(palette.badgeFill(), kTrackWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    track.setMiterLimit(10);
    painter.strokePath(BoltBadgeShapes::ringPath(), track);
    painter.restore();

    // The face, under the pointer only.
    const double hover = hover_->value();
    // Opacity has to stay within 0 and 1, so a spring value past either end is cut off here; the
    // bolt's scale below takes it uncut.
    const double faceOpacity = std::clamp(hover, 0.0, 1.0);
    if (faceOpacity > 0) {
        painter.save();
        painter.setOpacity(faceOpacity);
        const double faceSide = kFaceSide * scale;
        const QRectF face(square.center().x() - faceSide / 2, square.center().y() - faceSide / 2, faceSide, faceSide);
        painter.fillPath(continuousRoundedRect(face, kFaceRadius * scale), palette.badgeSheen());
        // The line is at least half a unit wide on a small dock: scale 0.25 would give 0.375.
        // Insetting the path by half the width keeps the stroke inside the face.
        const double border = std::max(1.5 * scale, 0.5);
        QColor edge = palette.isDark() ? QColor(255, 255, 255) : DockPalette::lightInkColor();
        edge.setAlphaF(palette.isDark() ? 0.32f : 0.16f);
        painter.strokePath(continuousRoundedRectInset(face, kFaceRadius * scale, border / 2), QPen(edge, border));
        painter.restore();
    }

    // The rings.
    if (values_.hasTimer)
        paintRings(painter, scale, pulse(values_.urgency, values_.endDate, clock_()));

    // The bolt, a little larger under the pointer.
    const double boltScale = 1 + (kHoveredBoltScale - 1) * hover;
    // The transform is left in place, since the bolt is painted last. Scaling around the canvas
    // middle keeps the bolt centred; a hover of 0.5 makes it 1.04 times as large.
    painter.translate(origin);
    painter.scale(scale, scale);
    painter.translate(middle, middle);
    painter.scale(boltScale, boltScale);
    painter.translate(-middle, -middle);
    painter.fillPath(BoltBadgeShapes::boltPath(), palette.ink());
}

} // namespace pellorin
