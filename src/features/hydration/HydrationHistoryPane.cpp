#include "features/hydration/HydrationHistoryPane.h"

#include "dock/AccentColors.h"
#include "dock/DockTypeface.h"
#include "features/habits/ActivityCell.h"
#include "features/hydration/HydrationReadings.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "platform/DateFormats.h"
#include "store/AppStore.h"
#include "store/model/DayKey.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kPaneWidth = 196;
constexpr double kSpacing = 8;
constexpr double kHoverLineHeight = 16; // fixed
constexpr double kHoverTextSize = 11;
constexpr double kChartHeight = 76;
constexpr double kChartToLetters = 5;
constexpr double kCapsuleWidth = 8;
constexpr double kTodayDot = 3;
constexpr double kTodayDrop = 5; // fixed
constexpr double kLetterSize = 8;
constexpr double kStatSpacing = 5;
constexpr double kLabelSize = 11;
constexpr double kValueSize = 13;
constexpr double kUnitSize = 10;

QColor secondary(const DockPalette& palette, double dark, double glass, double light)
{
    if (!palette.isDark())
        return kit::lightInk(light);
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(palette.opacity(dark, glass)));
    return white;
}

} // namespace

HydrationHistoryPane::HydrationHistoryPane(AppStore& store, QWidget* parent)
    : EnvironmentSized(parent)
    , store_(store)
    , header_(new FlyoutHeader(tr("Last ") + QString::number(dayCount) + tr(" days"), QString(), this))
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&store_, &AppStore::changed, this, qOverload<>(&QWidget::update));
}

double HydrationHistoryPane::paneWidth() const
{
    return kit::scaled(this, kPaneWidth);
}

double HydrationHistoryPane::contentTop() const
{
    return header_->sizeHint().height() + kit::scaled(this, kSpacing);
}

QRectF HydrationHistoryPane::chartRect() const
{
    const double top = contentTop() + kHoverLineHeight + kit::scaled(this, kSpacing);
    return {0, top, paneWidth(), kit::scaled(this, kChartHeight)};
}

QSize HydrationHistoryPane::sizeHint() const
{
    const double letters = kit::scaled(this, kLetterSize) * 1.4;
    const double stats = 3 * kit::scaled(this, kValueSize) * 1.35 + 2 * kit::scaled(this, kStatSpacing);
    const double height = chartRect().bottom() + kit::scaled(this, kChartToLetters) + letters
        + kit::scaled(this, kSpacing) + 1 + kit::scaled(this, kSpacing) + stats;
    return {static_cast<int>(std::ceil(paneWidth())), static_cast<int>(std::ceil(height))};
}

bool HydrationHistoryPane::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<int> bar = barAt(help->pos()))
            QToolTip::showText(help->globalPos(), barHelpText(*bar), this);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Resize || kit::environmentChanged(event))
        header_->setGeometry(0, 0, static_cast<int>(std::ceil(paneWidth())), header_->sizeHint().height());
    return EnvironmentSized::event(event);
}

std::optional<int> HydrationHistoryPane::barAt(QPointF point) const
{
    const QRectF chart = chartRect();
    if (!chart.contains(point))
        return std::nullopt;
    const int index = static_cast<int>((point.x() - chart.left()) / (chart.width() / dayCount));
    return std::clamp(index, 0, dayCount - 1);
}

void HydrationHistoryPane::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> bar = barAt(event->position());
    if (bar != hovered_) {
        hovered_ = bar;
        update();
    }
    EnvironmentSized::mouseMoveEvent(event);
}

void HydrationHistoryPane::leaveEvent(QEvent* event)
{
    hovered_.reset();
    update();
    EnvironmentSized::leaveEvent(event);
}

