/*
 * Shows the store's focus task as a card and sends the user's toggles and hovers back to the
 * store. State flows one way: refresh reads the store and hands plain values to the badge, the
 * pill and the title, while layOut places them from the card's rectangle and the dock scale. The
 * title and the pill's window repaint through layers of their own, whose callbacks convert between
 * card and child coordinates. Those layers live outside the card's own children, so the card hides
 * and deletes them itself.
 */
#include "features/focus/FocusWidget.h"

#include "dock/CardInteraction.h"
#include "dock/CardPartLayer.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/RightClick.h"
#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/BoltBadge.h"
#include "features/focus/FocusTimerPill.h"
#include "flyout/MarqueeText.h"
#include "flyout/TimerPill.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace pellorin {

namespace {

// Card points. The top block: the badge and the pill, padded all round, on the card's slab.
constexpr double kCardWidth = 190.674;
constexpr double kPadding = 28;
constexpr double kBadgeToPill = 25;
// The 58 is the pill frame's height, kPillFrameHeight, which is declared further down; the two
// must change together.
constexpr double kTopBlockHeight = kPadding + BoltBadge::layoutSide + kBadgeToPill + 58 + kPadding;
// The well behind the whole card.
constexpr double kWellTopRadius = 45;
constexpr double kWellBottomRadius = 25;

// The pill: its frame, and the pill centred in it around the window.
constexpr double kPillFrameWidth = 157.641;
constexpr double kPillFrameHeight = 58;
constexpr double kPillRadius = 25;
// Twice this padding plus the 104.674 points of the pill's window gives the frame width of
// 157.641.
constexpr double kPillHorizontalPadding = 26.4835;
// The window's 46 points and this padding twice make 56, two less than the frame's height; layOut
// splits the difference above and below.
constexpr double kPillVerticalPadding = 5;

// The title block under the top block.
constexpr double kTitleHeight = 51;
constexpr double kTitleSideInset = 10;
constexpr double kTitleTopInset = 15;
// The card's width less the side inset on both sides: 190.674 − 20.
constexpr double kTitleWidth = 170.674;
constexpr double kTitleLineHeight = 21;

// What the card shows of the store: the focus task, its timer, and the time while it runs.
std::tuple<std::optional<FocusTask>, FocusTimer, std::optional<Date>> focusCardKey(const AppStore& store)
{
    // The key holds a copy of the task rather than the pointer, so keys compare what the task says
    // and not where it is stored.
    const FocusTask* task = store.focusTask();
    const FocusTimer& timer = store.state().focusTimer;
    // The tick is part of the key only during a countdown; with a paused or idle timer, keys taken
    // at different ticks stay equal.
    const bool running = timer.phase.kind == FocusTimer::Phase::Kind::running;
    return {task ? std::optional<FocusTask>(*task) : std::nullopt, timer,
            running ? std::optional<Date>(store.lastTick()) : std::nullopt};
}

MarqueeText::Values titleValues(const QString& text)
{
    MarqueeText::Values values;
    values.text = text;
    values.width = kTitleWidth;
    values.height = kTitleLineHeight;
    values.size = 16;
    values.gap = 40;
    values.speed = 26;
    values.pause = 1.6;
    values.trailingFade = 0;
    values.opacity = 1;
    values.restAlignment = Qt::AlignCenter;
    values.edgeFade = std::vector<MarqueeFadeStop>{{0.25, 0}, {1, 0.476}, {0.25, 1}};
    values.alwaysRuns = true;
    return values;
}

} // namespace

