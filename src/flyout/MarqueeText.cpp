#include "flyout/MarqueeText.h"

#include "dock/CachedEnvironment.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "dock/WindowOnScreen.h"
#include "store/coding/EnumCoding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEvent>
#include <QPainter>

#include <array>
#include <charconv>
#include <cmath>

namespace pellorin {

namespace {

constexpr int kImageCacheLimit = 24;
// Repaints come no closer together than this (60 a second) however fast the strip moves.
constexpr double kShortestFrame = 1.0 / 60;

QString rawFace(DockFont face)
{
    return QString::fromLatin1(rawValue(face).data(), static_cast<qsizetype>(rawValue(face).size()));
}

double steadySeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

QHash<QString, MarqueeImageCache::Rendered>& images()
{
    static QHash<QString, MarqueeImageCache::Rendered> cache;
    return cache;
}

} // namespace

bool marqueeOverflows(double textWidth, double available)
{
    return textWidth > available + 0.5;
}

MarqueeRun marqueeRun(double textWidth, double gap, double speed, double pause, double start)
{
    MarqueeRun run;
    run.travel = textWidth + gap;
    run.passDuration = speed > 0 ? run.travel / speed : 0;
    run.pause = pause;
    run.start = start;
    return run;
}

double marqueeOffset(const MarqueeRun& run, double time)
{
    if (!(run.passDuration > 0) || !(run.cycle() > 0))
        return 0;
    const double elapsed = std::max(0.0, time - run.start);
    const double phase = std::fmod(elapsed, run.cycle());
    if (!(phase > run.pause))
        return 0;
    return -run.travel * (phase - run.pause) / run.passDuration;
}

std::vector<MarqueeFadeStop> marqueeFadeStops(const std::optional<std::vector<MarqueeFadeStop>>& edgeFade,
                                              double fadeLength, double available)
{
    if (edgeFade)
        return *edgeFade;
    const double fade = std::min(fadeLength, available);
    if (fade > 0 && available > 0)
        return {{1, (available - fade) / available}, {0, 1}};
    return {};
}

QString marqueeNumberText(double value)
{
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString dockFontCacheKey(DockFont face, double size)
{
    return rawFace(face) + QLatin1Char('@') + marqueeNumberText(size);
}

QFont cachedDockFont(DockFont face, double size)
{
    // Asked at every frame of a moving figure: found by face and size, not by their key's text
    // (the same faces and sizes as the key tells apart).
    static QHash<std::pair<int, double>, QFont> fonts;
    const std::pair<int, double> key(static_cast<int>(face), size == 0 ? 0.0 : size);
    if (const auto found = fonts.constFind(key); found != fonts.constEnd())
        return *found;
    return *fonts.insert(key, dockFontFace(face, size));
}

namespace MarqueeImageCache {

QString key(const QString& text, DockFont face, double fontSize, const QColor& color, double opacity,
            double displayScale)
{
    return QStringList{text, rawFace(face), marqueeNumberText(fontSize), color.name(QColor::HexArgb),
                       marqueeNumberText(opacity), marqueeNumberText(displayScale)}
        .join(QLatin1Char('|'));
}

const Rendered* find(const QString& key)
{
    const auto found = images().constFind(key);
    return found == images().constEnd() ? nullptr : &*found;
}

const Rendered& store(const QString& key, Rendered rendered)
{
    if (images().size() > kImageCacheLimit)
        images().clear();
    return *images().insert(key, std::move(rendered));
}

int count()
{
    return static_cast<int>(images().size());
}

void clear()
{
    images().clear();
}

} // namespace MarqueeImageCache

MarqueeText::MarqueeText(Values values, QWidget* parent)
    : QWidget(parent), values_(std::move(values)), clock_(steadySeconds), frame_([this] { tick(true); })
{
    environment_ = new CachedEnvironment(this);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The window moving onto or off the screens (the dock sliding out of or into its edge).
    onScreen_ = new WindowOnScreen(this);
    connect(onScreen_, &WindowOnScreen::changed, this, &MarqueeText::updateTicking);
    startTime_ = clock_();
    lastRuns_ = runs();
}

MarqueeText::~MarqueeText() = default;

void MarqueeText::setValues(Values values)
{
    if (values == values_)
        return;
    const bool restarts = values.text != values_.text || values.width != values_.width;
    values_ = std::move(values);
    if (restarts)
        restart();
    updateGeometry();
    updateTicking();
    update();
}

void MarqueeText::setClock(std::function<double()> clock)
{
    clock_ = std::move(clock);
    restart();
}

double MarqueeText::textWidth() const
{
    if (values_.text.isEmpty())
        return 0;
    // Asked several times a frame while scrolling: measured once per text, face and size.
    const DockFont face = environment_->values().dockFont;
    const double fontSize = values_.size * environment_->values().dockScale;
    if (!measured_ || measured_->text != values_.text || measured_->face != face || measured_->size != fontSize) {
        const double width = QFontMetricsF(cachedDockFont(face, fontSize)).horizontalAdvance(values_.text);
        measured_ = Measured{values_.text, face, fontSize, width};
    }
    return measured_->width;
}

bool MarqueeText::overflows() const
{
    return marqueeOverflows(textWidth(), values_.width * environment_->values().dockScale);
}

bool MarqueeText::runs() const
{
    return values_.alwaysRuns || environment_->values().marqueeRunning;
}

bool MarqueeText::isScrolling() const
{
    return overflows() && !values_.now && !environment_->values().widgetPreview && runs();
}

MarqueeRun MarqueeText::run() const
{
    const double k = environment_->values().dockScale;
    return marqueeRun(textWidth(), values_.gap * k, values_.speed * k, values_.pause, values_.now ? 0 : startTime_);
}

double MarqueeText::offset() const
{
    if (!overflows())
        return 0;
    if (values_.now)
        return marqueeOffset(run(), *values_.now);
    return isScrolling() ? marqueeOffset(run(), shownTime()) : 0;
}

double MarqueeText::shownTime() const
{
    return std::max(clock_(), shownAt_);
}

QSize MarqueeText::sizeHint() const
{
    const double k = environment_->values().dockScale;
    return {wholePixels(values_.width * k), wholePixels(values_.height * k)};
}

void MarqueeText::restart()
{
    startTime_ = clock_();
    shownAt_ = startTime_;
    // The next repaint is timed for the new cycle.
    if (frame_.isActive()) {
        frame_.stop();
        tick(false);
    }
}

bool MarqueeText::isTicking() const
{
    return frame_.isActive();
}

int MarqueeText::nextFrameMs() const
{
    return frame_.isActive() ? static_cast<int>(std::max<qint64>(0, frame_.dueMs() - FrameClock::now())) : -1;
}

qint64 MarqueeText::devicePixelOffset(double ratio) const
{
    return static_cast<qint64>(std::llround(offset() * ratio));
}

void MarqueeText::updateTicking()
{
    onScreenNow_ = onScreen_->onScreen();
    const bool wanted = isVisible() && isScrolling() && onScreenNow_;
    if (!wanted) {
        frame_.stop();
        return;
    }
    if (!frame_.isActive())
        tick(false);
}

void MarqueeText::tick(bool served)
{
    if (!isVisible() || !isScrolling() || !onScreenNow_) {
        frame_.stop();
        return;
    }
    // The pixel ratio the label was last painted at (asking the widget finds its screen), which
    // a paint at another ratio brings up to date.
    const double ratio = paintedRatio_ > 0 ? paintedRatio_ : devicePixelRatioF();
    // Scrolling on its own clock: the offset is the run's at the clock's time, read once. A
    // look served within its early window draws the pixel it was aimed at, not the one the
    // strip stands on yet (the frame clock counts whole milliseconds: one more may have been
    // let early).
    const MarqueeRun strip = run();
    const double real = clock_();
    if (served && aimedAt_ - real <= earlyBy_ + 0.001)
        shownAt_ = std::max(shownAt_, aimedAt_);
    const double now = std::max(real, shownAt_);
    if (std::llround(marqueeOffset(strip, now) * ratio) != paintedPixels_) {
        if (repaint_)
            repaint_();
        else
            update();
    }
    // The next moment the strip stands on another device pixel: the end of the rest and half a
    // pixel's travel into the pass (the offset is rounded to whole pixels), or the moment its
    // travel reaches the next half pixel, or the end of the cycle.
    const double cycle = strip.cycle();
    const double pixelsPerSecond = strip.passDuration > 0 ? strip.travel / strip.passDuration * ratio : 0;
    if (!(cycle > 0) || !(pixelsPerSecond > 0)) {
        frame_.stop();
        return;
    }
    const double phase = std::fmod(std::max(0.0, now - strip.start), cycle);
    double wait = 0;
    if (phase < strip.pause) {
        wait = strip.pause - phase + 0.5 / pixelsPerSecond;
    } else {
        const double travelled = (phase - strip.pause) * pixelsPerSecond;
        wait = (std::floor(travelled + 0.5) + 0.5 - travelled) / pixelsPerSecond;
    }
    wait = std::min(wait, cycle - phase);
    // It may come a quarter of a pixel's time late (at most 10 ms) or early, so that it shares
    // a wake-up with other frames due about then; its next one is timed from where the strip
    // then stands. Timed from the clock's time, though the strip may stand a little ahead.
    const int slack = static_cast<int>(std::min(10.0, 250 / pixelsPerSecond));
    const int early = static_cast<int>(250 / pixelsPerSecond);
    const int dueInMs = static_cast<int>(std::ceil((now - real + std::max(wait, kShortestFrame)) * 1000));
    aimedAt_ = real + dueInMs / 1000.0;
    earlyBy_ = early / 1000.0;
    frame_.start(dueInMs, slack, early);
}

bool MarqueeText::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        lastRuns_ = runs();
        updateTicking();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        updateTicking();
        break;
    default:
        if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
            // Running again starts the cycle afresh at rest; stopping keeps nothing.
            const bool nowRuns = runs();
            if (nowRuns && !lastRuns_)
                restart();
            lastRuns_ = nowRuns;
            updateTicking();
        }
        break;
    }
    return QWidget::event(event);
}

