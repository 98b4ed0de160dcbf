#include "features/focus/FocusTimerPill.h"

#include "dock/AnimatedValue.h"
#include "dock/CachedEnvironment.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "dock/WindowOnScreen.h"
#include "flyout/MarqueeText.h"
#include "flyout/RollingText.h"
#include "flyout/VectorPath.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kDigitsSize = 35;
constexpr double kPausedSize = 26;
constexpr double kNoTimerSize = 20;
constexpr double kNoTimerOpacity = 0.5;
constexpr double kColonWidth = 3.89648;
constexpr double kColonHeight = 17.124;
// How far a changing digit travels, as a share of the figure size.
constexpr double kFocusTimerPillDigitTravel = 0.5;

constexpr char kColonData[] =
    "M1.94824 0C3.02425 0 3.89648 0.87223 3.89648 1.94824C3.89648 3.02425 3.02425 3.89648 1.94824 3.89648"
    "C0.87223 3.89648 0 3.02425 0 1.94824C0 0.87223 0.87223 0 1.94824 0Z"
    "M1.94824 13.22756C3.02425 13.22756 3.89648 14.09979 3.89648 15.1758C3.89648 16.25181 3.02425 17.12404 "
    "1.94824 17.12404C0.87223 17.12404 0 16.25181 0 15.1758C0 14.09979 0.87223 13.22756 1.94824 13.22756Z";

// The baseline that centres a line of `font` on `centreY`.
double centredBaseline(const QFont& font, double centreY)
{
    const QFontMetricsF metrics(font);
    return centreY - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
}

void drawCentred(QPainter& painter, const QRectF& window, const QFont& font, const QString& text, double dy)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, window.width());
    const double x = window.center().x() - metrics.horizontalAdvance(shown) / 2;
    painter.setFont(font);
    painter.drawText(QPointF(x, centredBaseline(font, window.center().y()) + dy), shown);
}

} // namespace

const QPainterPath& colonGlyphPath()
{
    static const QPainterPath colon = SVGPath::path(QString::fromLatin1(kColonData));
    return colon;
}

FocusTimerPill::FocusTimerPill(QWidget* parent)
    : QWidget(parent)
    , environment_(new CachedEnvironment(this))
    , minutes_(new RollingText(this, 0.42, 0.82))
    , seconds_(new RollingText(this, 0.42, 0.82))
    , paused_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The figures move on by whole device pixels of their travel.
    const auto step = [this] {
        // At the ratio it last painted at (asking the widget finds its screen).
        const double ratio = paintedRatio_ > 0 ? paintedRatio_ : devicePixelRatioF();
        const double travel = kFocusTimerPillDigitTravel * kDigitsSize * environment_->values().dockScale * ratio;
        return travel > 1 ? 1 / travel : 0.0;
    };
    minutes_->setRepaintStep(step);
    seconds_->setRepaintStep(step);
    // A roll each second: stepped on the FrameClock as it moves a device pixel, not at 60 Hz.
    minutes_->setPaced(true);
    seconds_->setPaced(true);
    minutes_->setRepaint([this] { repaintWindow(true); });
    seconds_->setRepaint([this] { repaintWindow(true); });
    paused_->setRepaint([this] { repaintWindow(false); });
    minutes_->setText(values_.minutes, false);
    seconds_->setText(values_.seconds, false);
    setAccessibleName(accessibilityText());
}

void FocusTimerPill::setValues(const Values& values)
{
    if (values == values_)
        return;
    // No rolling figures where nobody sees them: the dock hidden in its edge or off the screens.
    const bool animates = isVisible() && !environment_->values().widgetPreview && WindowOnScreen::isOnScreen(this);
    const bool pausedChanged = values.paused != values_.paused;
    // Without a timer before and after, the window says "No timer" whatever the figures are:
    // they change without a roll and without a repaint.
    const bool shown = values.hasTimer || values_.hasTimer;
    const bool onlyFigures = !pausedChanged && values.hasTimer == values_.hasTimer;
    // Where the figures stood, if they stood still.
    const std::optional<std::pair<DigitsKey, Digits>> before = isMoving() ? std::nullopt : digits_;
    values_ = values;
    wholeSinceChange_ = false;
    rolling_.reset();
    {
        // A roll that starts from rest first shows the figures as they stand: its first step
        // repaints once they have moved.
        const QScopedValueRollback<bool> quiet(quiet_, !isMoving());
        minutes_->setText(values_.minutes, animates && shown);
        seconds_->setText(values_.seconds, animates && shown);
    }
    rollsInPlace_ = onlyFigures && values_.hasTimer && before && rollsInPlace(*before);
    if (pausedChanged) {
        if (animates)
            paused_->animateTo(values_.paused ? 1 : 0, springDurationMs(0.45, 0.85), springCurve(0.45, 0.85));
        else
            paused_->setValue(values_.paused ? 1 : 0);
    }
    setAccessibleName(accessibilityText());
    // A roll that has just started repaints at its steps.
    if (shown && !(onlyFigures && isMoving()))
        repaintWindow();
}

QString FocusTimerPill::accessibilityText() const
{
    if (!values_.hasTimer)
        return tr("This task has no timer");
    if (values_.paused)
        return tr("Paused");
    return tr("%1 minutes %2 seconds left").arg(values_.minutes, values_.seconds);
}

double FocusTimerPill::pausedProgress() const
{
    return paused_->value();
}

bool FocusTimerPill::isMoving() const
{
    return minutes_->isMoving() || seconds_->isMoving() || paused_->isRunning();
}

