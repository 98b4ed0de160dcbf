/*
 * Paints an on/off switch by hand and turns presses on its track into a callback. A click does not
 * change the switch's own state: it runs the callback, and the owner reports the outcome through
 * setState(). That call moves the animated values for the knob and the colours, while the pointer
 * moves a third one for the gloss, and paintEvent() draws from their current values. A widget
 * preview counts as on, ignores the pointer and does not toggle, so drawing and texts ask
 * effectiveOn() instead of reading `on_`.
 */
#include "features/privacy/PrivacySwitch.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"
#include "flyout/SymbolReplace.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The sizes fit together: 6 + 82 + 82 + 6 is the track's width of 176, and 6 + 58 + 6 its height
// of 70. The knob therefore travels exactly its own width, from 6 to 88 at scale 1, and keeps the
// same margin at both ends. Change one of these and the others must follow.
constexpr double kMargin = 6;
constexpr double kTrackRadius = 22;
constexpr double kKnobRadius = 17;
constexpr double kKnobWidth = 82;
constexpr double kKnobHeight = 58;
constexpr double kPrivacySwitchSymbolSize = 24;
constexpr double kRim = 1.5;
constexpr double kPrivacySwitchGlowRadius = 9;
// Room around the track for the glow.
constexpr double kPrivacySwitchRoom = 12;

// A shape's soft shadow or glow: the shape filled in `color`, blurred by `radius`.
QImage softShape(const QPainterPath& path, const QSizeF& size, double radius, const QColor& color, qreal ratio)
{
    // The image is as large as the whole widget, so the path can be used in widget coordinates and
    // the result drawn at the origin. At scale 1 and a pixel ratio of 2, a widget of 200 by 94
    // gives 400 by 188 pixels.
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    // The painter has to let go of the image before its pixels are blurred.
    painter.end();
    // Half the given radius, turned into pixels: a radius of 9 at a pixel ratio of 2 gives 9.
    blurAlpha(image, radius * ratio / 2);
    return image;
}

} // namespace

PrivacySwitch::PrivacySwitch(QWidget* parent)
    : QWidget(parent)
    , knob_(new AnimatedValue(this, 0))
    , hover_(new AnimatedValue(this, 0))
    , card_(new AnimatedValue(this, 0))
    , cursor_(new CursorArea(this, Qt::PointingHandCursor))
    , storedSymbol_(new SymbolReplace(this, symbolName(stored_)))
{
    // Without tracking, move events come only while a button is held, and the hover state would
    // miss a pointer that just passes over.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    refreshTexts();
}

bool PrivacySwitch::isPreview() const
{
    return ViewEnvironment::of(this).widgetPreview;
}

bool PrivacySwitch::effectiveOn() const
{
    return on_ || isPreview();
}

// While on, every mode but dark gives 2. While off, only a pointer over the switch with frost
// stored gives a hint of blur, 0.7.
double PrivacySwitch::symbolBlur(bool on, ScreenShade mode, bool overSwitch, ScreenShade stored)
{
    if (on)
        return mode != ScreenShade::dark ? 2 : 0;
    return overSwitch && stored == ScreenShade::frost ? 0.7 : 0;
}

double PrivacySwitch::rightSymbolBlur() const
{
    // In a preview with the cover down `mode_` is `off`, which symbolBlur() would treat like
    // frost. The stored look stands in, so a stored dark look stays sharp.
    const ScreenShade mode = isPreview() && !on_ ? stored_ : mode_;
    return symbolBlur(effectiveOn(), mode, over_, stored_) * ViewEnvironment::of(this).dockScale;
}

// The owner calls this on each of its refreshes, often with nothing new, so it must not disturb an
// animation that is under way.
void PrivacySwitch::setState(bool on, ScreenShade mode, ScreenShade stored)
{
    const bool changed = on != on_;
    on_ = on;
    mode_ = mode;
    stored_ = stored;
    const double target = effectiveOn() ? 1 : 0;
    // The knob slides only when on and off really swap in a visible switch. In the other cases,
    // such as the first state before showing, it is put in place directly.
    const bool animated = changed && isVisible() && !isPreview();
    if (animated) {
        knob_->animateTo(target, springDurationMs(0.36, 0.82), springCurve(0.36, 0.82));
        // The rest of the card (the symbols' colours) follows on the card's own spring.
        card_->animateTo(target, springDurationMs(0.34, 0.78), springCurve(0.34, 0.78));
    } else {
        // Compares the target, not the current value. A repeated call during a slide finds the
        // target already right and leaves the slide alone, where setting the value would cut it
        // short.
        if (knob_->target() != target)
            knob_->setValue(target);
        if (card_->target() != target)
            card_->setValue(target);
    }
    storedSymbol_->setName(symbolName(stored_), isVisible() && !isPreview());
    refreshTexts();
    update();
}

QString PrivacySwitch::helpText() const
{
    if (effectiveOn())
        return tr("Bring the screen back");
    return cardTooltip(stored_).value_or(QString());
}