FocusWidget::FocusWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent)
    : DockCardView(DockCard::focus, Surface::slab, parent)
    , store_(store)
    , onOpen_(std::move(onOpen))
    , badge_(new BoltBadge(this))
    , pillFrame_(nullptr)
    , pill_(new FocusTimerPill)
    , title_(new MarqueeText(titleValues(QString()), this))
{
    setOnTap(onOpen_);
    new RightClick(this, [this] {
        if (onOpen_)
            onOpen_();
    });
    pillFrame_ = new TimerPill(kPillRadius, kPillHorizontalPadding, kPillVerticalPadding, std::nullopt, pill_, this);
    // Presses on the pill fall through to the card, so a tap there opens it like a tap elsewhere.
    pillFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    badge_->setClock(store_.clock());
    connect(badge_, &BoltBadge::hoveredChanged, this, [this](bool over) { interaction().setOverControl(over); });
    // At rest only the title moves: its layer repaints it alone.
    titleLayer_ = new CardPartLayer(
        this, {[this] { return title_->geometry(); },
               [this](QPainter& painter, const QRect&) {
                   // The layer's painter works in card coordinates, while the title paints from
                   // its own origin.
                   painter.translate(title_->pos());
                   title_->paintLabel(painter);
               },
               [this] { return showsOnlyOverlayOver(title_); }});
    title_->setBeforePaint([this](QPainter& painter, const QRegion& painted) {
        if (!titleLayer_)
            return;
        painter.save();
        // The opposite shift to the layer's paint: with the title at (10, 200) the painter moves
        // by (−10, −200) and the region by (10, 200), so both speak in card coordinates.
        painter.translate(-QPointF(title_->pos()));
        titleLayer_->keepBelow(painter, painted.translated(title_->pos()));
        painter.restore();
    });
    title_->setRepaint([this] {
        if (titleLayer_)
            titleLayer_->frame();
    });
    // While the countdown runs, only the pill's figures move: its window repaints alone too.
    pillLayer_ = new CardPartLayer(
        this, {[this] { return pillWindowRect(); },
               [this](QPainter& painter, const QRect& area) {
                   const QPoint at = pillWindowRect().topLeft();
                   painter.translate(at);
                   pill_->paintWindow(painter, area.translated(-at));
               },
               [this] { return showsOnlyOverlayOver(pillFrame_, pillWindowRect()); }});
    pill_->setBeforePaint([this](QPainter& painter, const QRegion& painted) {
        if (!pillLayer_)
            return;
        const QPoint at = pillWindowRect().topLeft();
        painter.save();
        painter.translate(-QPointF(at));
        pillLayer_->keepBelow(painter, painted.translated(at));
        painter.restore();
    });
    pill_->setRepaint([this](const QRect& area) {
        // The pill reports areas from its window's corner, so they are moved to the card's
        // coordinates. The title's frame, by contrast, passes no area.
        if (pillLayer_)
            pillLayer_->frame(area.translated(pillWindowRect().topLeft()));
    });
    followState(store_, this, &focusCardKey, &FocusWidget::refresh);
    // The first fill and placement are done by hand, after the children, layers and callbacks they
    // reach have been set up.
    refresh();
    layOut();
}

FocusWidget::~FocusWidget()
{
    // A card taken away under the pointer leaves no hover behind (and hears no more of it).
    disconnect(&store_, nullptr, this, nullptr);
    setHovered(false);
    // They stand in an ancestor of the card.
    delete titleLayer_;
    delete pillLayer_;
}

void FocusWidget::refresh()
{
    const FocusTask* task = store_.focusTask();
    const bool hasTimer = store_.focusTaskHasTimer();
    const bool paused = store_.isFocusPaused();
    const TimerText time = timerText(store_.focusRemaining());
    // Values equal to the last ones return at once in the pill, so refreshing for another reason
    // costs it no repaint.
    pill_->setValues({time.minutes, time.seconds, paused, hasTimer});

    BoltBadge::Values badge;
    // A paused timer is not active: the badge learns of the pause through its own flag.
    badge.active = store_.state().focusTimer.phase.kind == FocusTimer::Phase::Kind::running;
    badge.progress = store_.focusRemainingFraction();
    badge.paused = paused;
    badge.urgency = store_.focusEndingProgress();
    badge.endDate = store_.focusEndDate();
    badge.hasTimer = hasTimer;
    badge_->setValues(badge);
    // The handler is replaced only when the task gains or loses its timer, not at every tick.
    // Without a timer the badge gets no handler.
    if (hasTimer != badge_->hasToggle())
        badge_->setOnToggle(hasTimer ? std::function<void()>([this] { store_.toggleFocusTimer(); }) : nullptr);

    title_->setValues(titleValues(task ? task->title : tr("No tasks")));
}

QRect FocusWidget::pillWindowRect() const
{
    // The pill sits inside its frame, so its own position is not relative to the card. Mapping at
    // each call keeps the layer's area right after a new layout.
    return QRect(pill_->mapTo(this, QPoint()), pill_->size());
}

