#pragma once

#include "dock/FrameClock.h"
#include "dock/WindowPartPixels.h"
#include "features/hydration/HydrationReadings.h"
#include "store/model/DockEdge.h"

#include <QFont>
#include <QImage>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace pellorin {

// The bubble beside the hydration card while a drink is due: a pulsing red
// beacon with an exclamation mark and the words "Drink water", its tail
// pointing at the dock. It takes no clicks. Lengths are card points times the
// dock scale; the look comes from the view environment (the host sets it). The
// beacon runs while the callout is on screen and not a preview, twenty frames a
// second on the FrameClock's beat; a frame repaints the beacon's square alone, from
// pictures kept while the size and look stay: the bubble's, the shadow's
// (KeptShadow) and the beacon's at each of its steps. Where it can, a frame is
// painted over the window's pixels below the square, kept from the last repaint
// that reached it, and put into the window itself (WindowPartPixels) without a
// repaint of the window; otherwise the square is repainted.
class KeptShadow;

class HydrationCallout final : public QWidget {
    Q_OBJECT

public:
    static constexpr double sideHeight = 116.599;
    static constexpr double acrossHeight = 157.309;
    // The beacon steps on the frame clock's beat of this many milliseconds: the urgent card's
    // pulse's.
    static constexpr int kBeaconStepMs = HydrationReadings::kPulseStepMs;

    explicit HydrationCallout(DockEdge edge, QWidget* parent = nullptr);

    DockEdge edge() const { return edge_; }
    QString text() const;
    QSize sizeHint() const override;
    bool isAnimating() const { return frame_.isActive(); }
    // What a frame of the beacon repaints: the square its disc and mark may
    // paint.
    QRect beaconArea() const;
    // How many frames of the beacon have come, and of those the ones put into the
    // window itself.
    int beaconFrames() const { return beaconFrames_; }
    int beaconFramesPut() const { return beaconFramesPut_; }
    // The frame clock's moment the last frame was aimed at: it drew the step of that moment.
    qint64 beaconAimedAt() const { return shownAt_; }
    // The beacon's step at `milliseconds` of the animation clock (AnimationClock): the nearest
    // of its period's steps, one every kBeaconStepMs, the period starting at its whole
    // multiples.
    static int beaconStep(qint64 milliseconds);
    // How many steps a period has.
    static int beaconSteps();
    KeptShadow* shadow() const { return shadow_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Padding in card points: top, leading, bottom, trailing.
    QMarginsF padding() const;
    QSizeF contentSize() const;
    QFont wordsFont() const;
    // The words laid out in their font, kept while the font and the text stay: a
    // frame of the beacon draws them where its square reaches them.
    struct Words {
        QFont font;
        QString text;
        double advance = 0;
        double ascent = 0;
        double descent = 0;
        std::unique_ptr<QTextLayout> layout;
    };
    const Words& words() const;
    QFont markFont() const;
    // The beacon's box and the words' origin on their baseline.
    QRectF beaconRect() const;
    QPointF wordsOrigin() const;
    // The bubble's fill and stroke, as the shadow and the kept picture draw them.
    void paintBubble(QPainter& painter, const QRectF& frame) const;
    // The bubble's picture for the current size, scale, look and pixel ratio.
    const QImage& bubbleImage(double ratio);
    // At the step: the disc's scale (0.6 growing to 1.9 on an ease-out) and opacity (0.45 of
    // 0.9 fading to 0 on the same curve), and the mark's scale (0.94 to 1.1 on an ease-in-out
    // and back over the period).
    static double discScale(int step);
    static double discOpacity(int step);
    static double markScale(int step);
    // Asks for the frame at the next step's start.
    void askFrame();
    const QImage& beaconImage(int step, double ratio);
    // The step the beacon shows now.
    int shownStep() const;
    // Paints the beacon and the words where `exposed` reaches, over the bubble.
    void paintBeacon(QPainter& painter, const QRect& exposed);
    // The look the pixels below the beacon were painted in.
    std::pair<int, bool> belowLook() const;
    // Paints a frame of the beacon over the kept pixels below it and puts it into
    // the window; whether it did (false: the square is to be repainted).
    bool putBeacon();

    DockEdge edge_;
    FrameClock::Frame frame_;
    int beaconFrames_ = 0;
    int beaconFramesPut_ = 0;
    // The window's pixels below the beacon's square.
    WindowPartPixels below_;
    // The start of the step the frame asked for was aimed at (frame clock time).
    qint64 aimedAt_ = 0;
    // The moment the last frame was aimed at, and the step it drew (-1 before the first).
    qint64 shownAt_ = 0;
    int shownStep_ = -1;
    KeptShadow* shadow_ = nullptr;
    QImage bubble_;
    // What the bubble's picture was made for.
    struct BubbleKey {
        QSize size;
        double scale = 0;
        double ratio = 0;
        int theme = -1;
        bool operator==(const BubbleKey&) const = default;
    };
    BubbleKey bubbleKey_;
    std::vector<QImage> beacon_;
    BubbleKey beaconKey_;
    // The beacon's square, for the size, scale and fonts it was found for.
    struct BeaconAreaKey {
        QSize size;
        double scale = 0;
        QFont words;
        QFont mark;
    };
    mutable BeaconAreaKey beaconAreaKey_;
    mutable QRect beaconArea_;
    mutable Words words_;
};

} // namespace pellorin
