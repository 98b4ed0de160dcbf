/*
 * Paints a bubble with a tail, a title and a rolling time, and moves it in and out beside the dock
 * edge. setShown() drives two progress values, one for the bubble and one for its content, and
 * each paint works out place, scale, opacity and blur from them. A value of 0 is hidden and 1 is
 * at rest, and the spring may pass 1 for a moment, which is why opacities are clamped while
 * movement is not. The shadow is kept between paints; the bubble is drawn anew each time.
 */
#include "features/focus/TaskCallout.h"

#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/DockPalette.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/focus/CalloutShape.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Card points.
constexpr double kStrokeWidth = 1.94331;
// These two insets swap sides with the tail: the larger one keeps the text clear of the tail, the
// smaller one is for the far side.
constexpr double kTailSideInset = 65.9;
constexpr double kFarSideInset = 34;
constexpr double kTextSize = 35;
constexpr double kMinimumGap = 20;
constexpr double kContentTravel = 18;
// How far a changing digit travels, as a share of the text size.
constexpr double kTaskCalloutDigitTravel = 0.5;

// Points, not scaled with the dock.
constexpr double kHiddenScale = 0.88;
constexpr double kHiddenOffset = 14;
constexpr double kHiddenBlur = 4;
constexpr double kShadowOpacity = 0.4;
constexpr double kShadowRadius = 18;
constexpr double kShadowOffset = 8;
// Room kept around the bubble's picture for its blur to spread into, in points.
constexpr double kBlurRoom = 8;

constexpr double kShowResponse = 0.44;
constexpr double kShowDamping = 0.8;
// The content starts 50 ms after the bubble on the way in and is gone in half the bubble's time on
// the way out, so the text does not outlast its background.
constexpr int kContentDelayMs = 50;
constexpr int kContentHideMs = 100;
constexpr int kBubbleHideMs = 200;

// A soft copy of `image`, as if blurred by `radius` pixels: shrunk and enlarged again.
QImage softened(const QImage& image, double radius)
{
    // A larger radius means a smaller copy: radius 4 gives a factor of 3, so 300 pixels shrink to
    // 100 and are stretched back. The sizes are held to at least 1, because scaling to an empty
    // size would give a null image.
    const double factor = 1 + radius / 2;
    const QSize small(std::max(1, static_cast<int>(image.width() / factor)),
                      std::max(1, static_cast<int>(image.height() / factor)));
    QImage result = image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Keeps the copy at the same size in points as the original when it is drawn.
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

} // namespace

TaskCallout::TaskCallout(DockEdge edge, QWidget* parent)
    : QWidget(parent)
    , edge_(edge)
    , bubble_(new AnimatedValue(this, 0))
    , content_(new AnimatedValue(this, 0))
    , rollingTime_(new RollingText(this, 0.42, 0.82))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // Takes a function, not a finished path, so the outline can be worked out from the progress at
    // the time it is asked for.
    new PanelOutline(this, [this] { return paintedOutline(); });
}

QTransform TaskCallout::groupTransform(double shown) const
{
    // At 0 the bubble is at 0.88 of its size and 14 points toward the tail side; at 0.5 it is at
    // 0.94 and 7 points. If the spring reaches 1.05, hidden is -0.05, giving a scale of 1.006 and
    // a shift of 0.7 points the other way.
    const double hidden = 1 - shown;
    const QRectF frame = frameRect();
    const bool right = tailOnRight();
    const QPointF anchor(right ? frame.right() : frame.left(), frame.center().y());
    const double groupScale = 1 - (1 - kHiddenScale) * hidden;
    QTransform transform;
    transform.translate((right ? 1 : -1) * kHiddenOffset * hidden, 0);
    // Qt applies the last call to a point first: the frame's tail-side edge moves to the origin,
    // the scale is applied, and the edge moves back. The bubble therefore grows out of that edge.
    transform.translate(anchor.x(), anchor.y());
    transform.scale(groupScale, groupScale);
    transform.translate(-anchor.x(), -anchor.y());
    return transform;
}

