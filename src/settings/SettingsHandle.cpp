/*
 * Draws a capsule that changes between a thin line, a gear button and a red cross button, and
 * tells the drag state where it lies. Hover goes through setExpanded and drag changes arrive by
 * the drag state's signal; both end in refresh, which works out the new state and gives the
 * animated values their targets. lookOf turns those values into the look that paintEvent and
 * capsulePath draw from. On a separate path, showing, moving, resizing and reparenting lead to
 * publishFrame, while hiding or destroying the handle withdraws the frame.
 */
#include "settings/SettingsHandle.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/CursorArea.h"
#include "dock/DockDropState.h"
#include "dock/DockPalette.h"
#include "dock/DockView.h"
#include "dock/ExactGeometry.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutGeometry.h"
#include "flyout/FlyoutKit.h"
#include "store/DebugLog.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Design points.
constexpr double capsuleWidth = 117;
constexpr double lineHeight = 10;
// Equal to capsuleWidth, so the open capsule, whose corner radius is half its shorter side, comes
// out round.
constexpr double openHeight = 117;
constexpr double symbolTypeSize = 52;

constexpr double pressedScale = 0.86;
constexpr double armedScale = 1.12;
// The red's opacity while a card is dragged but is not over the handle; arming raises it to 1.
constexpr double movingRedOpacity = 0.55;
constexpr int pressReleaseMs = 110;

// The icon set draws its glyphs inside a padded box (about four fifths of it), so a box 1.2
// times the type size gives a glyph about as tall as a symbol set in that size.
constexpr double symbolBoxFactor = 1.2;
// Symbols are rendered this much finer than the screen, so they stay crisp at the larger
// scales of the armed capsule and the springs' overshoot.
constexpr double symbolOversample = 1.25;

// Springs overshoot their targets, while opacities and the colour mix need values from 0 to 1.
double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// The icon set has no bold cross, and its regular one looks thin on the red button: two bars
// across 60 % of the type size, 14 % thick, round caps, drawn as one shape so that they blend
// once where they cross. Centred on the origin.
void drawBoldCross(QPainter& painter, double typeSize, const QColor& color)
{
    // At a type size of 52 the arm is 15.6, so each bar's ends lie 31.2 apart across and down, and
    // the stroke is 7.28 thick.
    const double arm = typeSize * 0.30;
    QPainterPath bars;
    bars.moveTo(-arm, -arm);
    bars.lineTo(arm, arm);
    bars.moveTo(-arm, arm);
    bars.lineTo(arm, -arm);
    QPainterPathStroker stroker;
    stroker.setWidth(typeSize * 0.14);
    stroker.setCapStyle(Qt::RoundCap);
    painter.fillPath(stroker.createStroke(bars), color);
}

} // namespace

SettingsHandle::SettingsHandle(std::function<void()> onTap, QWidget* parent)
    : SettingsHandle(DockDropState::shared(), std::move(onTap), parent)
{
}

// The animated values start in the resting look, and they must exist before refresh runs in the
// body. That call picks up a drag already under way; the new widget is not visible yet, so its
// state is set without animation.
SettingsHandle::SettingsHandle(DockDropState& dropState, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), dropState_(dropState), onTap_(std::move(onTap)), id_(QUuid::createUuid()),
      capsuleHeight_(new AnimatedValue(this, lineHeight)), redAmount_(new AnimatedValue(this, 0)),
      redOpacity_(new AnimatedValue(this, movingRedOpacity)), gearOpacity_(new AnimatedValue(this, 0)),
      gearScale_(new AnimatedValue(this, 0.3)), crossOpacity_(new AnimatedValue(this, 0)),
      crossScale_(new AnimatedValue(this, 0.3)), scale_(new AnimatedValue(this, 1)),
      rotation_(new AnimatedValue(this, 0))
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAccessibleName(tr("Settings"));
    cursor_ = new CursorArea(this, Qt::PointingHandCursor, false);
    connect(this, &QAbstractButton::clicked, this, &SettingsHandle::tapped);
    connect(&dropState_, &DockDropState::changed, this, &SettingsHandle::refresh);
    refresh();
    new PanelOutline(this, [this] { return capsulePath(look()); });
}

