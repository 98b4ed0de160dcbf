#include "features/hydration/HydrationCallout.h"

#include "dock/AnimationClock.h"
#include "dock/DockPalette.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "dock/WindowFrames.h"
#include "features/hydration/CalloutBubble.h"
#include "features/hydration/KeptShadow.h"
#include "flyout/FlyoutKit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellorin {

namespace {

// Card points.
constexpr double kHydrationCalloutSpacing = 14;
constexpr double kBeaconWidth = 24;
constexpr double kBeaconHeight = 46;
constexpr double kDisc = 40;
constexpr double kMarkSize = 40;
constexpr double kWordsSize = 35;
constexpr double kTail = 40.71;
constexpr double kTailSide = 40.71 + 26;
constexpr double kFarSide = 34;
constexpr double kStroke = 1.94331;
// Points, not scaled with the dock.
constexpr double kHydrationCalloutShadowRadius = 18;
constexpr double kHydrationCalloutShadowOffset = 8;

// The disc grows out of the mark and fades over 1.4 s, again and again; the
// mark breathes over half of that each way.
constexpr double kBeaconPeriod = 1.4;
// The disc's and the mark's largest sizes, times their resting size.
constexpr double kDiscLargest = 1.9;
constexpr double kMarkLargest = 1.1;
// The beacon is drawn in 28 steps of its period (one every 50 ms), each a picture
// made once and kept: a frame draws a picture, no shape (the raster engine hands
// a shape of many spans to its threads). Twenty frames a second carry the disc's
// swell (at most two and a half device pixels of its width a step at dock scale
// 0.8, where the ease-out grows it fastest) and fade. They come on the frame
// clock's beat of a step, where the urgent card's pulse steps too (one wake-up
// for both), and may come a little early or late to share a wake-up with the
// water or the store's tick.
constexpr int kBeaconSteps = static_cast<int>(kBeaconPeriod * 1000 / HydrationCallout::kBeaconStepMs + 0.5);
constexpr int kFrameGiveMs = 12;

} // namespace

HydrationCallout::HydrationCallout(DockEdge edge, QWidget* parent)
    : QWidget(parent)
    , edge_(edge)
    , frame_([this] {
        // A frame draws the step of the moment it was aimed at, however early or late it comes:
        // the step at the animation clock's time then.
        shownAt_ = aimedAt_;
        shownStep_ = beaconStep(AnimationClock::nowShiftedBy(aimedAt_ - FrameClock::now()));
        askFrame();
        ++beaconFrames_;
        if (!putBeacon())
            update(beaconArea());
    })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(tr("Time to drink water"));
    // The bubble's shadow, in points whatever the dock's scale: the host's margin
    // gives it room. It is kept while the bubble's size and look stay, so that a
    // frame of the beacon repaints the beacon alone.
    shadow_ = new KeptShadow([this](QPainter& painter, const QRectF& frame) { paintBubble(painter, frame); },
        QColor(0, 0, 0, 102), 2 * kHydrationCalloutShadowRadius, QPointF(0, kHydrationCalloutShadowOffset), this);
    setGraphicsEffect(shadow_);
    // The bubble is what the panel shows without a compositor, never the box
    // around it.
    new PanelOutline(
        this, [this] { return CalloutBubble(ViewEnvironment::of(this).dockScale, edge_).path(QRectF(rect())); },
        PanelOutline::Follow::geometry);
}

QString HydrationCallout::text() const
{
    return tr("Drink water");
}

QFont HydrationCallout::wordsFont() const
{
    return kit::systemFont(kWordsSize * ViewEnvironment::of(this).dockScale);
}

const HydrationCallout::Words& HydrationCallout::words() const
{
    const QFont font = wordsFont();
    const QString words = text();
    if (words_.layout && words_.font == font && words_.text == words)
        return words_;
    const QFontMetricsF metrics(font);
    words_.font = font;
    words_.text = words;
    words_.advance = metrics.horizontalAdvance(words);
    words_.ascent = metrics.ascent();
    words_.descent = metrics.descent();
    words_.layout = std::make_unique<QTextLayout>(words, font, this);
    // Its glyphs are kept past the layout too: without, each draw shapes the words again.
    words_.layout->setCacheEnabled(true);
    words_.layout->beginLayout();
    QTextLine line = words_.layout->createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    words_.layout->endLayout();
    return words_;
}

