#include "features/hydration/HydrationWidget.h"

#include "dock/AccentColors.h"
#include "dock/CardEffect.h"
#include "dock/CardInteraction.h"
#include "dock/CardPartLayer.h"
#include "dock/CardSurface.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ExactGeometry.h"
#include "dock/ExposedArea.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowOnScreen.h"
#include "dock/BlurredShapes.h"
#include "features/hydration/AlertRingGlow.h"
#include "features/hydration/DrinkButton.h"
#include "features/hydration/HydrationReadings.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellorin {

namespace {

// Whether `shape` lies inside the card's outline with a pixel to spare: the card's clip then
// leaves every pixel of it as it is.
template <class Shape>
bool hydrationInsideCardOutline(const QRectF& card, double radius, const Shape& shape)
{
    return continuousRoundedRect(card.adjusted(1, 1, -1, -1), std::max(radius - 1, 0.0)).contains(shape);
}

// Card points.
constexpr double kHydrationWidgetPadding = 12;
constexpr double kCountdownHeight = 40;
constexpr double kHydrationWidgetCountdownSize = 35;
constexpr double kGlassWidth = 166.686;
constexpr double kGlassHeight = 115.337;
constexpr double kHeadroom = 20;
constexpr double kButtonDrop = 10;
constexpr double kRingRadius = 45;
constexpr double kHydrationWidgetRingWidth = 2.5;
constexpr double kRingGlowRadius = 26;
// How late a frame of the pulse may come, to share a wake-up (milliseconds).
constexpr int kPulseSlackMs = 12;

// The ring's glow and stroke at `urgent` and `pulse`.
double glowOpacity(double urgent, double pulse)
{
    return urgent * (0.2 + 0.5 * pulse);
}

double strokeOpacity(double urgent, double pulse)
{
    return urgent * (0.25 + 0.6 * pulse);
}

// During a fill the glass's frames come at 60 Hz, up to a quarter of that late.
constexpr GlassPace kFillPace{1000 / 60, 1000 / 60 + 1000 / 60 / 4};
// The water's colour moves with the urgency in steps of a 128th of the way from blue to red (at
// most two levels of a colour channel), so that between them a frame of the water repaints the
// rows its surfaces pass through and not the whole glass.
constexpr double kWarmthSteps = 128;

// One cycle of the waves in 5 s.
constexpr double kPhasePerSecond = 2 * std::numbers::pi / 5;
// The waves' energy at full urgency.
constexpr double kUrgentEnergy = 0.6;

} // namespace

HydrationWidget::HydrationWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent)
    : DockCardView(DockCard::hydration, Surface::slab, parent)
    , store_(store)
    , onOpen_(std::move(onOpen))
    , button_(new DrinkButton(this))
    , countdown_(new RollingText(this, 0.42, 0.82))
    , drinkCount_(store.drinkCount())
    , glassFrame_([this] { frame(); })
    , pulseFrame_([this] { pulse(); })
{
    setOnTap(onOpen_);
    new RightClick(this, [this] {
        if (onOpen_)
            onOpen_();
    });
    setMouseTracking(true);
    connect(button_, &QAbstractButton::clicked, this, [this] { store_.logDrink(); });
    connect(button_, &DrinkButton::hoveredChanged, this, [this](bool over) { interaction().setOverControl(over); });
    // At rest only the water and the countdown's figures move: their layer repaints them alone.
    glow_ = new AlertRingGlow(this);
    layer_ = new CardPartLayer(
        this, {[this] { return movingArea(); },
               [this](QPainter& painter, const QRect& area) { paintMoving(painter, area); },
               [this] {
                   // Only the card's overlay over the water: no button.
                   return !button_->isShownOnWater() && button_->shownProgress() <= 0.001;
               }});
    // The level drains and the countdown runs with the time; a drink or a new interval moves them.
    followState(store_, this,
                [](const AppStore& s) {
                    return std::tuple<const HydrationTimer&, const HydrationSettings&, std::int64_t, Date>(
                        s.state().hydrationTimer, s.state().hydration, s.drinkCount(), s.lastTick());
                },
                &HydrationWidget::refresh);
    // The water stands still while the dock is hidden in its edge or off the screens.
    onScreen_ = new WindowOnScreen(this);
    connect(onScreen_, &WindowOnScreen::changed, this, [this] {
        updateTimers();
        // Back on the screens: the countdown moved on while it was not drawn.
        if (onScreen_->onScreen())
            update();
    });
    // A rolling figure repaints the countdown's row alone, at the next of the glass's frames
    // while they run.
    countdown_->setRepaint([this] { repaintCountdown(); });
    // It moves on by whole device pixels of its travel.
    countdown_->setRepaintStep([this] {
        const double travel = 0.5 * kHydrationWidgetCountdownSize * environment().dockScale * frameRatio();
        return travel > 1 ? 1 / travel : 0.0;
    });
    // It rolls on the FrameClock, a step at each device pixel of its travel, whatever the
    // glass's pace: each step that moves it repaints it with the glass, one frame for both.
    countdown_->setPaced(true);
    layOut();
    refresh();
}