// Once this body has run, events no longer reach this class's hideEvent, so the frame has to be
// withdrawn here as well. The ancestors are guarded pointers because one may have been destroyed
// before the handle.
SettingsHandle::~SettingsHandle()
{
    for (const QPointer<QWidget>& ancestor : ancestors_) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    dropState_.releaseHandle(id_);
}

SettingsHandle::Motion SettingsHandle::spring(double response, double dampingFraction, int delayMs)
{
    return {springDurationMs(response, dampingFraction), springCurve(response, dampingFraction), delayMs};
}

// The width is that of the frame alone; the height adds the overhang twice, once above and once
// below, matching what frameRect takes off again.
QSize SettingsHandle::sizeHint() const
{
    const double s = ViewEnvironment::of(this).dockScale;
    return ExactGeometry::enclosing(QRectF(0, 0, frameWidth * s, (frameHeight + 2 * DockView::handleOverhang) * s))
        .size();
}

QRectF SettingsHandle::frameRect() const
{
    const double overhang = DockView::handleOverhang * ViewEnvironment::of(this).dockScale;
    return ExactGeometry::localRect(this).adjusted(0, overhang, 0, -overhang);
}

// QAbstractButton asks this before it accepts a press, so clicks in the overhang strips do nothing
// even though they belong to the widget.
bool SettingsHandle::hitButton(const QPoint& pos) const
{
    return frameRect().contains(pos);
}

