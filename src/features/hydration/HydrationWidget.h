#pragma once

#include "dock/DockCardView.h"
#include "features/hydration/AlertRingGlow.h"
#include "features/hydration/LiquidView.h"
#include "dock/CardPartLayer.h"
#include "dock/FrameClock.h"
#include "features/hydration/GlassPace.h"
#include "features/hydration/model/LiquidMotion.h"
#include "store/model/DockFont.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace pellorin {

class AppStore;
class DrinkButton;
class RollingText;
class WindowOnScreen;

// The hydration card: the countdown to the next drink over a glass of water that empties over
// the reminder's interval. In the last 15 % and while due, the countdown turns red and pulses,
// a red ring glows round the card and the water warms. Over the water a "Drink" button shows;
// its click logs a drink (the card's own click does not run) and the water rises with a fill
// animation. A click elsewhere, or a right click, runs `onOpen`.
//
// Its timers only repaint: the glass on the FrameClock, at rest about as often as its waves move
// most of a device pixel (GlassPace: 4 to 24 frames a second; none while the glass is empty and
// still) and at 60 Hz during a fill; while urgent the pulse of the countdown and ring, every
// 50 ms (HydrationReadings::kPulseStepMs, the schedule's shortest interval), on the frame clock's
// beat of that step; all stop while the card is hidden, a preview, or its window stands off the
// screens. The countdown's figures roll on the FrameClock too, a step at each device pixel of
// their travel: a step that finds the water's frame due is a frame of the glass
// as well (one wake and one paint for both), any other repaints the countdown's row alone, the
// water there as last shown; the glass's own frames may come early enough to ride the wake-ups
// of other views' frames. The glass and the countdown's row are a layer of their own
// (CardPartLayer), over a picture of what lies below them: at rest a frame repaints the glass, and
// the countdown's row too when its figures moved (a tick, a step of their roll), and nothing
// else; while anything else is drawn over them (the alert ring, the button, a swollen card) the
// card repaints those rectangles itself. While urgent the alert ring is part of that layer too,
// laid over the card's surface with its overlay (paintOverSurface), its glow on the card's
// corners too: a frame of the pulse repaints the ring's band and the countdown over the picture
// of the slab, and a frame of the water draws the ring as the last pulse left it. The glow
// round the card, outside it, is AlertRingGlow's, which each frame of the pulse puts at the
// breath's new opacity. The water's colour follows
// the urgency in small steps, the whole glass repainted at each. Every time `t` is read from the
// store's clock.
class HydrationWidget final : public DockCardView {
    Q_OBJECT

public:
    HydrationWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent = nullptr);
    ~HydrationWidget() override;

    DrinkButton* drinkButton() const { return button_; }
    bool isWaterHovered() const { return waterHovered_; }
    const std::optional<LiquidMotion>& motion() const { return motion_; }
    // Whether the glass's frames run, when the next is due and the latest it may come after the
    // last (milliseconds), and how many have come.
    bool isGlassRunning() const { return glassFrame_.isActive(); }
    const GlassPace& glassPace() const { return glassPace_; }
    int glassFrames() const { return glassFrames_; }
    // How many steps of the countdown's roll repainted its row without the water.
    int countdownSteps() const { return countdownSteps_; }
    // Whether the countdown and ring pulse on their own frames, and how many have come.
    bool isPulsing() const { return pulseFrame_.isActive(); }
    int pulseFrames() const { return pulseFrames_; }
    // The glass's own layer.
    CardPartLayer& waterLayer() const { return *layer_; }
    // The alert ring's glow round the card, outside it.
    AlertRingGlow& ringGlow() const { return *glow_; }

    // The card's derived values at its current time.
    double time() const;
    double level() const;
    double urgency() const;
    QString countdownText() const;
    // The liquid view's inputs at `t`.
    LiquidView liquid(double t) const;
    // How fast those inputs change at rest, per second: the waves' phase, and the level draining
    // over the interval with the energy its urgency gives.
    LiquidView restingRates() const;

    // The water section and the glass in the widget's coordinates.
    QRectF waterRect() const;
    QRectF glassRect() const;
    // The countdown's row, and what a rolling figure in it may paint.
    QRectF countdownRect() const;
    QRect countdownArea() const;
    // The whole pixels of the glass.
    QRect glassArea() const;
    // The pixels of the card the alert ring and its glow paint: a frame round the card's edge.
    QRegion ringArea() const;
    QRegion overSurfaceArea() const override;
    // The whole pixels of the glass a frame of it repaints now: the rows its waves' surfaces
    // pass through now and passed through where it was last painted.
    QRect waterFrameArea() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    void paintOverSurface(QPainter& painter, const QRect& exposed) const override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool isPreview() const;
    void refresh();
    void startFill();
    void setWaterHovered(bool hovered);
    void updateTimers();
    // A frame of the glass, and a step of the countdown's roll.
    void frame();
    // A frame of the pulse: the ring and the countdown breathe.
    void pulse();
    void askPulseFrame();
    // Stops the pulse's frames; the next paint of the whole card takes the pulse afresh.
    void stopPulse();
    // Shows the ring's glow round the card as the ring stands, while it shows; hides it else.
    void followGlow();
    // Whether the water can move now: not while the glass stands empty and no fill runs.
    bool waterMoves() const;
    // Paints the alert ring at `urgent` and `pulse` over the card `card`.
    // With `area` (card coordinates) only as much of its glow as reaches into it is drawn.
    void paintRing(QPainter& painter, const QRectF& card, double urgent, double pulse,
                   const QRect& area = QRect()) const;
    // Asks for the glass's next frame after the one painted of `water` (with framedWaves_).
    void askNextFrame(const LiquidView& water);
    // Asks the clock for the glass's next frame at `pace`, after this moment.
    void askGlassFrame(const GlassPace& pace);
    // The device pixel ratio the glass's frames paint at.
    double frameRatio() const;
    void layOut();
    // What the layer repaints at the glass's frames: the countdown's row and the glass.
    QRect movingArea() const;
    // The countdown's figures moved: repainted with the water's frame when it is due, else in
    // their row alone, while the frames run.
    void repaintCountdown();
    // Whether the water's next frame is due now.
    bool isWaterDue() const;
    // Repaints the countdown's row in the layer without the water, where the water shows
    // nothing; whether it could.
    bool stepCountdownAlone();
    void paintCountdown(QPainter& painter);
    // What the countdown paints now: the line's box while its figures roll, their ink at rest.
    QRect countdownInk() const;
    // What the countdown may paint now, in whole pixels of its row.
    QRect countdownReach() const;
    // Clips `painter` for the countdown as the card's paint clips it.
    void clipCountdown(QPainter& painter) const;
    // Where the countdown's text starts, on its baseline.
    QPointF countdownOrigin() const;
    // The whole pixels of the glass in the rows of `band` (card coordinates).
    QRect glassRows(const QRectF& band) const;
    // The countdown (where `area` reaches it) and the glass, as a frame paints them.
    void paintMoving(QPainter& painter, const QRect& area);
    // The countdown's face, the width of its text and where it stands, kept while the text,
    // scale, face and card stay: its figures repaint several times a second as they roll, and
    // every frame of the glass asks where they stand.
    struct CountdownFace {
        QString text;
        double scale = 0;
        DockFont face{};
        QFont font;
        double advance = 0;
        double ascent = 0;
        double descent = 0;
        // The text's ink about its origin on the baseline.
        QRectF ink;
        bool measured = false;
        // Where it stands in the card `card`.
        QRectF card;
        QRectF area;
        QPointF origin;
        bool placed = false;
    };
    const CountdownFace& countdownFace() const;

    AppStore& store_;
    std::function<void()> onOpen_;
    DrinkButton* button_;
    RollingText* countdown_;
    bool waterHovered_ = false;
    std::optional<LiquidMotion> motion_;
    std::int64_t drinkCount_ = 0;
    bool wasUrgent_ = false;
    bool countdownMoved_ = false;
    // While a frame of the glass runs, and while a tick sets the countdown's text.
    bool framing_ = false;
    bool settingText_ = false;
    // While a step of the countdown's roll repaints its row without the water.
    bool countdownAlone_ = false;
    int countdownSteps_ = 0;
    WindowOnScreen* onScreen_ = nullptr;
    QPointer<CardPartLayer> layer_;
    QPointer<AlertRingGlow> glow_;
    FrameClock::Frame glassFrame_;
    GlassPace glassPace_;
    bool filling_ = false;
    int glassFrames_ = 0;
    FrameClock::Frame pulseFrame_;
    // The frame clock's moment the pulse's frame asked for was aimed at.
    qint64 pulseAimedAt_ = 0;
    // Whether a frame of the pulse has drawn it since its frames started.
    bool pulseShown_ = false;
    int pulseFrames_ = 0;
    // While a frame of the pulse runs.
    bool pulsing_ = false;
    // The urgency and pulse the ring and the countdown show: taken at each frame of the pulse and
    // each paint of the whole card (the pulse there only before its first frame), so that a
    // frame of the water or of the countdown's roll draws them as the rest of the ring shows them.
    double shownUrgency_ = 0;
    double shownPulse_ = 0;
    // The warmth of the water last painted over the whole glass.
    double shownWarmth_ = -1;
    // The ring's pixels, for the card, scale and pixel ratio they were found for.
    struct RingReach {
        QRectF card;
        double scale = 0;
        double ratio = 0;
        QRegion area;
    };
    mutable RingReach ringReach_;
    // The ring's glow and its stroke at full strength, for the card's size, scale and pixel
    // ratio they were made for: a paint of the ring draws them at the breath's opacities.
    struct RingPictures {
        QSizeF size;
        double scale = 0;
        double ratio = 0;
        QImage glow;
        // Where the glow's top left lies relative to the card's.
        QPointF glowOrigin;
        QImage stroke;
    };
    const RingPictures& ringPictures() const;
    mutable RingPictures ringPictures_;
    // Whether the dock's column holds the whole card, for the column's bounds (the card's
    // coordinates) and the card's size it was found for: where it does not, the ring's glow on
    // the card's corners is clipped to it.
    struct ColumnReach {
        QRectF bounds;
        QSize size;
        bool holdsCard = true;
    };
    mutable ColumnReach columnReach_;
    mutable CountdownFace countdownFace_;
    // The water a frame is painting and its waves, made once for the rows it repaints and the
    // paint; the waves of every other paint of the water (a repaint of the card can come in
    // the middle of a frame, a moment later). Both are kept from paint to paint.
    std::optional<LiquidView> framed_;
    LiquidView::Waves framedWaves_;
    LiquidView::Waves paintedWaves_;
    // The card's time (seconds) of the water's last frame.
    double framedAt_ = 0;
    // The rows of the glass (card coordinates) the waves' surfaces passed through in every
    // paint of the water since the last frame painted on its own: outside them the window shows
    // what the water now would paint.
    QRectF waterShown_;
    // Whether the glass lies inside the card's outline, for the card and glass it was found for.
    struct GlassInside {
        QRectF card;
        QRectF glass;
        double scale = 0;
        bool inside = false;
    };
    GlassInside glassInside_;
    // The same for the countdown's reach, at rest and while it rolls.
    struct CountdownInside {
        QRectF card;
        double scale = 0;
        QRect reach;
        bool inside = false;
    };
    mutable std::array<CountdownInside, 2> countdownInside_{};
    mutable std::size_t nextCountdownInside_ = 0;
};

} // namespace pellorin