HydrationWidget::~HydrationWidget()
{
    disconnect(&store_, nullptr, this, nullptr);
    // They stand in ancestors of the card.
    delete layer_;
    delete glow_;
}

bool HydrationWidget::isPreview() const
{
    return environment().widgetPreview;
}

QRectF HydrationWidget::countdownRect() const
{
    const double scale = environment().dockScale;
    const QRectF inner = cardRect().adjusted(kHydrationWidgetPadding * scale, kHydrationWidgetPadding * scale, -kHydrationWidgetPadding * scale, -kHydrationWidgetPadding * scale);
    return {inner.left(), inner.top(), inner.width(), kCountdownHeight * scale};
}

QRect HydrationWidget::countdownArea() const
{
    // The line's box, which a rolling figure never leaves (it is clipped to it on its way in
    // and out).
    return countdownFace().area.toAlignedRect().intersected(rect());
}

double HydrationWidget::time() const
{
    return HydrationReadings::referenceSeconds(store_.clock()());
}

double HydrationWidget::level() const
{
    return store_.hydrationLevel();
}

double HydrationWidget::urgency() const
{
    return HydrationReadings::urgency(level());
}

QString HydrationWidget::countdownText() const
{
    return HydrationReadings::countdownText(store_.clock()(), store_.state().hydrationTimer.dueDate);
}

LiquidView HydrationWidget::liquid(double t) const
{
    const double live = level();
    const double urgent = HydrationReadings::urgency(live);
    LiquidView view;
    view.level = live;
    view.phase = t * kPhasePerSecond;
    view.energy = kUrgentEnergy * urgent;
    view.warmth = std::round(urgent * kWarmthSteps) / kWarmthSteps;
    view.headroom = kHeadroom * environment().dockScale;
    if (motion_) {
        const LiquidMotion& m = *motion_;
        view.level = m.displayLevel(t, live);
        view.phase += m.extraPhase(t);
        view.energy = std::max(view.energy, m.energy(t));
        view.tilt = m.tilt(t);
        view.rock = m.rock(t);
        view.strength = m.strength();
    }
    return view;
}

LiquidView HydrationWidget::restingRates() const
{
    LiquidView rates;
    rates.level = 0;
    rates.phase = kPhasePerSecond;
    rates.energy = 0;
    rates.headroom = 0;
    const double live = level();
    const double interval = store_.state().hydrationTimer.interval;
    // The level falls evenly to 0 over the interval and stays there; the urgency grows evenly as
    // it falls through the last stretch.
    if (live > 0 && interval > 0) {
        const double fall = 1 / interval;
        rates.level = -fall;
        rates.energy = kUrgentEnergy
            * (HydrationReadings::urgency(std::max(live - fall, 0.0)) - HydrationReadings::urgency(live));
    }
    return rates;
}