void PrivacySwitch::refreshTexts()
{
    setToolTip(helpText());
    setAccessibleName(label(stored_));
    setAccessibleDescription(effectiveOn() ? tr("On") : tr("Off"));
}

// The track plus the glow's room on each side: 200 by 94 at scale 1.
QSize PrivacySwitch::sizeHint() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    return QSizeF((trackWidth + 2 * kPrivacySwitchRoom) * scale, (trackHeight + 2 * kPrivacySwitchRoom) * scale).toSize();
}

QRectF PrivacySwitch::trackRect() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QSizeF size(trackWidth * scale, trackHeight * scale);
    return QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

// Both mouse moves and hover moves end up here, several for one movement, so everything after the
// comparison runs only on a real change.
void PrivacySwitch::setOver(bool over)
{
    if (isPreview())
        over = false;
    if (over == over_)
        return;
    over_ = over;
    hover_->animateTo(over ? 1 : 0, 160, easeOutCurve());
    cursor_->setEnabled(!isPreview());
    // Emitted after `over_` is set, because PrivacyWidget reads isOverSwitch() while handling the
    // signal.
    emit overSwitchChanged(over);
    update();
}

void PrivacySwitch::mousePressEvent(QMouseEvent* event)
{
    const QPainterPath hit = continuousRoundedRect(trackRect(), kTrackRadius * ViewEnvironment::of(this).dockScale);
    if (event->button() != Qt::LeftButton || !hit.contains(event->position())) {
        // An ignored press goes on to the parent widget, so the corners and the room for the glow
        // behave as part of the card, not of the switch.
        event->ignore();
        return;
    }
    pressed_ = true;
    event->accept();
}

void PrivacySwitch::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release whose press began on the track counts. Leaving the track before letting go
    // cancels the click.
    if (!pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    const QPainterPath hit = continuousRoundedRect(trackRect(), kTrackRadius * ViewEnvironment::of(this).dockScale);
    // The callback may be unset, and calling an empty std::function throws.
    if (hit.contains(event->position()) && !isPreview() && onToggle_)
        onToggle_();
}

void PrivacySwitch::mouseMoveEvent(QMouseEvent* event)
{
    setOver(continuousRoundedRect(trackRect(), kTrackRadius * ViewEnvironment::of(this).dockScale).contains(event->position()));
    // Ignored so that the parent card sees the movement as well.
    event->ignore();
}

void PrivacySwitch::leaveEvent(QEvent* event)
{
    setOver(false);
    QWidget::leaveEvent(event);
}

bool PrivacySwitch::event(QEvent* event)
{
    if (event->type() == QEvent::HoverMove) {
        const auto* hover = static_cast<QHoverEvent*>(event);
        setOver(continuousRoundedRect(trackRect(), kTrackRadius * ViewEnvironment::of(this).dockScale).contains(hover->position()));
    } else if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
        cursor_->setEnabled(!isPreview());
        // The environment decides whether this is a preview, so a change can turn the switch on or
        // off without setState(). The knob then jumps without a slide.
        knob_->setValue(effectiveOn() ? 1 : 0);
        refreshTexts();
    }
    return QWidget::event(event);
}