HydrationHistoryPane::Figures HydrationHistoryPane::figures() const
{
    Figures f;
    f.days = store_.recentDays(dayCount);
    for (const Date day : f.days) {
        f.counts.push_back(store_.drinks(day));
        f.peak = std::max(f.peak, f.counts.back());
    }
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const Date today = calendar.startOfDay(calendar.date(store_.clock()()));
    const int last = static_cast<int>(f.days.size()) - 1;
    const int focus = std::clamp(hovered_.value_or(last), 0, last);
    f.hoverLabel = dayLabel(f.days[static_cast<std::size_t>(focus)], today);
    f.hoverCount = HydrationReadings::hoverCountText(f.counts[static_cast<std::size_t>(focus)]);

    const std::int64_t streak = store_.hydrationStreak();
    f.streakAccented = streak > 0;
    f.streakValue = streak > 0 ? QString::number(streak) : QStringLiteral("—");
    f.streakUnit = streak > 0 ? HydrationReadings::streakUnit(streak) : QString();
    f.averageValue = HydrationReadings::averageText(store_.averageDrinks(dayCount));
    if (const std::optional<AppStore::DrinkDay> best = store_.bestDrinkDay(dayCount)) {
        f.bestValue = QString::number(best->count);
        f.bestUnit = ActivityCell::formattedDay(best->day);
    } else {
        f.bestValue = QStringLiteral("—");
    }
    return f;
}

QString HydrationHistoryPane::barHelpText(int index) const
{
    const std::vector<Date> days = store_.recentDays(dayCount);
    if (index < 0 || index >= static_cast<int>(days.size()))
        return {};
    const Date day = days[static_cast<std::size_t>(index)];
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const bool isToday = calendar.date(day) == calendar.date(store_.clock()());
    return HydrationReadings::barHelpText(store_.drinks(day), isToday, ActivityCell::formattedDay(day));
}