void HydrationWidget::refresh()
{
    bool whole = false;
    if (store_.drinkCount() != drinkCount_) {
        drinkCount_ = store_.drinkCount();
        startFill();
        whole = true;
    } else if (motion_ && !motion_->isActive(time())) {
        motion_.reset();
        whole = true;
    }
    const QString text = countdownText();
    const bool newText = text != countdown_->text();
    // Off the screens the figures change without rolling, and nothing is repainted for them.
    const bool seen = isVisible() && !isPreview() && onScreen_->onScreen();
    // A roll starts with the figures as they stand: its first step repaints them.
    settingText_ = true;
    countdown_->setText(text, seen);
    settingText_ = false;
    updateTimers();
    // Between drinks a tick changes the countdown's figures and, through the level, the water
    // and (in the last stretch) the red ring: the glass and the ring's pulse have frames of their
    // own, so a tick repaints the countdown's row alone, and only when its figures changed. The
    // ring coming or going repaints the card.
    const bool urgent = urgency() > 0;
    if (whole || urgent != wasUrgent_ || !isVisible() || isPreview())
        update();
    else if (newText && seen && !countdown_->isMoving())
        repaintCountdown();
    wasUrgent_ = urgent;
}

void HydrationWidget::repaintCountdown()
{
    if (settingText_)
        return;
    if (framing_) {
        countdownMoved_ = true;
    } else if (!glassFrame_.isActive()) {
        // The water stands still: the countdown's row alone, in the layer when it can.
        if (layer_)
            layer_->frame(countdownArea());
        else
            update(countdownArea());
    } else if (isWaterDue() || !stepCountdownAlone()) {
        // A step of the roll with the water's frame due: one frame of the glass now repaints both.
        countdownMoved_ = true;
        frame();
    }
}

bool HydrationWidget::isWaterDue() const
{
    // Due on the frame clock, or by the water's own time (which a new second may have moved on
    // in one go).
    return glassFrame_.dueMs() <= FrameClock::now() || time() - framedAt_ >= glassPace_.dueMs / 1000.0;
}

bool HydrationWidget::stepCountdownAlone()
{
    // Above the rows the water's surfaces passed through since its last frame, the glass shows
    // none of it: there the countdown's row is repainted over what lies below alone. A row that
    // reaches further down waits for the water's frame.
    const QRect row = countdownArea();
    if (!layer_ || row.intersects(glassRows(waterShown_)))
        return false;
    countdownAlone_ = true;
    layer_->frame(row);
    countdownAlone_ = false;
    ++countdownSteps_;
    return true;
}

void HydrationWidget::startFill()
{
    const double t = time();
    LiquidMotion next;
    if (motion_) {
        next.startLevel = motion_->displayLevel(t, store_.levelBeforeLastDrink());
        next.phaseOffset = motion_->extraPhase(t);
    } else {
        next.startLevel = store_.levelBeforeLastDrink();
        next.phaseOffset = 0;
    }
    next.targetLevel = level();
    next.startTime = t;
    motion_ = next;
}

void HydrationWidget::updateTimers()
{
    const bool live = isVisible() && !isPreview() && onScreen_ && onScreen_->onScreen();
    if (!live) {
        glassFrame_.stop();
        stopPulse();
        // Its frames stop: a roll under way ends where it was going.
        countdown_->finish();
        followGlow();
        return;
    }
    // The first frame at rest comes at the shortest interval; each frame asks for the next. An
    // empty glass without a fill has nothing that moves.
    const bool filling = motion_ && motion_->isActive(time());
    if (!waterMoves()) {
        glassFrame_.stop();
        filling_ = false;
    } else if (!glassFrame_.isActive() || filling != filling_) {
        filling_ = filling;
        askGlassFrame(filling ? kFillPace
                              : GlassPace{GlassPace::kShortestMs, GlassPace::kShortestMs + GlassPace::kShortestSlackMs});
    }
    if (urgency() > 0) {
        if (!pulseFrame_.isActive())
            askPulseFrame();
    } else {
        stopPulse();
    }
    followGlow();
}

void HydrationWidget::followGlow()
{
    if (!glow_)
        return;
    const bool live = isVisible() && !isPreview() && onScreen_ && onScreen_->onScreen();
    if (!live || urgency() <= 0 || shownUrgency_ <= 0) {
        glow_->hideGlow();
        return;
    }
    const RingPictures& ring = ringPictures();
    glow_->showGlow(ring.glow, ring.glowOrigin, glowOpacity(shownUrgency_, shownPulse_));
}

void HydrationWidget::stopPulse()
{
    pulseFrame_.stop();
    pulseShown_ = false;
}