QFont HydrationCallout::markFont() const
{
    return kit::systemFont(kMarkSize * ViewEnvironment::of(this).dockScale, QFont::Black);
}

QMarginsF HydrationCallout::padding() const
{
    switch (edge_) {
    case DockEdge::left:
        return {kTailSide, 0, kFarSide, 0}; // left, top, right, bottom
    case DockEdge::right:
        return {kFarSide, 0, kTailSide, 0};
    case DockEdge::top:
        return {kFarSide, kTail, kFarSide, 0};
    case DockEdge::bottom:
        return {kFarSide, 0, kFarSide, kTail};
    }
    return {};
}

QSizeF HydrationCallout::contentSize() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    return {(kBeaconWidth + kHydrationCalloutSpacing) * scale + words().advance, kBeaconHeight * scale};
}

QSize HydrationCallout::sizeHint() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const QMarginsF pad = padding();
    const bool across = edge_ == DockEdge::top || edge_ == DockEdge::bottom;
    const double width = contentSize().width() + (pad.left() + pad.right()) * scale;
    const double height = (across ? acrossHeight : sideHeight) * scale;
    return {wholePixels(width), wholePixels(height)};
}

void HydrationCallout::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!ViewEnvironment::of(this).widgetPreview)
        askFrame();
}

void HydrationCallout::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    frame_.stop();
}

bool HydrationCallout::event(QEvent* event)
{
    // A new look or scale: the bubble and its shadow are drawn again.
    if (shadow_ && event->type() == ViewEnvironment::ChangeEvent::eventType())
        shadow_->refresh();
    return QWidget::event(event);
}

QRectF HydrationCallout::beaconRect() const
{
    // The content, centred in the padded box.
    const double scale = ViewEnvironment::of(this).dockScale;
    const QRectF frame = QRectF(rect());
    const QMarginsF pad = padding();
    const QRectF box
        = frame.adjusted(pad.left() * scale, pad.top() * scale, -pad.right() * scale, -pad.bottom() * scale);
    const QSizeF content = contentSize();
    const QPointF origin(box.center().x() - content.width() / 2, box.center().y() - content.height() / 2);
    return {origin.x(), origin.y(), kBeaconWidth * scale, kBeaconHeight * scale};
}

QPointF HydrationCallout::wordsOrigin() const
{
    const QRectF beacon = beaconRect();
    const Words& laid = words();
    return {beacon.right() + kHydrationCalloutSpacing * ViewEnvironment::of(this).dockScale,
            beacon.center().y() - (laid.ascent + laid.descent) / 2 + laid.ascent};
}

QRect HydrationCallout::beaconArea() const
{
    // Asked at every frame of the beacon and every paint: kept while the size,
    // scale and fonts stay (measuring the words lays their text out).
    const double scale = ViewEnvironment::of(this).dockScale;
    const QFont words = wordsFont();
    const QFont markFace = markFont();
    if (beaconAreaKey_.size == size() && beaconAreaKey_.scale == scale && beaconAreaKey_.words == words
        && beaconAreaKey_.mark == markFace)
        return beaconArea_;
    // The disc at its largest, and the mark's box at its largest; two pixels to
    // spare for the smoothing of their edges.
    const QFontMetricsF mark(markFace);
    const double half
        = std::max({kDisc * scale * kDiscLargest / 2, kMarkLargest * mark.horizontalAdvance(QStringLiteral("!")) / 2,
              kMarkLargest * (mark.ascent() + mark.descent()) / 2})
        + 2;
    const QPointF centre = beaconRect().center();
    beaconAreaKey_ = {size(), scale, words, markFace};
    beaconArea_ = QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half).toAlignedRect() & rect();
    return beaconArea_;
}