// The capsule hangs from the top edge of the frame, so a height change grows it downwards, while
// now.scale works about its own centre. At dock scale 1 the resting capsule is 117 by 10 with
// radius 5; armed, the 117 circle is scaled to 131.04 and reaches 7.02 above the frame, into the
// overhang.
QPainterPath SettingsHandle::capsulePath(const SettingsHandleLook& now) const
{
    const QRectF frame = frameRect();
    const QSizeF size = now.capsule;
    QTransform place;
    place.translate(frame.center().x(), frame.top() + size.height() / 2);
    place.scale(now.scale, now.scale);
    const QRectF capsule(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    return place.map(continuousRoundedRect(capsule, std::min(size.width(), size.height()) / 2));
}

SettingsHandleLook SettingsHandle::look() const
{
    return lookOf(false);
}

SettingsHandleLook SettingsHandle::settledLook() const
{
    return lookOf(true);
}

// Reads every value either as it is at this moment or as its animation's target, so look and
// settledLook share one calculation. Opacities are clamped, but the scales and the rotation keep
// their overshoot, which gives the springs their bounce.
SettingsHandleLook SettingsHandle::lookOf(bool settled) const
{
    const auto read = [settled](const AnimatedValue* value) { return settled ? value->target() : value->value(); };
    const double s = ViewEnvironment::of(this).dockScale;

    SettingsHandleLook look;
    // The height spring swings below the line's height on the way back.
    look.capsule = QSizeF(capsuleWidth * s, std::max(0.0, read(capsuleHeight_)) * s);

    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    QColor red = alertRedColor();
    red.setAlphaF(static_cast<float>(clamp01(read(redOpacity_))));
    const double redAmount = clamp01(read(redAmount_));
    // At either end the exact colour is used without mixing. At full red the fill still carries
    // the animated opacity in its alpha, 0.55 for a moving card and 1 for an armed one.
    if (redAmount <= 0)
        look.fill = palette.notchFill();
    else if (redAmount >= 1)
        look.fill = red;
    else
        look.fill = kit::mix(palette.notchFill(), red, redAmount);

    look.gearOpacity = clamp01(read(gearOpacity_));
    look.gearScale = read(gearScale_);
    look.gearRotation = read(rotation_);
    look.crossOpacity = clamp01(read(crossOpacity_));
    look.crossScale = read(crossScale_);
    look.scale = read(scale_);
    return look;
}

void SettingsHandle::animate(AnimatedValue* value, double target, const Motion& motion)
{
    // Nothing is on screen to move: the new state shows at once when it comes.
    if (!isVisible()) {
        value->setValue(target);
        return;
    }
    value->animateTo(target, motion.milliseconds, motion.curve, motion.delayMs);
}

// The press wins over the armed state. As the target is worked out afresh at each change, letting
// go while armed returns to 1.12 and not to 1.
double SettingsHandle::scaleTarget() const
{
    if (pressed_)
        return pressedScale;
    return armed_ ? armedScale : 1.0;
}

// Compares the new state with the last one drawn and starts animations only on a difference, so
// repeated signals do not restart running springs. Hover, an armed drop and a moving card each
// suffice to open the capsule; when a drag ends under the pointer it therefore stays open and only
// the symbols and the fill change.
void SettingsHandle::refresh()
{
    const bool armed = dropState_.removeArmed();
    const bool moving = dropState_.movingCard().has_value();
    const bool open = expanded_ || armed || moving;
    const bool openChanged = open != open_;
    const bool armedChanged = armed != armed_;
    const bool movingChanged = moving != moving_;
    if (!openChanged && !armedChanged && !movingChanged)
        return;
    open_ = open;
    armed_ = armed;
    moving_ = moving;

    if (openChanged)
        animate(capsuleHeight_, open ? openHeight : lineHeight, spring(0.5, 0.55));

    // A drag starting or ending fades the fill; arming it follows the capsule's armed spring.
    if (movingChanged || armedChanged) {
        // A change in both flags at once counts as a drag starting or ending and takes the 180 ms
        // fade.
        const Motion fill = movingChanged ? Motion{180, easeOutCurve()} : spring(0.3, 0.6);
        animate(redAmount_, armed || moving ? 1 : 0, fill);
        // After a drag the opacity heads back to 0.55 while the amount goes to 0, so the next drag
        // starts from the moving red.
        animate(redOpacity_, armed ? 1 : movingRedOpacity, fill);
    }

    // The symbols follow the first of their springs whose state changed.
    Motion symbols = spring(0.35, 0.7);
    if (openChanged)
        symbols = spring(0.5, 0.6, 50);
    else if (armedChanged)
        symbols = spring(0.35, 0.6);
    // The gear gives way to the cross during a drag, even under the pointer. A moving card shows
    // the cross at 0.75 opacity and 0.85 scale; arming brings both to 1.
    const bool gearShown = open && !armed && !moving;
    animate(gearOpacity_, gearShown ? 1 : 0, symbols);
    animate(gearScale_, gearShown ? 1 : 0.3, symbols);
    animate(crossOpacity_, armed ? 1 : moving ? 0.75 : 0, symbols);
    animate(crossScale_, armed ? 1 : moving ? 0.85 : 0.3, symbols);

    if (armedChanged)
        animate(scale_, scaleTarget(), spring(0.3, 0.6));
    update();
}

// Called on every mouse move, so the early return keeps the cursor, the animations and the log to
// real changes.
void SettingsHandle::setExpanded(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    cursor_->setEnabled(expanded);
    refresh();
    debugLog(expanded ? QStringLiteral("settings handle hovered") : QStringLiteral("settings handle left"));
}

void SettingsHandle::setPressed(bool pressed, const Motion& motion)
{
    pressed_ = pressed;
    animate(scale_, scaleTarget(), motion);
}

// The angle accumulates, so a second quick click heads for 360 and keeps turning the same way
// instead of swinging back. The press shrinks the capsule to 0.86 and is let go after 110 ms; the
// timer has the handle as its context, so it does not fire once the handle is destroyed. The
// action comes last because no member may be touched after it.
void SettingsHandle::tapped()
{
    gearRotation_ += 180;
    animate(rotation_, gearRotation_, spring(0.6, 0.62));
    setPressed(true, spring(0.18, 0.6));
    // Every click lets go of the press on its own, however many came in between.
    QTimer::singleShot(pressReleaseMs, Qt::PreciseTimer, this, [this] { setPressed(false, spring(0.38, 0.5)); });
    // The action may take the handle away, so it runs from a copy.
    const std::function<void()> onTap = onTap_;
    if (onTap)
        onTap();
}

void SettingsHandle::enterEvent(QEnterEvent* event)
{
    // The pointer may come in through the overhang, so entering the widget is not enough to open
    // the capsule.
    setExpanded(frameRect().contains(event->position()));
    QAbstractButton::enterEvent(event);
}

void SettingsHandle::mouseMoveEvent(QMouseEvent* event)
{
    // Moving from the frame into the overhang sends no leave event, so this check closes the
    // capsule there.
    setExpanded(frameRect().contains(event->position()));
    QAbstractButton::mouseMoveEvent(event);
}

void SettingsHandle::leaveEvent(QEvent* event)
{
    setExpanded(false);
    QAbstractButton::leaveEvent(event);
}

bool SettingsHandle::event(QEvent* event)
{
    switch (event->type()) {
    // A new parent means a new chain of ancestors, and usually another position in the window.
    case QEvent::ParentChange:
        watchAncestors();
        publishFrame();
        break;
    default:
        if (event->type() == ViewEnvironment::ChangeEvent::eventType())
            update();
        // The exact rectangle may move within the same whole pixels.
        if (event->type() == ExactGeometry::exactMoveEventType())
            publishFrame();
        break;
    }
    return QAbstractButton::event(event);
}

// Receives the events of the watched ancestors. A move shifts the handle within its window without
// a move event of its own; a reparented ancestor changes the chain itself, so the chain is rebuilt
// before the frame is published.
bool SettingsHandle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Move) {
        publishFrame();
    } else if (event->type() == QEvent::ParentChange) {
        watchAncestors();
        publishFrame();
    }
    return QAbstractButton::eventFilter(watched, event);
}