bool HydrationWidget::waterMoves() const
{
    // At level 0 the waves, tilt and rock are gated to nothing.
    return motion_.has_value() || level() > 0;
}

void HydrationWidget::askPulseFrame()
{
    // On the frame clock's beat of its step, where the drink callout's beacon steps too: one
    // wake-up serves both. Never early (the schedule's shortest interval holds), a little late
    // to share a wake-up with the water's frames, the countdown's roll or the store's tick.
    pulseAimedAt_ = pulseFrame_.startOnBeat(HydrationReadings::kPulseStepMs, kPulseSlackMs);
}

void HydrationWidget::pulse()
{
    ++pulseFrames_;
    // The breath as it stands at the moment of its schedule this frame was aimed at, however
    // early or late the frame clock serves it.
    const Date aimed = store_.clock()().addingSeconds(static_cast<double>(pulseAimedAt_ - FrameClock::now()) / 1000);
    const Date due = store_.state().hydrationTimer.dueDate;
    askPulseFrame();
    shownUrgency_ = urgency();
    shownPulse_ = HydrationReadings::pulse(shownUrgency_, HydrationReadings::pulseMoment(aimed, due), due);
    pulseShown_ = true;
    if (glassFrame_.isActive()) {
        // The water's frame with it: the glass's rows under the ring show the water as it stands
        // now, as its other moving rows do.
        pulsing_ = true;
        frame();
        pulsing_ = false;
    } else {
        const QRegion area = ringArea() + countdownInk();
        if (layer_)
            layer_->frame(area);
        else
            update(area);
    }
    // The glow round the card with it.
    followGlow();
}

void HydrationWidget::frame()
{
    ++glassFrames_;
    // The countdown's roll first, its repaint joining this frame: where its figures stand is
    // the picture the glass's frame paints over.
    framing_ = true;
    countdown_->step();
    framing_ = false;
    // Only the rows the surfaces leave and reach change; above them the glass is clear and
    // below them the water's colours stand still.
    framedAt_ = time();
    const LiquidView water = liquid(framedAt_);
    water.waves(framedWaves_, glassRect(), environment().dockScale);
    askNextFrame(water);
    const QRectF band = framedWaves_.band;
    QRegion moved(glassRows(waterShown_.united(band)));
    // A new shade of the water: all of the glass.
    const bool recoloured = water.warmth != shownWarmth_;
    if (recoloured)
        moved += glassArea();
    if (countdownMoved_)
        moved += countdownArea();
    countdownMoved_ = false;
    if (pulsing_)
        moved += ringArea() + countdownInk();
    if (!layer_)
        return;
    framed_ = water;
    const bool alone = layer_->frame(moved);
    framed_.reset();
    if (alone) {
        waterShown_ = band;
        if (recoloured)
            shownWarmth_ = water.warmth;
    } else
        // The card repaints the water later, at another moment: all of it.
        update(glassArea());
}

void HydrationWidget::askNextFrame(const LiquidView& water)
{
    filling_ = motion_ && motion_->isActive(time());
    if (!waterMoves()) {
        glassFrame_.stop();
    } else if (filling_) {
        askGlassFrame(kFillPace);
    } else {
        askGlassFrame(GlassPace::atRest(water, restingRates(), framedWaves_, environment().dockScale, frameRatio()));
    }
}

double HydrationWidget::frameRatio() const
{
    return layer_ ? layer_->frameRatio() : devicePixelRatioF();
}

void HydrationWidget::askGlassFrame(const GlassPace& pace)
{
    glassPace_ = pace;
    glassFrame_.start(pace.dueMs, pace.latestMs - pace.dueMs);
}

QRect HydrationWidget::waterFrameArea() const
{
    return glassRows(waterShown_.united(liquid(time()).waves(glassRect(), environment().dockScale).band));
}

QRect HydrationWidget::glassRows(const QRectF& band) const
{
    const QRect glass = glassArea();
    if (band.isNull())
        return glass;
    // The rows the band reaches into; smoothing never paints outside a shape's own rows.
    const int top = static_cast<int>(std::floor(band.top()));
    const int bottom = static_cast<int>(std::ceil(band.bottom()));
    return QRect(glass.left(), top, glass.width(), bottom - top).intersected(glass);
}