void HydrationHistoryPane::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const Figures f = figures();
    const DockFont face = DockTypeface::current();
    const double width = paneWidth();
    const double slot = width / dayCount;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The hover line.
    const bool hovering = hovered_.has_value();
    const double lineTop = contentTop();
    const QFont labelFont = kit::systemFont(kit::scaled(this, kHoverTextSize), hovering ? QFont::Medium : QFont::Normal);
    const QFontMetricsF labelMetrics(labelFont);
    const double baseline = lineTop + (kHoverLineHeight - labelMetrics.height()) / 2 + labelMetrics.ascent();
    painter.setFont(labelFont);
    painter.setPen(hovering ? palette.ink() : secondary(palette, 0.55, 0.6, 0.5));
    painter.drawText(QPointF(0, baseline), f.hoverLabel);
    const QFont countFont = dockFontFace(face, kit::scaled(this, kHoverTextSize));
    const QFontMetricsF countMetrics(countFont);
    const int focus = std::clamp(hovered_.value_or(static_cast<int>(f.counts.size()) - 1), 0,
                                 static_cast<int>(f.counts.size()) - 1);
    const bool drank = f.counts[static_cast<std::size_t>(focus)] >= 1;
    painter.setFont(countFont);
    painter.setPen(drank ? secondary(palette, 0.68, 0.74, 0.66) : secondary(palette, 0.4, 0.45, 0.35));
    painter.drawText(QPointF(width - countMetrics.horizontalAdvance(f.hoverCount), baseline), f.hoverCount);

    // The bars.
    const QRectF chart = chartRect();
    const double capsule = kit::scaled(this, kCapsuleWidth);
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const QDate today = calendar.date(store_.clock()());
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        const bool hovered = hovered_ == static_cast<int>(i);
        const double centre = chart.left() + slot * (static_cast<double>(i) + 0.5);
        painter.save();
        if (hovered) {
            painter.translate(centre, chart.bottom());
            painter.scale(1.06, 1.06);
            painter.translate(-centre, -chart.bottom());
        }
        const QRectF track(centre - capsule / 2, chart.top(), capsule, chart.height());
        QColor trackColor = palette.track();
        if (hovered)
            trackColor = palette.isDark() ? QColor(255, 255, 255, 36) : kit::lightInk(0.08);
        painter.setPen(Qt::NoPen);
        painter.setBrush(trackColor);
        painter.drawRoundedRect(track, capsule / 2, capsule / 2);
        const std::int64_t count = f.counts[i];
        if (count >= 1) {
            const double h = std::max(chart.height() * static_cast<double>(count) / static_cast<double>(f.peak), capsule);
            const QRectF water(track.left(), chart.bottom() - h, capsule, h);
            QLinearGradient fill(water.topLeft(), water.bottomLeft());
            fill.setColorAt(0, hydrationCyanColor());
            fill.setColorAt(1, hydrationBlueColor());
            painter.setOpacity(hovered ? 1 : 0.9);
            painter.setBrush(fill);
            painter.drawRoundedRect(water, capsule / 2, capsule / 2);
            painter.setOpacity(1);
        }
        painter.restore();
        if (calendar.date(f.days[i]) == today) {
            const double dot = kit::scaled(this, kTodayDot);
            painter.setBrush(palette.ink());
            painter.drawEllipse(QRectF(centre - dot / 2, chart.bottom() - dot + kTodayDrop, dot, dot));
        }
    }

    // The weekday letters.
    const QFont letterFont = dockFontFace(face, kit::scaled(this, kLetterSize));
    const QFontMetricsF letterMetrics(letterFont);
    const double letterTop = chart.bottom() + kit::scaled(this, kChartToLetters);
    painter.setFont(letterFont);
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        const QString letter = DateFormats::format(f.days[i].toQDateTime(), QStringLiteral("EEEEE"),
                                                   calendar.timeZone());
        const bool inked = hovering ? hovered_ == static_cast<int>(i) : calendar.date(f.days[i]) == today;
        painter.setPen(inked ? palette.ink() : secondary(palette, 0.55, 0.6, 0.5));
        const double centre = chart.left() + slot * (static_cast<double>(i) + 0.5);
        painter.drawText(QPointF(centre - letterMetrics.horizontalAdvance(letter) / 2, letterTop + letterMetrics.ascent()),
                         letter);
    }

    // The divider and the figures.
    const double dividerTop = letterTop + letterMetrics.height() + kit::scaled(this, kSpacing);
    painter.fillRect(QRectF(0, dividerTop, width, 1), secondary(palette, 0.09, 0.16, 0.1));
    const QFont statLabel = kit::systemFont(kit::scaled(this, kLabelSize));
    const QFont statValue = dockFontFace(face, kit::scaled(this, kValueSize));
    const QFont statUnit = kit::systemFont(kit::scaled(this, kUnitSize));
    const QFontMetricsF valueMetrics(statValue);
    const QFontMetricsF unitMetrics(statUnit);
    const double lineHeight = valueMetrics.height() * 1.1;
    double y = dividerTop + 1 + kit::scaled(this, kSpacing) + valueMetrics.ascent();
    const struct {
        QString label;
        QString value;
        QString unit;
        bool accented;
    } lines[] = {{tr("Streak"), f.streakValue, f.streakUnit, f.streakAccented},
                 {tr("Average"), f.averageValue, tr("a day"), false},
                 {tr("Best"), f.bestValue, f.bestUnit, false}};
    for (const auto& line : lines) {
        painter.setFont(statLabel);
        painter.setPen(secondary(palette, 0.55, 0.6, 0.5));
        painter.drawText(QPointF(0, y), line.label);
        double right = width;
        if (!line.unit.isEmpty()) {
            right -= unitMetrics.horizontalAdvance(line.unit);
            painter.setFont(statUnit);
            painter.setPen(secondary(palette, 0.68, 0.74, 0.66));
            painter.drawText(QPointF(right, y), line.unit);
            right -= kit::scaled(this, kStatSpacing);
        }
        painter.setFont(statValue);
        painter.setPen(line.accented ? palette.water() : palette.ink());
        painter.drawText(QPointF(right - valueMetrics.horizontalAdvance(line.value), y), line.value);
        y += lineHeight + kit::scaled(this, kStatSpacing);
    }
}

} // namespace pellorin
