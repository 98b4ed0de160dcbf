#include "features/hydration/HydrationCallout.h"

#include "dock/DockPalette.h"
#include "dock/PanelOutline.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/hydration/CalloutBubble.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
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

// The disc grows out of the mark and fades over 1.4 s, again and again; the mark breathes
// over 0.7 s each way.
constexpr double kBeaconPeriod = 1.4;
constexpr double kBreathPeriod = 0.7;
// Every frame repaints the bubble through its shadow's blur: twelve a second carry the beacon's
// slow swell and fade, and may come 20 ms early or late to share a wake-up with the card's pulse,
// the water or the store's tick.
constexpr int kFrameMs = 1000 / 12;
constexpr int kFrameGiveMs = 20;

double easeOut(double u)
{
    return 1 - (1 - u) * (1 - u);
}

double easeInOut(double u)
{
    return u < 0.5 ? 2 * u * u : 1 - std::pow(-2 * u + 2, 2) / 2;
}

} // namespace

HydrationCallout::HydrationCallout(DockEdge edge, QWidget* parent)
    : QWidget(parent)
    , edge_(edge)
    , frame_([this] {
        frame_.start(kFrameMs, kFrameGiveMs, kFrameGiveMs);
        update();
    })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAccessibleName(tr("Time to drink water"));
    clock_.start();
    // The callout as one layer with its shadow, in points whatever the dock's scale: the
    // host's margin gives it room.
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 102));
    shadow->setBlurRadius(2 * kHydrationCalloutShadowRadius);
    shadow->setOffset(0, kHydrationCalloutShadowOffset);
    setGraphicsEffect(shadow);
    // The bubble is what the panel shows without a compositor, never the box around it.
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
    const double words = QFontMetricsF(wordsFont()).horizontalAdvance(text());
    return {(kBeaconWidth + kHydrationCalloutSpacing) * scale + words, kBeaconHeight * scale};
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
        frame_.start(kFrameMs, kFrameGiveMs, kFrameGiveMs);
}

void HydrationCallout::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    frame_.stop();
}

void HydrationCallout::paintEvent(QPaintEvent*)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QRectF frame = QRectF(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The bubble: where no blur of the desktop is to be had, the tint alone stands for the
    // material; the stroke shows inside the edge.
    const QPainterPath outline = CalloutBubble(scale, edge_).path(frame);
    painter.save();
    painter.setClipPath(outline);
    painter.fillPath(outline, palette.calloutTint());
    painter.strokePath(outline, QPen(palette.panelStroke(), 2 * kStroke * scale));
    painter.restore();

    // The content, centred in the padded box.
    const QMarginsF pad = padding();
    const QRectF box = frame.adjusted(pad.left() * scale, pad.top() * scale, -pad.right() * scale,
                                      -pad.bottom() * scale);
    const QSizeF content = contentSize();
    const QPointF origin(box.center().x() - content.width() / 2, box.center().y() - content.height() / 2);
    const QRectF beacon(origin.x(), origin.y(), kBeaconWidth * scale, kBeaconHeight * scale);
    const QColor red(255, 69, 58);

    // Still in a preview: the disc at its resting size, the mark at rest.
    const bool running = !ViewEnvironment::of(this).widgetPreview;
    const double seconds = running ? clock_.elapsed() / 1000.0 : 0;
    const double grow = easeOut(std::fmod(seconds, kBeaconPeriod) / kBeaconPeriod);
    const double discScale = 0.6 + (1.9 - 0.6) * grow;
    const double discOpacity = 0.45 * (0.9 * (1 - grow));
    const double breath = std::fmod(seconds, 2 * kBreathPeriod) / kBreathPeriod;
    const double markScale = 0.94 + (1.1 - 0.94) * easeInOut(breath <= 1 ? breath : 2 - breath);

    const double disc = kDisc * scale * discScale;
    QColor discColor = red;
    discColor.setAlphaF(static_cast<float>(discOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(discColor);
    painter.drawEllipse(beacon.center(), disc / 2, disc / 2);

    painter.save();
    painter.translate(beacon.center());
    painter.scale(markScale, markScale);
    const QFont mark = markFont();
    const QFontMetricsF markMetrics(mark);
    painter.setFont(mark);
    painter.setPen(red);
    const QString bang = QStringLiteral("!");
    painter.drawText(QPointF(-markMetrics.horizontalAdvance(bang) / 2,
                             -(markMetrics.ascent() + markMetrics.descent()) / 2 + markMetrics.ascent()),
                     bang);
    painter.restore();

    const QFont words = wordsFont();
    const QFontMetricsF metrics(words);
    painter.setFont(words);
    painter.setPen(palette.ink());
    painter.drawText(QPointF(beacon.right() + kHydrationCalloutSpacing * scale,
                             beacon.center().y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent()),
                     text());
}

} // namespace pellorin