QRect HydrationWidget::movingArea() const
{
    // While urgent the ring's frame round the card moves too.
    const QRect moving = countdownArea() | glassArea();
    return urgency() > 0 ? moving | ringArea().boundingRect() : moving;
}

QRegion HydrationWidget::ringArea() const
{
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    const double ratio = devicePixelRatioF();
    RingReach& kept = ringReach_;
    // QRectF's own == is fuzzy: the reach stands only for the very same card.
    if (kept.card.x() == card.x() && kept.card.y() == card.y() && kept.card.width() == card.width()
        && kept.card.height() == card.height() && kept.scale == scale && kept.ratio == ratio)
        return kept.area;
    // Where the glow's picture is not clear, band by band of its rows: along the card's edges,
    // round a middle it leaves clear (the ring's stroke lies inside the glow).
    const BlurredShape& halo = blurredShape(card.size(), kRingRadius * scale, kHydrationWidgetRingWidth * scale,
                                            kRingGlowRadius * scale, alertRedColor(), ratio);
    const QImage& image = halo.image;
    const QPointF origin = card.topLeft() + halo.origin;
    const auto toCard = [&](int left, int top, int right, int bottom) {
        return QRectF(origin + QPointF(left, top) / ratio, QSizeF(right - left, bottom - top) / ratio).toAlignedRect();
    };
    constexpr int kBand = 4;
    QRegion area;
    for (int top = 0; top < image.height(); top += kBand) {
        const int bottom = std::min(top + kBand, image.height());
        int first = image.width();
        int last = -1;
        // The clear run in the middle that every row of the band leaves.
        int clearFrom = 0;
        int clearTo = image.width();
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            int rowFirst = -1;
            int rowLast = -1;
            int longestFrom = 0;
            int longestTo = 0;
            int runFrom = -1;
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(row[x]) == 0) {
                    if (runFrom < 0)
                        runFrom = x;
                    continue;
                }
                if (rowFirst < 0)
                    rowFirst = x;
                else if (runFrom >= 0 && x - runFrom > longestTo - longestFrom) {
                    longestFrom = runFrom;
                    longestTo = x;
                }
                rowLast = x;
                runFrom = -1;
            }
            if (rowFirst < 0)
                continue;
            first = std::min(first, rowFirst);
            last = std::max(last, rowLast);
            clearFrom = std::max(clearFrom, longestFrom);
            clearTo = std::min(clearTo, longestTo);
        }
        if (last < 0)
            continue;
        if (clearTo - clearFrom > 2) {
            area += toCard(first, top, clearFrom, bottom);
            area += toCard(clearTo, top, last + 1, bottom);
        } else {
            area += toCard(first, top, last + 1, bottom);
        }
    }
    kept = {card, scale, ratio, area & card.toAlignedRect() & rect()};
    return kept.area;
}

QRectF HydrationWidget::waterRect() const
{
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    const QRectF inner = card.adjusted(kHydrationWidgetPadding * scale, kHydrationWidgetPadding * scale, -kHydrationWidgetPadding * scale, -kHydrationWidgetPadding * scale);
    return inner.adjusted(0, kCountdownHeight * scale, 0, 0);
}

QRect HydrationWidget::glassArea() const
{
    return glassRect().toAlignedRect().intersected(rect());
}

QRectF HydrationWidget::glassRect() const
{
    const QRectF water = waterRect();
    const double scale = environment().dockScale;
    const double width = kGlassWidth * scale;
    const double height = kGlassHeight * scale;
    return {water.center().x() - width / 2, water.bottom() - height, width, height};
}

void HydrationWidget::layOut()
{
    const QRectF glass = glassRect();
    const QSize size = button_->sizeHint();
    const QPointF centre = glass.center() + QPointF(0, kButtonDrop * environment().dockScale);
    button_->setGeometry(QRect(QPoint(qRound(centre.x() - size.width() / 2.0), qRound(centre.y() - size.height() / 2.0)),
                               size));
}

void HydrationWidget::setWaterHovered(bool hovered)
{
    if (hovered && isPreview())
        hovered = false;
    if (hovered == waterHovered_)
        return;
    waterHovered_ = hovered;
    button_->setShownOnWater(hovered);
}

