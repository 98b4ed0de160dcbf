/*
 * Draws a card of dots, one for each day of the store's activity grid, coloured by the level of
 * that day's finished tasks. A change of the log or of the day key leads to refresh, which keeps
 * each changed dot's old level beside the new one and starts its colour fade and its pop. Painting
 * then works from those levels and the animated values without asking the store, while tooltips
 * read the store again. A tap or a right click calls the open callback.
 */
#include "features/habits/ActivityGridWidget.h"

#include "dock/AnimatedValue.h"
#include "dock/AnimationClock.h"
#include "dock/Spring.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowOnScreen.h"
#include "features/habits/ActivityCell.h"
#include "flyout/FlyoutKit.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPauseAnimation>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Card points.
constexpr double kActivityGridWidgetPadding = 22;
constexpr double kDot = 15;
constexpr double kGap = 11.3348;
constexpr int kColumns = 6;
// A dot grows over one spring, stays grown for a moment, and settles back over another.
constexpr double kPopScale = 1.45;
constexpr double kGrowResponse = 0.22;
constexpr double kGrowDamping = 0.5;
constexpr int kPopHoldMs = 180;
constexpr double kSettleResponse = 0.5;
constexpr double kSettleDamping = 0.6;
// A change of level eases the colour and the ring in and out over this.
constexpr int kShadeMs = 300;

} // namespace

ActivityGridWidget::ActivityGridWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent)
    : DockCardView(DockCard::habits, Surface::slab, parent), store_(store), onOpen_(std::move(onOpen))
{
    // The member is used here because the parameter has been moved from.
    setOnTap(onOpen_);
    new RightClick(this, [this] {
        // Calling an empty std::function throws, so a card without a callback must skip the call.
        if (onOpen_)
            onOpen_();
    });
    // Both kinds of value rest at 1: a dot at its normal size, and a colour that has fully reached
    // the current level.
    for (AnimatedValue*& pop : pops_)
        pop = new AnimatedValue(this, 1);
    for (AnimatedValue*& shade : shades_)
        shade = new AnimatedValue(this, 1);
    // The log, and the day the grid ends on.
    followState(store_, this,
                [](const AppStore& s) { return std::tuple<const ActivityLog&, QString>(s.state().activityLog, s.dayKey(0)); },
                &ActivityGridWidget::refresh);
    refresh();
}

ActivityGridWidget::~ActivityGridWidget()
{
    // The QObject base would drop this connection only after the members are gone, so it is cut
    // here, before a store change could reach a half-destroyed widget.
    disconnect(&store_, nullptr, this, nullptr);
}

void ActivityGridWidget::refresh()
{
    const std::vector<Date> days = store_.activityGridDays();
    bool changed = false;
    // The first fill, a hidden card and a widget preview take their levels at once, with no fade
    // or pop.
    const bool animate = shownOnce_ && isVisible() && !ViewEnvironment::of(this).widgetPreview;
    for (int i = 0; i < dotCount; ++i) {
        // Dots beyond the days the store returns count as empty.
        const int level = i < static_cast<int>(days.size())
            ? ActivityCell::level(store_.tasksCompleted(days[static_cast<std::size_t>(i)]))
            : 0;
        const auto at = static_cast<std::size_t>(i);
        // Skipping an unchanged dot also leaves a fade or pop it is still playing undisturbed.
        if (level == levels_[at])
            continue;
        // The new colour and ring ease in from the ones drawn now.
        previousLevels_[at] = levels_[at];
        levels_[at] = level;
        changed = true;
        if (animate) {
            // Progress restarts at 0 so that painting begins from the previous level's colour.
            shades_[at]->setValue(0);
            shades_[at]->animateTo(1, kShadeMs, easeInOutCurve());
            pop(i);
        } else {
            // Ends a fade that may still be under way, so the new level shows in full.
            shades_[at]->setValue(1);
        }
    }
    shownOnce_ = true;
    if (changed)
        update();
}

void ActivityGridWidget::pop(int index)
{
    AnimatedValue* value = pops_[static_cast<std::size_t>(index)];
    value->animateTo(kPopScale, springDurationMs(kGrowResponse, kGrowDamping), springCurve(kGrowResponse, kGrowDamping));
    // Every pop settles back on its own, so a second change during the hold ends grown by no one.
    // The hold is a pause on the animation clock, so the grow and the settle keep their order
    // and spacing on any clock.
    const auto settle = [value] {
        value->animateTo(1, springDurationMs(kSettleResponse, kSettleDamping),
                         springCurve(kSettleResponse, kSettleDamping));
    };
    // A pop that took its size at once (a finishing clock, a stowed window) settles at once.
    if (AnimationClock::finishing() || WindowOnScreen::isStowed(this)) {
        settle();
        return;
    }
    // The pause is a child of the value, which is also the connection's context, so settle can't
    // run on a value that has been destroyed. It deletes itself once it stops.
    auto* hold = new QPauseAnimation(kPopHoldMs, value);
    connect(hold, &QPauseAnimation::finished, value, settle);
    hold->start(QAbstractAnimation::DeleteWhenStopped);
}

