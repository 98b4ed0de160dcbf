#include "features/habits/ActivityGridWidget.h"

#include "dock/DockScale.h"
#include "dock/RightClick.h"
#include "dock/ViewEnvironment.h"
#include "features/habits/ActivityCell.h"
#include "store/AppStore.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Card points.
constexpr double kPadding = 22;
constexpr double kDot = 15;
constexpr double kGap = 11.3348;
constexpr int kColumns = 6;
constexpr double kPopScale = 1.45;
constexpr double kPopSeconds = 0.18;
constexpr double kSettleSeconds = 0.35;

// The scale of a dot that began to pop `age` seconds ago.
double popScale(double age)
{
    if (age < 0 || age > kPopSeconds + kSettleSeconds)
        return 1;
    if (age < kPopSeconds)
        return 1 + (kPopScale - 1) * std::min(age / 0.08, 1.0);
    return 1 + (kPopScale - 1) * (1 - (age - kPopSeconds) / kSettleSeconds);
}

} // namespace

ActivityGridWidget::ActivityGridWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent)
    : DockCardView(DockCard::habits, Surface::slab, parent), store_(store), onOpen_(std::move(onOpen))
{
    setOnTap(onOpen_);
    new RightClick(this, [this] {
        if (onOpen_)
            onOpen_();
    });
    popStart_.fill(-1);
    clock_.start();
    popTimer_.setInterval(16);
    connect(&popTimer_, &QTimer::timeout, this, [this] {
        const double now = clock_.elapsed() / 1000.0;
        const bool popping = std::any_of(popStart_.begin(), popStart_.end(), [now](double start) {
            return start >= 0 && now - start <= kPopSeconds + kSettleSeconds;
        });
        if (!popping)
            popTimer_.stop();
        update();
    });
    connect(&store_, &AppStore::changed, this, &ActivityGridWidget::refresh);
    refresh();
}

ActivityGridWidget::~ActivityGridWidget()
{
    disconnect(&store_, nullptr, this, nullptr);
}

void ActivityGridWidget::refresh()
{
    const std::vector<Date> days = store_.activityGridDays();
    bool changed = false;
    const double now = clock_.elapsed() / 1000.0;
    const bool animate = shownOnce_ && isVisible() && !ViewEnvironment::of(this).widgetPreview;
    for (int i = 0; i < dotCount; ++i) {
        const int level = i < static_cast<int>(days.size())
            ? ActivityCell::level(store_.tasksCompleted(days[static_cast<std::size_t>(i)]))
            : 0;
        if (level == levels_[static_cast<std::size_t>(i)])
            continue;
        levels_[static_cast<std::size_t>(i)] = level;
        changed = true;
        if (animate) {
            popStart_[static_cast<std::size_t>(i)] = now;
            popTimer_.start();
        }
    }
    shownOnce_ = true;
    if (changed)
        update();
}

QRectF ActivityGridWidget::dotRect(int index) const
{
    const QRectF card = cardRect();
    const double scale = DockScale::current();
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
        if (dotRect(i).contains(point))
            return i;
    }
    return -1;
}

QString ActivityGridWidget::helpText(int index) const
{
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
    const double scale = DockScale::current();
    const double now = clock_.elapsed() / 1000.0;
    const double ring = std::max(0.8 * scale, 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < dotCount; ++i) {
        const int level = levels_[static_cast<std::size_t>(i)];
        QRectF dot = dotRect(i);
        const double start = popStart_[static_cast<std::size_t>(i)];
        const double grow = start >= 0 ? popScale(now - start) : 1;
        if (grow != 1) {
            const QPointF centre = dot.center();
            dot = QRectF(centre.x() - dot.width() * grow / 2, centre.y() - dot.height() * grow / 2, dot.width() * grow,
                         dot.height() * grow);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(ActivityCell::levelColor(level, theme));
        painter.drawEllipse(dot);
        if (level < 1) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(ActivityCell::emptyRingColor(theme), ring));
            painter.drawEllipse(dot.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        }
    }
}

} // namespace pellorin