void HydrationWidget::mouseMoveEvent(QMouseEvent* event)
{
    setWaterHovered(waterRect().contains(event->position()));
    DockCardView::mouseMoveEvent(event);
}

void HydrationWidget::resizeEvent(QResizeEvent* event)
{
    DockCardView::resizeEvent(event);
    layOut();
    followGlow();
}

void HydrationWidget::moveEvent(QMoveEvent* event)
{
    DockCardView::moveEvent(event);
    followGlow();
}

void HydrationWidget::showEvent(QShowEvent* event)
{
    DockCardView::showEvent(event);
    updateTimers();
}

void HydrationWidget::hideEvent(QHideEvent* event)
{
    DockCardView::hideEvent(event);
    if (layer_)
        layer_->hide();
    updateTimers();
}

bool HydrationWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter: {
        const QPointF at = mapFromGlobal(QCursor::pos());
        setWaterHovered(waterRect().contains(at));
        break;
    }
    case QEvent::Leave:
        // Moving onto the button stays over the water; leaving the card leaves it.
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            setWaterHovered(false);
        break;
    case QEvent::Hide:
        setWaterHovered(false);
        break;
    default:
        if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange) {
            if (isPreview())
                setWaterHovered(false);
            layOut();
            updateTimers();
        }
        break;
    }
    return DockCardView::event(event);
}

const HydrationWidget::CountdownFace& HydrationWidget::countdownFace() const
{
    const double scale = environment().dockScale;
    const DockFont face = environment().dockFont;
    CountdownFace& kept = countdownFace_;
    if (kept.scale != scale || kept.face != face) {
        kept.scale = scale;
        kept.face = face;
        kept.font = dockFontFace(face, kHydrationWidgetCountdownSize * scale);
        const QFontMetricsF metrics(kept.font);
        kept.ascent = metrics.ascent();
        kept.descent = metrics.descent();
        kept.measured = false;
    }
    if (!kept.measured || kept.text != countdown_->text()) {
        kept.measured = true;
        kept.placed = false;
        kept.text = countdown_->text();
        // From its characters, as it is drawn: no text laid out for a new second.
        kept.advance = countdown_->width(kept.text, kept.font);
        kept.ink = countdown_->ink(kept.text, kept.font);
    }
    // QRectF's own == is fuzzy: the place stands only for the very same card.
    const QRectF card = cardRect();
    if (!kept.placed || card.x() != kept.card.x() || card.y() != kept.card.y() || card.width() != kept.card.width()
        || card.height() != kept.card.height()) {
        kept.placed = true;
        kept.card = card;
        const QRectF row = countdownRect();
        const double height = kept.ascent + kept.descent;
        const double top = row.center().y() - height / 2;
        kept.area = QRectF(row.left(), top, row.width(), height);
        kept.origin = {row.center().x() - kept.advance / 2, top + kept.ascent};
    }
    return kept;
}

QPointF HydrationWidget::countdownOrigin() const
{
    return countdownFace().origin;
}

QRect HydrationWidget::countdownInk() const
{
    const QRect box = countdownArea();
    if (countdown_->isMoving())
        return box;
    // Two pixels to spare round the glyphs' outlines for their smoothing and hinting.
    const CountdownFace& face = countdownFace();
    const QRectF ink = face.ink.translated(face.origin).adjusted(-2, -2, 2, 2);
    return ink.toAlignedRect() & box;
}

QRect HydrationWidget::countdownReach() const
{
    // Two pixels to spare round the glyphs' outlines, as countdownInk().
    const CountdownFace& face = countdownFace();
    return countdown_->reach(face.origin, face.font).adjusted(-2, -2, 2, 2).toAlignedRect() & countdownArea();
}