double ActivityGridWidget::shadeProgress(int index) const
{
    // A bad index throws here, a negative one too, since it turns into a huge unsigned number.
    return shades_.at(static_cast<std::size_t>(index))->value();
}

double ActivityGridWidget::popScale(int index) const
{
    return pops_.at(static_cast<std::size_t>(index))->value();
}

QRectF ActivityGridWidget::dotRect(int index) const
{
    const QRectF card = cardRect();
    const double scale = ViewEnvironment::of(this).dockScale;
    // At scale 1 the side is 6 * 15 + 5 * 11.3348 = 146.674, and half of it is taken off the
    // card's centre on both axes, which centres a grid of six rows. Index 8 is row 1, column 2, so
    // it starts 26.3348 below and 52.6696 right of the origin.
    const double grid = (kColumns * kDot + (kColumns - 1) * kGap) * scale;
    const QPointF origin(card.center().x() - grid / 2, card.center().y() - grid / 2);
    const int row = index / kColumns;
    const int column = index % kColumns;
    return {origin.x() + column * (kDot + kGap) * scale, origin.y() + row * (kDot + kGap) * scale, kDot * scale,
            kDot * scale};
}

int ActivityGridWidget::dotAt(QPointF point) const
{
    for (int i = 0; i < dotCount; ++i) {
        // Tests the dot's bounding square at its resting size, so a pop does not change what the
        // pointer hits. The gaps between dots give -1.
        if (dotRect(i).contains(point))
            return i;
    }
    return -1;
}

QString ActivityGridWidget::helpText(int index) const
{
    // The count comes from the store because the levels can't supply it: 3 and 4 share one level,
    // as do all counts from 5 up.
    const std::vector<Date> days = store_.activityGridDays();
    if (index < 0 || index >= static_cast<int>(days.size()))
        return {};
    const Date day = days[static_cast<std::size_t>(index)];
    return ActivityCell::helpText(day, store_.tasksCompleted(day));
}

bool ActivityGridWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int dot = dotAt(help->pos());
        // Giving Qt the dot's rectangle makes the tooltip go away once the pointer leaves that
        // dot.
        if (dot >= 0)
            QToolTip::showText(help->globalPos(), helpText(dot), this, dotRect(dot).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return DockCardView::event(event);
}

void ActivityGridWidget::paintContent(QPainter& painter, const QRectF&)
{
    const DockTheme theme = ViewEnvironment::of(this).dockTheme;
    const double scale = ViewEnvironment::of(this).dockScale;
    // The floor keeps the ring visible on a small dock: at scale 0.5 it is 0.5 wide instead of
    // 0.4.
    const double ring = std::max(0.8 * scale, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < dotCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int level = levels_[at];
        const int previous = previousLevels_[at];
        // Keeps the mix and the ring's opacity within range whatever the curve yields.
        const double shade = std::clamp(shades_[at]->value(), 0.0, 1.0);
        QRectF dot = dotRect(i);
        const double grow = popScale(i);
        // Grows the dot about its centre, so its neighbours and the layout stay where they are.
        if (grow != 1) {
            const QPointF centre = dot.center();
            dot = QRectF(centre.x() - dot.width() * grow / 2, centre.y() - dot.height() * grow / 2, dot.width() * grow,
                         dot.height() * grow);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade < 1 ? kit::mix(ActivityCell::levelColor(previous, theme),
                                              ActivityCell::levelColor(level, theme), shade)
                                   : ActivityCell::levelColor(level, theme));
        painter.drawEllipse(dot);
        // The ring of an empty day fades with the level.
        const double ringShown = (level < 1 ? shade : 0) + (shade < 1 && previous < 1 ? 1 - shade : 0);
        if (ringShown > 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(kit::withOpacity(ActivityCell::emptyRingColor(theme),
                                                 ActivityCell::emptyRingColor(theme).alphaF() * ringShown),
                                ring));
            // A pen straddles its path, so insetting by half its width keeps the ring's outer edge
            // on the edge of the dot.
            painter.drawEllipse(dot.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        }
    }
}

} // namespace pellorin