void HydrationCallout::paintBubble(QPainter& painter, const QRectF& frame) const
{
    // Where no blur of the desktop is to be had, the tint alone stands for the
    // material; the stroke shows inside the edge.
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QPainterPath outline = CalloutBubble(scale, edge_).path(frame);
    painter.save();
    painter.setClipPath(outline);
    painter.fillPath(outline, palette.calloutTint());
    painter.strokePath(outline, QPen(palette.panelStroke(), 2 * kStroke * scale));
    painter.restore();
}

const QImage& HydrationCallout::bubbleImage(double ratio)
{
    const BubbleKey key{
        size(), ViewEnvironment::of(this).dockScale, ratio, static_cast<int>(ViewEnvironment::of(this).dockTheme)};
    if (bubble_.isNull() || !(key == bubbleKey_)) {
        bubbleKey_ = key;
        bubble_ = QImage(std::max(1, static_cast<int>(std::ceil(width() * ratio))),
            std::max(1, static_cast<int>(std::ceil(height() * ratio))), QImage::Format_ARGB32_Premultiplied);
        bubble_.setDevicePixelRatio(ratio);
        bubble_.fill(Qt::transparent);
        QPainter painter(&bubble_);
        painter.setRenderHint(QPainter::Antialiasing);
        paintBubble(painter, QRectF(rect()));
    }
    return bubble_;
}

void HydrationCallout::askFrame()
{
    // At the next step's start on the frame clock (a step served up to its give
    // early draws that step).
    aimedAt_ = frame_.startOnBeat(kBeaconStepMs, kFrameGiveMs, kFrameGiveMs);
}

int HydrationCallout::beaconStep(qint64 milliseconds)
{
    // The nearest step: frames a beat apart show steps one apart, whatever the phase of the
    // frame clock's beat against the animation clock's.
    const qint64 step = (milliseconds + kBeaconStepMs / 2) / kBeaconStepMs;
    return static_cast<int>(((step % kBeaconSteps) + kBeaconSteps) % kBeaconSteps);
}

int HydrationCallout::beaconSteps()
{
    return kBeaconSteps;
}

double HydrationCallout::discScale(int step)
{
    return 0.6 + (kDiscLargest - 0.6) * easeOutCurve().valueForProgress(double(step) / kBeaconSteps);
}

double HydrationCallout::discOpacity(int step)
{
    return 0.45 * 0.9 * (1 - easeOutCurve().valueForProgress(double(step) / kBeaconSteps));
}

double HydrationCallout::markScale(int step)
{
    // In over the first half of the period, out over the second.
    const double breath = 2.0 * step / kBeaconSteps;
    return 0.94 + (kMarkLargest - 0.94) * easeInOutCurve().valueForProgress(breath <= 1 ? breath : 2 - breath);
}