void HydrationWidget::clipCountdown(QPainter& painter) const
{
    // Clipped as the card clips it; where what it draws lies inside the card's outline with a
    // pixel to spare, the rectangle it draws in does (as for the glass, the outline itself tells:
    // the figures stand near the card's top corners). Its reach at rest and while it rolls are
    // both kept.
    const QRect reach = countdownReach();
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    const double radius = CardSurface::cornerRadius * scale;
    const auto same = [&](const CountdownInside& kept) {
        return kept.reach == reach && kept.scale == scale && kept.card.x() == card.x() && kept.card.y() == card.y()
            && kept.card.width() == card.width() && kept.card.height() == card.height();
    };
    auto found = std::find_if(countdownInside_.begin(), countdownInside_.end(), same);
    if (found == countdownInside_.end()) {
        found = countdownInside_.begin() + nextCountdownInside_;
        nextCountdownInside_ = (nextCountdownInside_ + 1) % countdownInside_.size();
        *found = {card, scale, reach, !reach.isEmpty() && hydrationInsideCardOutline(card, radius, QRectF(reach))};
    }
    if (found->inside)
        painter.setClipRect(reach);
    else
        ExposedArea::clipTo(painter, card, radius, reach);
}

void HydrationWidget::paintMoving(QPainter& painter, const QRect& area)
{
    // As the card's paint of the whole card clips and sets up its painter (the shortcut for a
    // part that lies inside the card's outline is not exact at the glass's corners).
    const double scale = environment().dockScale;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The countdown first, where it is repainted and paints, as the card paints it under the
    // glass (at rest the line's box reaches a pixel into the glass, its figures do not).
    if (area.intersects(countdownInk())) {
        painter.save();
        clipCountdown(painter);
        paintCountdown(painter);
        painter.restore();
    }
    const QRectF card = cardRect();
    // A step of the countdown's roll alone: the water shows nothing where it repaints.
    if (!countdownAlone_) {
        // The water is clipped to its glass; where the glass lies inside the card's outline with
        // a pixel to spare, the card's clip leaves every pixel of it as it is and is left out.
        const QRectF glass = glassRect();
        if (glassInside_.card != card || glassInside_.glass != glass || glassInside_.scale != scale) {
            glassInside_ = {card, glass, scale,
                            hydrationInsideCardOutline(card, CardSurface::cornerRadius * scale,
                                                       LiquidView::glassShape(glass, scale))};
        }
        painter.save();
        if (!glassInside_.inside)
            ExposedArea::clipTo(painter, card, CardSurface::cornerRadius * scale, QRect());
        if (framed_) {
            framed_->paint(painter, glass, scale, framedWaves_);
        } else {
            const LiquidView water = liquid(time());
            water.waves(paintedWaves_, glass, scale);
            water.paint(painter, glass, scale, paintedWaves_);
        }
        painter.restore();
    }
}

QRegion HydrationWidget::overSurfaceArea() const
{
    return shownUrgency_ > 0 ? ringArea() : QRegion();
}

void HydrationWidget::paintOverSurface(QPainter& painter, const QRect& exposed) const
{
    // The alert ring, as the last pulse left it, over the card's surface and content, its glow
    // on the corners the card's outline leaves too (round the card, AlertRingGlow carries it on),
    // inside the dock's column.
    if (shownUrgency_ <= 0)
        return;
    const QPainterPath column = cardEffect()->clip();
    const QRectF bounds = column.boundingRect();
    ColumnReach& kept = columnReach_;
    if (kept.bounds != bounds || kept.size != size()) {
        kept.bounds = bounds;
        kept.size = size();
        kept.holdsCard = column.isEmpty() || column.contains(QRectF(rect()));
    }
    if (!kept.holdsCard)
        painter.setClipPath(column, Qt::IntersectClip);
    paintRing(painter, cardRect(), shownUrgency_, shownPulse_, exposed);
}

const HydrationWidget::RingPictures& HydrationWidget::ringPictures() const
{
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    const double ratio = devicePixelRatioF();
    RingPictures& kept = ringPictures_;
    if (kept.size == card.size() && kept.scale == scale && kept.ratio == ratio && !kept.stroke.isNull())
        return kept;
    const double width = kHydrationWidgetRingWidth * scale;
    // The ring's glow: the stroked ring blurred, made once per size and scale.
    const BlurredShape& halo =
        blurredShape(card.size(), kRingRadius * scale, width, kRingGlowRadius * scale, alertRedColor(), ratio);
    QImage stroke(std::max(1, static_cast<int>(std::ceil(card.width() * ratio))),
                  std::max(1, static_cast<int>(std::ceil(card.height() * ratio))), QImage::Format_ARGB32_Premultiplied);
    stroke.setDevicePixelRatio(ratio);
    stroke.fill(Qt::transparent);
    {
        QPainter painter(&stroke);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF at(QPointF(), card.size());
        painter.strokePath(
            continuousRoundedRect(at.adjusted(width / 2, width / 2, -width / 2, -width / 2), kRingRadius * scale),
            QPen(alertRedColor(), width));
    }
    kept = {card.size(), scale, ratio, halo.image, halo.origin, stroke};
    return kept;
}