const MarqueeImageCache::Rendered& MarqueeText::rendered(double scale) const
{
    const DockFont face = environment_->values().dockFont;
    const double fontSize = values_.size * environment_->values().dockScale;
    const QColor color = values_.color.value_or(DockPalette(environment_->values().dockTheme).ink());
    // A frame of a scrolling label draws the picture the last one drew: kept here without a
    // look-up (or a key written) in the shared cache.
    const Drawn drawn{values_.text, face, fontSize, color, values_.opacity, scale};
    if (lastDrawn_ && lastDrawn_->first == drawn)
        return lastDrawn_->second;
    const QString key = MarqueeImageCache::key(values_.text, face, fontSize, color, values_.opacity, scale);
    if (const MarqueeImageCache::Rendered* found = MarqueeImageCache::find(key)) {
        lastDrawn_.emplace(drawn, *found);
        return lastDrawn_->second;
    }

    const QFont font = cachedDockFont(face, fontSize);
    const QFontMetricsF metrics(font);
    const QSizeF size(std::ceil(metrics.horizontalAdvance(values_.text)), std::ceil(metrics.height()));
    QPixmap image(std::max(1, wholePixels(size.width() * scale)),
                  std::max(1, wholePixels(size.height() * scale)));
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setOpacity(std::clamp(values_.opacity, 0.0, 1.0));
        painter.setPen(color);
        painter.drawText(QPointF(0, metrics.ascent()), values_.text);
    }
    const MarqueeImageCache::Rendered& stored =
        MarqueeImageCache::store(key, {image, QSizeF(image.width() / scale, image.height() / scale)});
    lastDrawn_.emplace(drawn, stored);
    return lastDrawn_->second;
}