QRectF FocusWidget::titleRect() const
{
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    // At scale 1 the block is 51 points high; the title's line takes 15 to 36 of it, leaving 15
    // below.
    return QRectF(card.left(), card.top() + kTopBlockHeight * scale, card.width(), kTitleHeight * scale);
}

void FocusWidget::layOut()
{
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    const double middle = card.left() + card.width() / 2;

    const double badgeSide = BoltBadge::layoutSide * scale;
    const QRectF badge(middle - badgeSide / 2, card.top() + kPadding * scale, badgeSide, badgeSide);
    const double room = BoltBadge::roomAround * scale;
    // The badge's widget reaches past its layout square on every side. The pill is measured from
    // the square, so this extra room does not push it down.
    ExactGeometry::place(badge_, badge.adjusted(-room, -room, room, room));

    const double pillTop = badge.bottom() + kBadgeToPill * scale;
    const double pillHeight = (FocusTimerPill::windowHeight + 2 * kPillVerticalPadding) * scale;
    const double pillWidth = kPillFrameWidth * scale;
    // At scale 2 the pill is 112 high in a frame of 116, so it starts 2 below the frame's top.
    ExactGeometry::place(pillFrame_, QRectF(middle - pillWidth / 2,
                                            pillTop + (kPillFrameHeight * scale - pillHeight) / 2, pillWidth,
                                            pillHeight));

    const QRectF block = titleRect();
    ExactGeometry::place(title_, QRectF(block.left() + kTitleSideInset * scale, block.top() + kTitleTopInset * scale,
                                        kTitleWidth * scale, kTitleLineHeight * scale));
}

QRectF FocusWidget::surfaceRect() const
{
    // The slab holds the top block only.
    const QRectF card = cardRect();
    return QRectF(card.left(), card.top(), card.width(), kTopBlockHeight * environment().dockScale);
}

void FocusWidget::paintBackground(QPainter& painter, const QRectF& card)
{
    // The well behind the whole card, the title's part of it showing below the slab.
    const double scale = environment().dockScale;
    painter.fillPath(continuousRoundedRect(card, kWellTopRadius * scale, kWellBottomRadius * scale),
                     DockPalette(environment().dockTheme).focusWell());
}

void FocusWidget::setHovered(bool hovered)
{
    // Only the start of a hover is refused in a preview; its end still gets through, which lets a
    // card that becomes a preview withdraw a hover it has reported.
    if (hovered && ViewEnvironment::of(this).widgetPreview)
        return;
    // The store hears of changes only: a Leave followed by a Hide reports the end once.
    if (hovered == reportedHover_)
        return;
    // Recorded before the store is told, so a call that comes back in meanwhile sees the new
    // state.
    reportedHover_ = hovered;
    store_.setFocusHovered(hovered);
}

bool FocusWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
        setHovered(true);
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        // A card hidden under the pointer may get no Leave, so hiding ends the hover as well.
        setHovered(false);
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        // The whole title block answers, not just the line of text, and the tip goes away once the
        // pointer leaves that block.
        if (titleRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), tr("The task you are working on"), this,
                               titleRect().toAlignedRect());
        } else {
            QToolTip::hideText();
            // An ignored tooltip event travels on to the parent widget, which may have a tip of
            // its own.
            event->ignore();
        }
        return true;
    }
    default:
        if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange) {
            if (ViewEnvironment::of(this).widgetPreview)
                setHovered(false);
            // The children's places are multiples of the dock scale, so they are worked out anew
            // even when the card's size stays the same.
            layOut();
        }
        break;
    }
    return DockCardView::event(event);
}

void FocusWidget::resizeEvent(QResizeEvent* event)
{
    DockCardView::resizeEvent(event);
    // Refreshing never moves the children, so a new size has to place them here.
    layOut();
}

void FocusWidget::hideEvent(QHideEvent* event)
{
    DockCardView::hideEvent(event);
    // Standing in an ancestor, the layers would stay visible when only the card is hidden.
    if (titleLayer_)
        titleLayer_->hide();
    if (pillLayer_)
        pillLayer_->hide();
}

} // namespace pellorin