const QImage& HydrationCallout::beaconImage(int step, double ratio)
{
    const QRect area = beaconArea();
    const BubbleKey key{area.size(), ViewEnvironment::of(this).dockScale, ratio, 0};
    if (!(key == beaconKey_)) {
        beaconKey_ = key;
        beacon_.clear();
        beacon_.resize(kBeaconSteps);
    }
    QImage& image = beacon_[static_cast<std::size_t>(step)];
    if (!image.isNull())
        return image;
    image = QImage(std::max(1, static_cast<int>(std::ceil(area.width() * ratio))),
        std::max(1, static_cast<int>(std::ceil(area.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(-QPointF(area.topLeft()));
    const double scale = ViewEnvironment::of(this).dockScale;
    const QRectF beacon = beaconRect();
    const QColor red(255, 69, 58);
    // The disc grows and fades over the period; the mark breathes in and out over
    // it.
    const double disc = kDisc * scale * discScale(step);
    QColor discColor = red;
    discColor.setAlphaF(static_cast<float>(discOpacity(step)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor);
    painter.drawEllipse(beacon.center(), disc / 2, disc / 2);

    painter.translate(beacon.center());
    painter.scale(markScale(step), markScale(step));
    const QFont mark = markFont();
    const QFontMetricsF markMetrics(mark);
    painter.setFont(mark);
    painter.setPen(red);
    const QString bang = QStringLiteral("!");
    painter.drawText(QPointF(-markMetrics.horizontalAdvance(bang) / 2,
                         -(markMetrics.ascent() + markMetrics.descent()) / 2 + markMetrics.ascent()),
        bang);
    return image;
}

int HydrationCallout::shownStep() const
{
    // Still in a preview: the disc at its resting size, the mark at rest.
    if (ViewEnvironment::of(this).widgetPreview)
        return 0;
    // While its frames run, the step the last one drew: a repaint of the window between them
    // shows what the frames show.
    if (shownStep_ >= 0)
        return shownStep_;
    return beaconStep(AnimationClock::now());
}

std::pair<int, bool> HydrationCallout::belowLook() const
{
    return {static_cast<int>(ViewEnvironment::of(this).dockTheme), false};
}

void HydrationCallout::paintBeacon(QPainter& painter, const QRect& exposed)
{
    const QRect area = beaconArea();
    if (exposed.intersects(area))
        painter.drawImage(area.topLeft(), beaconImage(shownStep(), devicePixelRatioF()));

    // The words, where the repaint reaches them, from their kept layout (laying
    // them out again at each frame of the beacon was a good part of its cost).
    const Words& laid = words();
    const QPointF origin = wordsOrigin();
    const QRectF wordsBox(origin.x(), origin.y() - laid.ascent, laid.advance, laid.ascent + laid.descent);
    if (laid.layout->lineCount() > 0 && exposed.intersects(wordsBox.toAlignedRect().adjusted(-2, -2, 2, 2))) {
        const QTextLine line = laid.layout->lineAt(0);
        painter.setPen(DockPalette(ViewEnvironment::of(this).dockTheme).ink());
        laid.layout->draw(&painter, QPointF(origin.x(), origin.y() - line.ascent()));
    }
}

bool HydrationCallout::putBeacon()
{
    if (!below_.hasPicture() || !isVisible())
        return false;
    QWidget* top = window();
    // Repaints asked for before the frame go first, the window's own way: the
    // pixels below then stand as the window shows them.
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    const QRect area = beaconArea();
    if (!below_.hasPicture() || !(WindowPartPixels::keyOf(*this, area, belowLook()) == below_.key()))
        return false;
    // Nothing over the square and no effect on the way but the callout's own
    // shadow (in the pixels below): else the window paints it.
    const bool clear = WindowFrames::nothingStops(
        *this, area, [](const QWidget& over, const QRegion& at) { return !at.intersects(over.geometry()); });
    if (!clear)
        return false;
    for (const QObject* child : children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow()
            && static_cast<const QWidget*>(child)->isVisible())
            return false;
    QImage* pixels = below_.framePixels(*top);
    if (!pixels)
        return false;
    const QRect at = area.translated(mapTo(top, QPoint()));
    // Painted as the window's repaint of the square paints it: the pixels below,
    // then the beacon and the words, held to the square by the engine's clip.
    const QRegion region(below_.key().pixels);
    QPaintEngine* engine = pixels->paintEngine();
    if (!engine)
        return false;
    engine->setSystemClip(region);
    {
        QPainter painter(pixels);
        painter.translate(at.topLeft() - area.topLeft());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(area.topLeft(), below_.picture());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintBeacon(painter, area);
    }
    engine->setSystemClip(QRegion());
    if (below_.send(*top, *pixels, region, QRegion(at)))
        ++beaconFramesPut_;
    return true;
}

void HydrationCallout::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The bubble, from its picture.
    painter.drawImage(QPointF(0, 0), bubbleImage(devicePixelRatioF()));

    // What lies below the beacon's square, for its frames.
    const QRect area = beaconArea();
    if (!ViewEnvironment::of(this).widgetPreview)
        below_.keep(painter, *this, area, event->region() & area, WindowPartPixels::keyOf(*this, area, belowLook()));
    paintBeacon(painter, event->rect());
}

} // namespace pellorin