void HydrationWidget::paintRing(QPainter& painter, const QRectF& card, double urgent, double pulse,
                                const QRect& area) const
{
    // Both layers are pictures kept for the card's size, drawn at the breath's opacities: a frame
    // of the pulse draws two pictures and strokes no shape (a smoothed stroke of this length is
    // a fill of more spans than Qt's raster engine keeps on this thread).
    const RingPictures& ring = ringPictures();
    const auto draw = [&](const QImage& image, const QPointF& at, double opacity) {
        painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
        const double ratio = image.devicePixelRatio();
        if (area.isNull()) {
            painter.drawImage(at, image);
            return;
        }
        // Only the picture's rows that `area` reaches, at their place in it: Qt's raster engine
        // hands the blend of a large image to its thread pool, however little of it is shown.
        // A row to spare either side: the picture stands at a fraction of a pixel, and the edge
        // of the part drawn is smoothed over the row it falls in.
        const int first = std::max(0, static_cast<int>(std::floor((area.top() - at.y()) * ratio)) - 1);
        const int last =
            std::min(image.height(), static_cast<int>(std::ceil((area.bottom() + 1 - at.y()) * ratio)) + 1);
        if (last > first)
            painter.drawImage(at + QPointF(0, first / ratio), image, QRectF(0, first, image.width(), last - first));
    };
    painter.save();
    draw(ring.glow, card.topLeft() + ring.glowOrigin, glowOpacity(urgent, pulse));
    draw(ring.stroke, card.topLeft(), strokeOpacity(urgent, pulse));
    painter.restore();
}

void HydrationWidget::paintCountdown(QPainter& painter)
{
    const double scale = environment().dockScale;
    const DockPalette palette(environment().dockTheme);
    countdown_->paint(painter, countdownOrigin(), countdownFace().font,
                      HydrationReadings::countdownColor(palette.isDark(), shownUrgency_, shownPulse_),
                      0.5 * kHydrationWidgetCountdownSize * scale);
}

void HydrationWidget::paintContent(QPainter& painter, const QRectF&)
{
    const double scale = environment().dockScale;
    const Date now = store_.clock()();
    const double t = HydrationReadings::referenceSeconds(now);
    // A paint of the whole ring and countdown takes the urgency and the pulse afresh; a paint of
    // a part of them draws them as the rest of them stands.
    const QRegion& painted = exposedRegion();
    const auto paintsAll = [&](const QRegion& part) { return painted.isEmpty() || (part - painted).isEmpty(); };
    if (paintsAll(ringArea() + countdownArea())) {
        shownUrgency_ = urgency();
        // While the pulse's frames run the breath stands as their last drew it: they step it on
        // its schedule.
        if (!pulseShown_) {
            const Date due = store_.state().hydrationTimer.dueDate;
            shownPulse_ = HydrationReadings::pulse(shownUrgency_, HydrationReadings::pulseMoment(now, due), due);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The countdown and the glass, over what their layer keeps of what lies below them.
    layer_->keepBelow(painter, exposedRegion());
    // The countdown, unless only the glass is painted.
    if (const QRect exposed = exposedRect(); exposed.isEmpty() || exposed.intersects(countdownArea()))
        paintCountdown(painter);
    const LiquidView water = liquid(t);
    const QRectF glass = glassRect();
    water.waves(paintedWaves_, glass, scale);
    water.paint(painter, glass, scale, paintedWaves_);
    waterShown_ = waterShown_.united(paintedWaves_.band);
    if (paintsAll(glassArea()))
        shownWarmth_ = water.warmth;
    // The alert ring lies over the card's surface: its overlay paints it (paintOverSurface).
}

} // namespace pellorin