void MarqueeText::paintLabel(QPainter& target)
{
    if (values_.text.isEmpty())
        return;
    const double available = values_.width * environment_->values().dockScale;
    const QRectF frame(0, 0, available, values_.height * environment_->values().dockScale);
    // The ratio of what it paints into: the window's pixels in a frame of a layer, without
    // asking the widget for its screen.
    const double scale = target.device() ? target.device()->devicePixelRatioF() : devicePixelRatioF();
    paintedRatio_ = scale;
    const MarqueeImageCache::Rendered& label = rendered(scale);
    const QSize layerSize(std::max(1, wholePixels(frame.width() * scale)), std::max(1, wholePixels(frame.height() * scale)));
    // The caller's stops as given, without a copy at each frame.
    std::vector<MarqueeFadeStop> trailingStops;
    if (!values_.edgeFade)
        trailingStops = marqueeFadeStops(std::nullopt, values_.trailingFade * environment_->values().dockScale, available);
    const std::vector<MarqueeFadeStop>& stops = values_.edgeFade ? *values_.edgeFade : trailingStops;

    if (!overflows()) {
        paintedOffset_ = 0;
        paintedPixels_ = 0;
        const Qt::Alignment align = values_.restAlignment;
        double x = 0;
        if (align & Qt::AlignRight)
            x = frame.width() - label.size.width();
        else if (align & Qt::AlignHCenter)
            x = (frame.width() - label.size.width()) / 2;
        double y = (frame.height() - label.size.height()) / 2;
        if (align & Qt::AlignTop)
            y = 0;
        else if (align & Qt::AlignBottom)
            y = frame.height() - label.size.height();
        paintLayered(target, frame, layerSize, scale, stops, {{QPointF(x, y), &label.image}});
        return;
    }

    const MarqueeRun strip = run();
    paintedPixels_ = devicePixelOffset(scale);
    // Whole device pixels, so that a repaint is due only when the strip moved by one.
    paintedOffset_ = static_cast<double>(paintedPixels_) / scale;
    const double y = std::round((frame.height() - label.size.height()) / 2);
    const QPointF first(paintedOffset_, y);
    const QPointF second(paintedOffset_ + strip.travel, y);
    strip_.setLabel(label.image);
    strip_.setFade(layerSize, scale, frame, stops);
    if (strip_.paint(target, first, second))
        return;
    paintLayered(target, frame, layerSize, scale, stops, {{first, &label.image}, {second, &label.image}});
}

void MarqueeText::paintLayered(QPainter& target, const QRectF& frame, const QSize& layerSize, double scale,
                               const std::vector<MarqueeFadeStop>& stops,
                               std::initializer_list<std::pair<QPointF, const QPixmap*>> copies)
{
    // The copies into a layer the size of the frame, then faded, then drawn.
    if (layer_.size() != layerSize || layer_.devicePixelRatio() != scale) {
        layer_ = QImage(layerSize, QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(scale);
    }
    layer_.fill(Qt::transparent);
    {
        QPainter painter(&layer_);
        for (const auto& [at, image] : copies)
            painter.drawPixmap(at, *image);
        if (!stops.empty()) {
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.fillRect(frame, marqueeFadeGradient(frame, stops));
        }
    }
    target.drawImage(QPointF(0, 0), layer_);
}

void MarqueeText::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (beforePaint_)
        beforePaint_(painter, event->region());
    paintLabel(painter);
}

} // namespace pellorin
