#pragma once

#include "dock/FrameClock.h"
#include "flyout/MarqueeStrip.h"
#include "store/model/DockFont.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMetaObject>
#include <QPixmap>
#include <QPointF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace pellorin {

class CachedEnvironment;
class WindowOnScreen;

// One scrolling cycle: rest for `pause` seconds from `start`, then slide left by `travel`
// over `passDuration` seconds, and again.
struct MarqueeRun {
    double travel = 0;
    double pause = 0;
    double passDuration = 0;
    double start = 0;

    double cycle() const { return passDuration + pause; }
    bool operator==(const MarqueeRun&) const = default;
};

// Whether a text `textWidth` wide scrolls in `available`: more than half a point too wide.
bool marqueeOverflows(double textWidth, double available);
// The run of a text `textWidth` wide with `gap` between copies, moving `speed` per second
// (all already scaled); no pass (the text rests) when the speed is not above 0.
MarqueeRun marqueeRun(double textWidth, double gap, double speed, double pause, double start);
// The strip's horizontal offset at `time`: 0 while resting (and always when there is no
// pass), then linearly down to -travel at the end of the cycle.
double marqueeOffset(const MarqueeRun& run, double time);
// The fade in force: `edgeFade` when given; else opaque up to the last `fadeLength` of
// `available` and then transparent at the trailing edge; else none.
std::vector<MarqueeFadeStop> marqueeFadeStops(const std::optional<std::vector<MarqueeFadeStop>>& edgeFade,
                                              double fadeLength, double available);
// A number in decimal with at least one fraction digit: 6 gives "6.0", 6.375 "6.375".
QString marqueeNumberText(double value);

// The font of `face` at `size` logical pixels, made once per face and size and kept for the
// life of the process under "<raw face>@<size>" ("plexMono@6.0"). Main thread only.
QFont cachedDockFont(DockFont face, double size);
QString dockFontCacheKey(DockFont face, double size);

// Rendered marquee labels by what changes their pixels. Holds at most 25: a miss that finds
// more than 24 entries empties it before storing. Main thread only.
namespace MarqueeImageCache {
struct Rendered {
    QPixmap image;
    QSizeF size; // logical pixels
};
// "<text>|<raw face>|<font size>|<colour>|<opacity>|<display scale>".
QString key(const QString& text, DockFont face, double fontSize, const QColor& color, double opacity,
            double displayScale);
const Rendered* find(const QString& key);
const Rendered& store(const QString& key, Rendered rendered);
int count();
void clear();
} // namespace MarqueeImageCache

// A one-line label for a narrow card. A text that fits is placed by the rest alignment. A
// wider one scrolls in an endless cycle: it rests at its start for the pause, slides left by
// its width plus the gap while a second copy follows at that distance, and starts again. A
// fade at the trailing edge (or the caller's stops) softens the cut.
//
// Lengths are card points, multiplied by the environment's dock scale; the face is the
// environment's dock font. The text stands still at its start in a widget preview, and
// while the environment's marqueeRunning is false (unless alwaysRuns); with `now` given the
// caller's clock drives the offset instead. Clicks go through to the card beneath.
//
// Scrolling costs what moving a cached picture costs: the text is rendered once (the image
// cache), and the label repaints only when the strip has moved by a whole device pixel, its
// next repaint timed on the FrameClock for the moment it reaches that pixel (a text moving ten
// pixels a second repaints ten times a second, and not at all while it rests). A repaint that
// comes a little early, to share a wake-up, draws the pixel it was timed for. It does not
// repaint at all while it is hidden or its window stands wholly off the screens (the dock
// hidden in its edge). A card can paint it in a layer of its own (setRepaint, setBeforePaint,
// paintLabel).
class MarqueeText : public QWidget {
    Q_OBJECT

public:
    struct Values {
        QString text;
        double width = 0;
        double height = 0;
        double size = 0;
        double gap = 0;
        double speed = 0;
        double pause = 0;
        double trailingFade = 0;
        std::optional<QColor> color; // the look's ink when absent
        double opacity = 1;
        Qt::Alignment restAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        std::optional<std::vector<MarqueeFadeStop>> edgeFade;
        std::optional<double> now; // seconds, on the caller's clock
        bool alwaysRuns = false;