// Returns a reference into the cache. It holds only until the next call, which may clear the cache
// or move its entries, so draw the pixmap before asking for another.
const QPixmap& PrivacySwitch::symbol(const QString& name, const QColor& color, double size, double blur, qreal ratio)
{
    // The key has to name everything that shapes the pixels, or a pixmap of the wrong colour, size
    // or sharpness would be handed out.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(name, color.name(QColor::HexArgb)).arg(size).arg(blur).arg(ratio);
    auto found = symbols_.find(key);
    if (found != symbols_.end())
        return *found;
    // While the colours animate, each frame can ask for a new colour. The cache is emptied once it
    // holds 17 entries, which keeps such frames from piling up.
    if (symbols_.size() > 16)
        symbols_.clear();
    // Space on each side for the blur to run out into: a blur of 2 adds 6 and one of 0.7 adds 3,
    // so the edges are not cut off.
    const double room = std::ceil(blur * 3);
    QImage image(QSizeF((size + 2 * room) * ratio, (size + 2 * room) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        // Drawn in device pixels, since the image has no pixel ratio yet. The ratio is set on the
        // finished pixmap only, and setting it earlier would scale the symbol twice.
        painter.drawPixmap(QPointF(room * ratio, room * ratio), symbolPixmap(name, QSizeF(size, size) * ratio, color));
    }
    if (blur > 0)
        blurAlpha(image, blur * ratio);
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(ratio);
    return *symbols_.insert(key, pixmap);
}

void PrivacySwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = ViewEnvironment::of(this).dockScale;
    const qreal ratio = devicePixelRatioF();
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const bool on = effectiveOn();
    const double knob = knob_->value();
    const double hover = hover_->value();
    const QRectF track = trackRect();
    const QPainterPath trackPath = continuousRoundedRect(track, kTrackRadius * scale);

    // The accent glow around the switch while on.
    if (knob > 0.01) {
        QColor glow = accentColor();
        // The glow grows with the knob's travel: halfway across it has an opacity of 0.175.
        glow.setAlphaF(0.35 * knob);
        painter.drawImage(QPointF(0, 0), softShape(trackPath, size(), kPrivacySwitchGlowRadius * scale, glow, ratio));
    }

    // Track.
    painter.fillPath(trackPath, palette.privacySwitchWell());
    // Inset by half the line's width, 0.75 at scale 1, so the whole stroke lies inside the track.
    painter.strokePath(continuousRoundedRectInset(track, kTrackRadius * scale, kRim * scale / 2),
                       QPen(palette.privacySwitchRim(), kRim * scale));

    // Knob, with its shadow and gloss.
    const QRectF knobRect(track.left() + (kMargin + kKnobWidth * knob) * scale, track.top() + kMargin * scale,
                          kKnobWidth * scale, kKnobHeight * scale);
    const QPainterPath knobPath = continuousRoundedRect(knobRect, kKnobRadius * scale);
    QColor shadow(0, 0, 0);
    shadow.setAlphaF(palette.isDark() ? 0.5 : 0.22);
    painter.drawImage(QPointF(0, 2 * scale),
                      softShape(knobPath, size(), 4 * scale, shadow, ratio));
    // The fill follows the state, not the animation: it changes as soon as setState() has run,
    // while the knob, the glow and the symbols are still moving.
    if (on) {
        QLinearGradient fill = accentGradient();
        fill.setStart(knobRect.center().x(), knobRect.top());
        fill.setFinalStop(knobRect.center().x(), knobRect.bottom());
        painter.fillPath(knobPath, fill);
    } else {
        QLinearGradient face = palette.privacySwitchFace();
        face.setStart(knobRect.center().x(), knobRect.top());
        face.setFinalStop(knobRect.center().x(), knobRect.bottom());
        painter.fillPath(knobPath, face);
    }
    QColor rim = on ? accentGradientTopColor() : palette.privacySwitchOff();
    if (on)
        rim.setAlphaF(0.5);
    painter.strokePath(continuousRoundedRectInset(knobRect, kKnobRadius * scale, kRim * scale / 2),
                       QPen(rim, kRim * scale));
    {
        // The clip and the adding blend mode are for the gloss alone. Without the restore the
        // symbols below would be clipped to the knob and added to it.
        painter.save();
        painter.setClipPath(knobPath);
        const double gloss = palette.isDark() ? 0.10 + 0.06 * hover : 0.35 + 0.15 * hover;
        QLinearGradient mask(knobRect.topLeft(), QPointF(knobRect.left(), knobRect.top() + knobRect.height() / 2));
        mask.setColorAt(0, QColor(255, 255, 255, int(gloss * 255)));
        mask.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.fillRect(QRectF(knobRect.topLeft(), QSizeF(knobRect.width(), knobRect.height() / 2)), mask);
        painter.restore();
    }

    // Symbols over the two halves.
    QColor dimmed;
    if (palette.isDark()) {
        dimmed = QColor(255, 255, 255);
        dimmed.setAlphaF(palette.opacity(0.55, 0.6));
    } else {
        dimmed = DockPalette::lightInkColor();
        dimmed.setAlphaF(0.5);
    }
    const double half = (track.width() - 2 * kMargin * scale) / 2;
    const double symbolSize = kPrivacySwitchSymbolSize * scale;
    const auto drawAt = [&](QPainter& target, const QString& name, const QColor& color, const QPointF& centre,
                            double blur) {
        // Used up before the lambda returns, as the reference does not outlast the next lookup.
        const QPixmap& pixmap = symbol(name, color, symbolSize, blur, ratio);
        const QSizeF drawn = pixmap.deviceIndependentSize();
        target.drawPixmap(QPointF(centre.x() - drawn.width() / 2, centre.y() - drawn.height() / 2), pixmap);
    };
    const auto centreOf = [&](int index) {
        // At scale 1 the centres are 47 and 129 from the track's left edge, the same as the knob's
        // centre when off and when on, so the knob comes to rest exactly behind a symbol.
        return QPointF(track.left() + kMargin * scale + half * (index + 0.5), track.center().y());
    };
    // The colours move between off and on with the card.
    const double cardOn = std::clamp(card_->value(), 0.0, 1.0);
    // The two symbols trade emphasis: the eye goes from full ink to dimmed as the card turns on,
    // the right one from dimmed to white. The one on the knob is thus the stronger.
    drawAt(painter, QStringLiteral("eye"), kit::mix(palette.ink(), dimmed, cardOn), centreOf(0), 0);
    const QColor right = kit::mix(dimmed, QColor(Qt::white), cardOn);
    const double blur = rightSymbolBlur();
    const QPointF rightCentre = centreOf(1);
    storedSymbol_->paint(painter,
                         QRectF(rightCentre - QPointF(symbolSize / 2, symbolSize / 2), QSizeF(symbolSize, symbolSize)),
                         [&](QPainter& target, const QString& name, const QRectF& box) {
                             // Only the centre of the box is used, because a blurred pixmap is
                             // larger than the box by its room on each side.
                             drawAt(target, name, right, box.center(), blur);
                         });
}

} // namespace pellorin