bool FocusTimerPill::rollsInPlace(const std::pair<DigitsKey, Digits>& before) const
{
    // The figures stay where they stood, in the same window, scale and face.
    const DigitsKey& was = before.first;
    const Digits& now = digitsIn(was.window, was.scale);
    const DigitsKey& is = digits_->first;
    if (is.face != was.face || now.minutes != before.second.minutes || now.seconds != before.second.seconds
        || now.minutesEnd != before.second.minutesEnd)
        return false;
    const double ratio = paintedRatio_ > 0 ? paintedRatio_ : devicePixelRatioF();
    return minutes_->rollsInPlace(now.font, ratio) && seconds_->rollsInPlace(now.font, ratio);
}

void FocusTimerPill::repaintWindow(bool figures)
{
    if (quiet_)
        return;
    const QRect area = changedArea(figures);
    if (area == rect())
        wholeSinceChange_ = true;
    if (repaint_)
        repaint_(area);
    else
        update(area);
}

QRect FocusTimerPill::changedArea(bool figures) const
{
    if (!figures || !values_.hasTimer || paused_->isRunning() || paused_->value() != 0)
        return rect();
    // A roll that does not roll in place draws the figures at rest anew at its first step, and
    // whole at its end.
    const bool moving = minutes_->isMoving() || seconds_->isMoving();
    if (!rollsInPlace_ && (!wholeSinceChange_ || !moving))
        return rect();
    const QRectF window(rect());
    const Digits& digits = digitsIn(window, environment_->values().dockScale);
    if (rolling_ && rolling_->first == digits_->first)
        return rolling_->second.isEmpty() ? rect() : rolling_->second;
    // The same characters roll all through a roll (and at its end, where they come to rest).
    if (!moving)
        return rect();
    {
        const QRectF rolling =
            minutes_->rollingArea(digits.minutes, digits.font) | seconds_->rollingArea(digits.seconds, digits.font);
        rolling_.emplace(digits_->first, rolling.toAlignedRect() & rect());
    }
    return rolling_->second.isEmpty() ? rect() : rolling_->second;
}

QSize FocusTimerPill::sizeHint() const
{
    const double scale = environment_->values().dockScale;
    return {wholePixels(windowWidth * scale), wholePixels(windowHeight * scale)};
}

const FocusTimerPill::Digits& FocusTimerPill::digitsIn(const QRectF& window, double scale) const
{
    DigitsKey key{window, scale, environment_->values().dockFont, values_.minutes, values_.seconds};
    if (digits_ && digits_->first == key)
        return digits_->second;
    Digits digits;
    digits.font = cachedDockFont(key.face, kDigitsSize * scale);
    const double baseline = centredBaseline(digits.font, window.center().y());
    digits.minutes = QPointF(window.left(), baseline);
    // The figures' widths as their rolling texts measure them, from their characters.
    digits.seconds = QPointF(window.right() - seconds_->width(values_.seconds, digits.font), baseline);
    digits.minutesEnd = window.left() + minutes_->width(values_.minutes, digits.font);
    return digits_.emplace(std::move(key), std::move(digits)).second;
}

void FocusTimerPill::paintDigits(QPainter& painter, const QRectF& window, double scale, const QRect& exposed)
{
    const Digits& digits = digitsIn(window, scale);
    const double travel = kFocusTimerPillDigitTravel * kDigitsSize * scale;
    const QColor ink = DockPalette(environment_->values().dockTheme).ink();

    minutes_->paint(painter, digits.minutes, digits.font, ink, travel);
    seconds_->paint(painter, digits.seconds, digits.font, ink, travel);

    const QSizeF colon(kColonWidth * scale, kColonHeight * scale);
    const QPointF colonOrigin((digits.minutesEnd + digits.seconds.x() - colon.width()) / 2,
                              window.center().y() - colon.height() / 2);
    // The colon's smoothing reaches a pixel past its box.
    if (!exposed.isEmpty() && !exposed.intersects(QRectF(colonOrigin, colon).toAlignedRect().adjusted(-1, -1, 1, 1)))
        return;
    painter.save();
    painter.translate(colonOrigin);
    painter.scale(scale, scale);
    painter.fillPath(colonGlyphPath(), DockPalette(environment_->values().dockTheme).colonGlyph());
    painter.restore();
}

void FocusTimerPill::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (beforePaint_)
        beforePaint_(painter, event->region());
    paintWindow(painter, event->rect());
}

void FocusTimerPill::paintWindow(QPainter& painter, const QRect& exposed)
{
    paintedRatio_ = painter.device() ? painter.device()->devicePixelRatioF() : devicePixelRatioF();
    const double scale = environment_->values().dockScale;
    const QRectF window(rect());
    const QColor ink = DockPalette(environment_->values().dockTheme).ink();
    const DockFont face = environment_->values().dockFont;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(exposed.isEmpty() ? rect() : exposed & rect());
    painter.setPen(ink);

    if (!values_.hasTimer) {
        painter.setOpacity(kNoTimerOpacity);
        drawCentred(painter, window, cachedDockFont(face, kNoTimerSize * scale), tr("No timer"), 0);
        painter.restore();
        return;
    }

    const double paused = paused_->value();
    const double shift = windowHeight * scale;
    const double digitsOpacity = std::clamp(1 - paused, 0.0, 1.0);
    if (digitsOpacity > 0) {
        painter.save();
        painter.setOpacity(digitsOpacity);
        painter.translate(0, -shift * paused);
        paintDigits(painter, window, scale, exposed);
        painter.restore();
    }
    const double wordOpacity = std::clamp(paused, 0.0, 1.0);
    if (wordOpacity > 0) {
        painter.setOpacity(wordOpacity);
        drawCentred(painter, window, cachedDockFont(face, kPausedSize * scale), tr("Paused"), shift * (1 - paused));
    }
    painter.restore();
}

} // namespace pellorin