        bool operator==(const Values&) const = default;
    };

    explicit MarqueeText(Values values, QWidget* parent = nullptr);
    ~MarqueeText() override;

    // A change of text or width restarts the cycle at rest; nothing else does.
    void setValues(Values values);
    const Values& values() const { return values_; }

    // The clock of scrolling, in seconds; a steady process clock unless replaced.
    void setClock(std::function<double()> clock);
    // Calls `repaint` instead of repainting the label when the strip has moved (a label that a
    // layer of its card paints at frames of its own).
    void setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }
    // Called from the label's paint, right before it draws, with its painter and the region
    // repainted (a layer that keeps what lies below the label).
    void setBeforePaint(std::function<void(QPainter&, const QRegion&)> hook) { beforePaint_ = std::move(hook); }
    // Paints the label as it stands now, in its own coordinates.
    void paintLabel(QPainter& painter);

    double textWidth() const;
    bool overflows() const;
    // Whether the text scrolls by itself now (overflowing, own clock, running, no preview).
    bool isScrolling() const;
    // Whether a repaint is scheduled: scrolling, shown, and its window on a screen.
    bool isTicking() const;
    // How long until the next look is due, in milliseconds; -1 while not ticking.
    int nextFrameMs() const;
    MarqueeRun run() const;
    // The strip's offset as it would be painted now.
    double offset() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool runs() const;
    void restart();
    void updateTicking();
    // Repaints if the strip moved by a device pixel, and times the next look. `served`: called
    // by its frame, which may come a little before the moment it was aimed at.
    void tick(bool served);
    // The moment the strip is drawn at: the clock's time, or while still ahead of it, the moment
    // the last step served early was aimed at (it never goes back).
    double shownTime() const;
    // The strip's offset in whole device pixels at pixel ratio `ratio`.
    qint64 devicePixelOffset(double ratio) const;
    // The label's picture at pixel ratio `scale`.
    const MarqueeImageCache::Rendered& rendered(double scale) const;
    // Paints `copies` of the label (logical positions in the frame) into a clear layer of the
    // frame's size, fades the layer by `stops` and draws it.
    void paintLayered(QPainter& target, const QRectF& frame, const QSize& layerSize, double scale,
                      const std::vector<MarqueeFadeStop>& stops,
                      std::initializer_list<std::pair<QPointF, const QPixmap*>> copies);

    Values values_;
    std::function<double()> clock_;
    double startTime_ = 0;
    bool lastRuns_ = true;
    double paintedOffset_ = 0;
    // The pixel ratio it was last painted at; 0 before its first paint.
    double paintedRatio_ = 0;
    qint64 paintedPixels_ = 0;
    // The moment (on its clock) the next look is aimed at, and how much earlier it may come.
    double aimedAt_ = 0;
    double earlyBy_ = 0;
    // The moment the last look served drew, which paints until then draw too.
    double shownAt_ = 0;
    FrameClock::Frame frame_;
    std::function<void()> repaint_;
    std::function<void(QPainter&, const QRegion&)> beforePaint_;
    WindowOnScreen* onScreen_ = nullptr;
    // Whether its window stood on a screen when last told (WindowOnScreen::changed).
    bool onScreenNow_ = true;
    CachedEnvironment* environment_ = nullptr;
    // The frame's picture, kept between frames.
    QImage layer_;
    // A scrolling strip's frames, composed without the layer.
    MarqueeStrip strip_;
    // The last text measured and its width.
    struct Measured {
        QString text;
        DockFont face;
        double size;
        double width;
    };
    mutable std::optional<Measured> measured_;
    // What the last picture drawn was made of, and the picture.
    struct Drawn {
        QString text;
        DockFont face;
        double fontSize;
        QColor color;
        double opacity;
        double scale;
        bool operator==(const Drawn&) const = default;
    };
    mutable std::optional<std::pair<Drawn, MarqueeImageCache::Rendered>> lastDrawn_;
};

} // namespace pellorin