QPainterPath TaskCallout::paintedOutline() const
{
    const double shown = bubble_->value();
    if (shown <= 0)
        return {};
    // Uses the same transform and shape as the painting, so the outline stays on the drawn bubble
    // through the whole movement.
    return groupTransform(shown).map(CalloutShape(ViewEnvironment::of(this).dockScale, tailOnRight()).path(frameRect()));
}

bool TaskCallout::tailOnRight() const
{
    return edge_ == DockEdge::right;
}

void TaskCallout::setTexts(const QString& title, const QString& time)
{
    if (title == title_ && time == time_)
        return;
    title_ = title;
    time_ = time;
    // The time rolls only when someone can see it change; a widget that is not visible, or a
    // preview, takes the new text without the roll.
    rollingTime_->setText(time_, isVisible() && !ViewEnvironment::of(this).widgetPreview);
    update();
}

void TaskCallout::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    // Without a visible widget there is nothing to animate, so both values jump straight to their
    // end.
    if (!isVisible() || ViewEnvironment::of(this).widgetPreview) {
        bubble_->setValue(shown_ ? 1 : 0);
        content_->setValue(shown_ ? 1 : 0);
        return;
    }
    if (shown_) {
        const QEasingCurve spring = springCurve(kShowResponse, kShowDamping);
        const int duration = springDurationMs(kShowResponse, kShowDamping);
        bubble_->animateTo(1, duration, spring);
        content_->animateTo(1, duration, spring, kContentDelayMs);
    } else {
        bubble_->animateTo(0, kBubbleHideMs, easeOutCurve());
        content_->animateTo(0, kContentHideMs, easeOutCurve());
    }
}

double TaskCallout::bubbleProgress() const
{
    return bubble_->value();
}

double TaskCallout::contentProgress() const
{
    return content_->value();
}

// Centres the frame in whatever size the widget has. sizeHint() covers the frame alone, so room
// for the shadow and for the movement has to come from a larger widget.
QRectF TaskCallout::frameRect() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QSizeF size(frameWidth * scale, frameHeight * scale);
    const QPointF centre = QRectF(rect()).center();
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

QSize TaskCallout::sizeHint() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    return {wholePixels(frameWidth * scale), wholePixels(frameHeight * scale)};
}