void SettingsHandle::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    watchAncestors();
    publishFrame(true);
}

void SettingsHandle::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    dropState_.releaseHandle(id_);
    // Forgets the last publication, so that the same frame counts as new when the handle is shown
    // again.
    published_ = false;
}

void SettingsHandle::moveEvent(QMoveEvent* event)
{
    QAbstractButton::moveEvent(event);
    publishFrame();
}

void SettingsHandle::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    publishFrame();
}

void SettingsHandle::publishFrame(bool force)
{
    if (!isVisible())
        return;
    const double overhang = DockView::handleOverhang * ViewEnvironment::of(this).dockScale;
    // The overhang is taken off, so a card arms against the frame and not against the extra
    // drawing space.
    const QRectF frame = ExactGeometry::windowRect(this).adjusted(0, overhang, 0, -overhang);
    if (published_ && !force && frame == publishedFrame_)
        return;
    published_ = true;
    publishedFrame_ = frame;
    dropState_.setHandleFrame(id_, frame);
    if (debugLogEnabled())
        debugLog(QStringLiteral("settings handle frame=") + FlyoutGeometry::logRect(frame));
}

// Drops the old filters before it walks up again, so it can be called repeatedly. The walk stops
// below the window, because moving the window leaves positions inside it unchanged.
void SettingsHandle::watchAncestors()
{
    for (const QPointer<QWidget>& ancestor : ancestors_) {
        if (ancestor)
            ancestor->removeEventFilter(this);
    }
    ancestors_.clear();
    if (isWindow())
        return;
    for (QWidget* ancestor = parentWidget(); ancestor != nullptr && !ancestor->isWindow();
         ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        ancestors_.emplace_back(ancestor);
    }
}

void SettingsHandle::paintEvent(QPaintEvent*)
{
    const SettingsHandleLook now = look();
    const QRectF frame = frameRect();
    const QSizeF size = now.capsule;
    const QPointF centre(frame.center().x(), frame.top() + size.height() / 2);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Filled before the painter is moved, because capsulePath already contains the position and
    // the scale. The symbols are drawn about the origin and need the transform that follows.
    painter.fillPath(capsulePath(now), now.fill);
    painter.translate(centre);
    painter.scale(now.scale, now.scale);

    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const double typeSize = symbolTypeSize * ViewEnvironment::of(this).dockScale;
    // Gear and cross are tested separately, as both are visible while one fades into the other. A
    // spring can take a scale to zero or below, where the symbol would vanish or be mirrored, so
    // it is skipped.
    if (now.gearOpacity > 0 && now.gearScale > 0) {
        painter.save();
        painter.setOpacity(now.gearOpacity);
        painter.rotate(now.gearRotation);
        painter.scale(now.gearScale, now.gearScale);
        const double side = typeSize * symbolBoxFactor;
        const QRectF box(-side / 2, -side / 2, side, side);
        const QPixmap gear = symbolPixmap(QStringLiteral("gearshape.fill"), box.size(), palette.ink(),
                                          devicePixelRatioF() * symbolOversample);
        painter.drawPixmap(box, gear, QRectF(gear.rect()));
        painter.restore();
    }
    if (now.crossOpacity > 0 && now.crossScale > 0) {
        painter.save();
        painter.setOpacity(now.crossOpacity);
        painter.scale(now.crossScale, now.crossScale);
        drawBoldCross(painter, typeSize, Qt::white);
        painter.restore();
    }
}

} // namespace pellorin