const QImage& TaskCallout::shadowImage(const QRectF& frame)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const qreal dpr = devicePixelRatioF();
    // A shadow's radius is the spread of its blur (the standard deviation).
    const double sigma = kShadowRadius;
    // Three standard deviations take in nearly all of a Gaussian blur. With 18 that is 54 points
    // on each side, and less would cut the shadow off at a visible edge. paintEvent() uses the
    // same figure to place the image.
    const double reach = 3 * sigma;
    // Whatever changes the picture has to be in this key, or an old shadow would be reused. The
    // frame's height is left out because it follows from the scale.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(scale).arg(dpr).arg(frame.width()).arg(tailOnRight());
    if (key == shadowKey_)
        return shadow_;
    const QSizeF size = frame.size() + QSizeF(2 * reach, 2 * reach);
    QImage image(QSize(wholePixels(size.width() * dpr), wholePixels(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before blurAlpha() works on the image's pixels.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(CalloutShape(scale, tailOnRight()).path(QRectF(QPointF(reach, reach), frame.size())), Qt::black);
    }
    // The blur works in pixels, so the spread is multiplied by the pixel ratio: 18 points become
    // 36 pixels at a ratio of 2.
    blurAlpha(image, sigma * dpr);
    shadow_ = image;
    shadowKey_ = key;
    return shadow_;
}

void TaskCallout::paintBubble(QPainter& painter, const QRectF& frame, double contentShown)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QPainterPath outline = CalloutShape(scale, tailOnRight()).path(frame);

    // Where no blur of the desktop is to be had, the tint alone stands for the material.
    painter.fillPath(outline, palette.calloutTint());
    QPen stroke(palette.panelStroke(), kStrokeWidth * scale, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.strokePath(outline, stroke);

    const double opacity = std::clamp(contentShown, 0.0, 1.0);
    if (opacity <= 0)
        return;
    const double leading = (tailOnRight() ? kFarSideInset : kTailSideInset) * scale;
    const double trailing = (tailOnRight() ? kTailSideInset : kFarSideInset) * scale;
    const double toward = tailOnRight() ? 1 : -1;
    // The content slides in from the tail side: at half progress it is still 9 points off, times
    // the scale. The unclamped progress is used, so a spring past 1 carries it slightly beyond its
    // place.
    const QRectF content = frame.adjusted(leading, 0, -trailing, 0)
                               .translated(toward * kContentTravel * scale * (1 - contentShown), 0);

    const QFont font = kit::systemFont(kTextSize * scale);
    const QFontMetricsF metrics(font);
    // Centres the line of text by its height and then steps down to the baseline: with the centre
    // at 50, an ascent of 28 and a descent of 8, it is 50 - 18 + 28 = 60.
    const double baseline = content.center().y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent();
    const double timeWidth = metrics.horizontalAdvance(time_);
    // The time keeps its full width and the title gets what is left after the gap, shortened with
    // an ellipsis. It is held at 0 when a long time leaves no room.
    const double titleRoom = std::max(0.0, content.width() - kMinimumGap * scale - timeWidth);

    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setFont(font);
    painter.setPen(palette.ink());
    painter.drawText(QPointF(content.left(), baseline), metrics.elidedText(title_, Qt::ElideRight, titleRoom));
    rollingTime_->paint(painter, QPointF(content.right() - timeWidth, baseline), font, palette.ink(),
                        kTaskCalloutDigitTravel * kTextSize * scale);
    painter.restore();
}

void TaskCallout::paintEvent(QPaintEvent*)
{
    const double shown = bubble_->value();
    const double opacity = std::clamp(shown, 0.0, 1.0);
    if (opacity <= 0)
        return;
    const double hidden = 1 - shown;
    const QRectF frame = frameRect();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Combined with the painter's present transform instead of replacing it, so shadow and bubble
    // move and scale together.
    painter.setTransform(groupTransform(shown), true);
    painter.setOpacity(opacity);

    const double shadowOpacity = std::clamp(kShadowOpacity * shown, 0.0, 1.0);
    if (shadowOpacity > 0) {
        const double reach = 3 * kShadowRadius;
        painter.save();
        // Progress counts twice here, once in each factor, so the shadow lags behind the bubble:
        // at half progress it is 0.5 * 0.2 = 0.1, against 0.4 at rest.
        painter.setOpacity(opacity * shadowOpacity);
        painter.drawImage(frame.topLeft() + QPointF(-reach, kShadowOffset - reach), shadowImage(frame));
        painter.restore();
    }

    // The bubble is laid down as one picture, so that it fades and blurs as a whole.
    const qreal dpr = devicePixelRatioF();
    const QSizeF size = frame.size() + QSizeF(2 * kBlurRoom, 2 * kBlurRoom);
    QImage group(QSize(wholePixels(size.width() * dpr), wholePixels(size.height() * dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    group.setDevicePixelRatio(dpr);
    group.fill(Qt::transparent);
    {
        // This painter too must end before the image is softened and drawn.
        QPainter layer(&group);
        layer.setRenderHint(QPainter::Antialiasing);
        layer.setRenderHint(QPainter::TextAntialiasing);
        paintBubble(layer, QRectF(QPointF(kBlurRoom, kBlurRoom), frame.size()), content_->value());
    }
    // Past 1 the hidden share is negative and is held at 0. At a pixel ratio of 1 the blur is 2
    // pixels at half progress, and below a quarter pixel it is skipped, which keeps the resting
    // text sharp.
    const double blur = kHiddenBlur * std::max(0.0, hidden) * dpr;
    if (blur > 0.25)
        group = softened(group, blur);
    painter.drawImage(frame.topLeft() - QPointF(kBlurRoom, kBlurRoom), group);
}

} // namespace pellorin
