/*
 * Shows fourteen days of drinks as bars, with a line for the day in focus above and three summary
 * figures below. Both refresh and paintEvent read the store afresh through figures(): refresh
 * hands the results to animated values and rolling texts, and paintEvent combines fresh figures
 * with whatever those show at that moment. Pointer moves go through barAt to setHovered, which
 * starts the hover animations and then calls refresh, as a store change does. Hit testing and
 * drawing both take the chart's place from chartRect, so they agree.
 */
#include "features/hydration/HydrationHistoryPane.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/habits/ActivityCell.h"
#include "dock/BlurredShapes.h"
#include "features/hydration/HydrationReadings.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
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
constexpr double kHydrationHistoryPaneSpacing = 8;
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
constexpr double kBarGlowRadius = 6;
// How the bars, the hover line and the figures move.
constexpr double kBarResponse = 0.4;
constexpr double kBarDamping = 0.8;
constexpr double kHoverResponse = 0.28;
constexpr double kHoverDamping = 0.75;
constexpr int kLineFadeMs = 120;
constexpr double kStatResponse = 0.4;
constexpr double kStatDamping = 0.85;
// How far a changing figure travels, as a share of its line's height; negative: counting up.
constexpr double kFigureTravel = -0.5;

// Makes one muted colour from three strengths, and the palette decides which count: given 0.55,
// 0.6 and 0.5, a light palette takes its ink at 0.5, while a dark one takes white at what
// palette.opacity makes of the first two.
QColor historySecondary(const DockPalette& palette, double dark, double glass, double light)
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
    , lineFade_(new AnimatedValue(this, 1))
    , hoverCount_(new RollingText(this, 0, 0))
{
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // go unnoticed.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The arrays start out as null pointers, and refresh uses their entries without a check, so
    // they are filled before it runs.
    for (AnimatedValue*& share : shares_)
        share = new AnimatedValue(this, 0);
    for (AnimatedValue*& hover : hovers_)
        hover = new AnimatedValue(this, 0);
    for (RollingText*& stat : stats_)
        stat = new RollingText(this, kStatResponse, kStatDamping);
    connect(&store_, &AppStore::changed, this, &HydrationHistoryPane::refresh);
    refresh();
}

void HydrationHistoryPane::refresh()
{
    const Figures f = figures();
    // A pane out of sight takes the store's figures at once; in sight they move.
    const bool animate = isVisible();
    for (int i = 0; i < dayCount && i < static_cast<int>(f.counts.size()); ++i) {
        const std::int64_t count = f.counts[static_cast<std::size_t>(i)];
        // peak starts at 1 in Figures, so the division holds even when no day has a drink. With a
        // best day of 8, a day of 6 gets 0.75.
        const double share = count >= 1 ? static_cast<double>(count) / static_cast<double>(f.peak) : 0;
        AnimatedValue* value = shares_[static_cast<std::size_t>(i)];
        if (animate)
            value->animateTo(share, springDurationMs(kBarResponse, kBarDamping), springCurve(kBarResponse, kBarDamping));
        else
            value->setValue(share);
    }
    hoverCount_->setText(f.hoverCount, animate ? kLineFadeMs : 0, easeOutCurve());
    const QString values[] = {f.streakValue, f.averageValue, f.bestValue};
    for (std::size_t i = 0; i < stats_.size(); ++i)
        stats_[i]->setText(values[i], animate);
    // Labels, units and colours are not animated but read in paintEvent, so a repaint is due even
    // when no value moves.
    update();
}

void HydrationHistoryPane::setHovered(std::optional<int> bar)
{
    // Mouse moves within one slot arrive with the same bar; returning here keeps them from
    // restarting the fade and the springs.
    if (bar == hovered_)
        return;
    // Has to be read while hovered_ still names the old bar, so that the outgoing label is the one
    // shown up to now.
    const Figures before = figures();
    previousLabel_ = before.hoverLabel;
    previousHovering_ = hovered_.has_value();
    const bool animate = isVisible();
    // The two differ after the check above, so only the new one compares equal to bar. Going from
    // 3 to 5 sends hovers_[3] to 0 and hovers_[5] to 1; an empty side, as on entering or leaving
    // the chart, is skipped.
    for (const std::optional<int> changed : {hovered_, bar}) {
        if (!changed)
            continue;
        AnimatedValue* value = hovers_[static_cast<std::size_t>(*changed)];
        const double target = changed == bar ? 1 : 0;
        if (animate)
            value->animateTo(target, springDurationMs(kHoverResponse, kHoverDamping),
                             springCurve(kHoverResponse, kHoverDamping));
        else
            value->setValue(target);
    }
    hovered_ = bar;
    if (animate) {
        lineFade_->setValue(0);
        lineFade_->animateTo(1, kLineFadeMs, easeOutCurve());
    }
    refresh();
}

void HydrationHistoryPane::hideEvent(QHideEvent* event)
{
    // When the pane is hidden by a call, Qt has already cleared its visible flag before sending
    // this event, so setHovered sets the values directly and starts no animation.
    QWidget::hideEvent(event);
    // Hidden, the pane drops its hovered bar at once: it opens again with today in focus.
    setHovered(std::nullopt);
}

double HydrationHistoryPane::barShare(int index) const
{
    return shares_.at(static_cast<std::size_t>(index))->value();
}

double HydrationHistoryPane::barHover(int index) const
{
    return hovers_.at(static_cast<std::size_t>(index))->value();
}

double HydrationHistoryPane::hoverLineFade() const
{
    return lineFade_->value();
}

QString HydrationHistoryPane::hoverCountShown() const
{
    return hoverCount_->text();
}

QString HydrationHistoryPane::statValueShown(int line) const
{
    return stats_.at(static_cast<std::size_t>(line))->text();
}

double HydrationHistoryPane::paneWidth() const
{
    return kit::scaled(this, kPaneWidth);
}

double HydrationHistoryPane::contentTop() const
{
    return header_->sizeHint().height() + kit::scaled(this, kHydrationHistoryPaneSpacing);
}

// Lies below the header, a gap, the hover line and another gap: at the regular size 8 + 16 + 8 =
// 32 under the header. The gaps scale with the flyout's size, the hover line's 16 does not.
QRectF HydrationHistoryPane::chartRect() const
{
    const double top = contentTop() + kHoverLineHeight + kit::scaled(this, kHydrationHistoryPaneSpacing);
    return {0, top, paneWidth(), kit::scaled(this, kChartHeight)};
}

// Adds up the same stack that paintEvent draws, but estimates text heights from the font sizes: at
// the regular size 8 * 1.4 = 11.2 for the letters and 3 * 13 * 1.35 + 2 * 5 = 62.65 for the three
// figures. A line or gap added in paintEvent needs its share here too, or the pane has no room for
// it.
QSize HydrationHistoryPane::sizeHint() const
{
    const double letters = kit::scaled(this, kLetterSize) * 1.4;
    const double stats = 3 * kit::scaled(this, kValueSize) * 1.35 + 2 * kit::scaled(this, kStatSpacing);
    const double height = chartRect().bottom() + kit::scaled(this, kChartToLetters) + letters
        + kit::scaled(this, kHydrationHistoryPaneSpacing) + 1 + kit::scaled(this, kHydrationHistoryPaneSpacing) + stats;
    return {wholePixels(paneWidth()), wholePixels(height)};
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
    // The header is in no layout, so its place is set by hand whenever the pane's size or
    // environment changes.
    if (event->type() == QEvent::Resize || kit::environmentChanged(event))
        header_->setGeometry(0, 0, wholePixels(paneWidth()), header_->sizeHint().height());
    return EnvironmentSized::event(event);
}

// Divides the chart into equal slots, 196 / 14 = 14 points each at the regular size, so x = 30
// gives bar 2. QRectF::contains accepts the right edge, where x = 196 would give 14; the clamp
// turns that into 13.
std::optional<int> HydrationHistoryPane::barAt(QPointF point) const
{
    const QRectF chart = chartRect();
    if (!chart.contains(point))
        return std::nullopt;
    const int index = static_cast<int>((point.x() - chart.left()) / (chart.width() / dayCount));
    return std::clamp(index, 0, dayCount - 1);
}

QRectF HydrationHistoryPane::barRect(int index) const
{
    const QRectF chart = chartRect();
    const double slot = chart.width() / dayCount;
    return {chart.left() + slot * index, chart.top(), slot, chart.height()};
}

void HydrationHistoryPane::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(barAt(event->position()));
    EnvironmentSized::mouseMoveEvent(event);
}

void HydrationHistoryPane::leaveEvent(QEvent* event)
{
    setHovered(std::nullopt);
    EnvironmentSized::leaveEvent(event);
}

// Collects the figures and texts for one moment. It needs at least one day from the store, since
// the clamp on focus has no valid range when last is -1.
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
    // With no bar hovered the last day is in focus, which is today as long as the days run from
    // oldest to newest.
    const int focus = std::clamp(hovered_.value_or(last), 0, last);
    f.hoverLabel = dayLabel(f.days[static_cast<std::size_t>(focus)], today);
    f.hoverCount = HydrationReadings::hoverCountText(f.counts[static_cast<std::size_t>(focus)]);

    const std::int64_t streak = store_.hydrationStreak();
    f.streakAccented = streak > 0;
    // A streak of 0 shows a dash with no unit and no accent; a missing best day further down also
    // gets a dash and keeps its unit empty.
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

// Draws from top to bottom. figures() runs again for each paint, so a repaint during an animation
// asks the store anew, while bar heights, hover states and the rolling figures come from the
// animated members.
void HydrationHistoryPane::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const Figures f = figures();
    const DockFont face = ViewEnvironment::of(this).dockFont;
    const double width = paneWidth();
    const double slot = width / dayCount;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The hover line: the day's label fades over from the day in focus before; its count rolls.
    const bool hovering = hovered_.has_value();
    const double lineTop = contentTop();
    const double fade = std::clamp(lineFade_->value(), 0.0, 1.0);
    const auto labelFontFor = [this](bool hovered) {
        return kit::systemFont(kit::scaled(this, kHoverTextSize), hovered ? QFont::Medium : QFont::Normal);
    };
    // One baseline, taken from the current label's font, serves both labels, so they do not shift
    // against each other when their weights differ.
    const QFontMetricsF labelMetrics(labelFontFor(hovering));
    const double baseline = lineTop + (kHoverLineHeight - labelMetrics.height()) / 2 + labelMetrics.ascent();
    const auto drawLabel = [&](const QString& label, bool hovered, double opacity) {
        if (opacity <= 0.001)
            return;
        painter.save();
        painter.setOpacity(opacity);
        painter.setFont(labelFontFor(hovered));
        painter.setPen(hovered ? palette.ink() : historySecondary(palette, 0.55, 0.6, 0.5));
        painter.drawText(QPointF(0, baseline), label);
        painter.restore();
    };
    // At a fade of 0.25 the old label is drawn at 0.75 and the new one at 0.25. When the text is
    // unchanged, as on moving from no bar to today's, nothing fades and the label stays at full
    // opacity.
    if (fade < 1 && previousLabel_ != f.hoverLabel)
        drawLabel(previousLabel_, previousHovering_, 1 - fade);
    drawLabel(f.hoverLabel, hovering, previousLabel_ != f.hoverLabel ? fade : 1);
    const QFont countFont = dockFontFace(face, kit::scaled(this, kHoverTextSize));
    const QFontMetricsF countMetrics(countFont);
    // Must pick the same day as focus in figures(), or the count's colour would belong to a
    // different day than its text.
    const int focus = std::clamp(hovered_.value_or(static_cast<int>(f.counts.size()) - 1), 0,
                                 static_cast<int>(f.counts.size()) - 1);
    const bool drank = f.counts[static_cast<std::size_t>(focus)] >= 1;
    const QString& shownCount = hoverCount_->text();
    hoverCount_->paint(painter, QPointF(width - countMetrics.horizontalAdvance(shownCount), baseline), countFont,
                       drank ? historySecondary(palette, 0.68, 0.74, 0.66) : historySecondary(palette, 0.4, 0.45, 0.35),
                       kFigureTravel * countMetrics.height());

    // The bars, each springing to its share of the best day and into its hovered state.
    const QRectF chart = chartRect();
    const double capsule = kit::scaled(this, kCapsuleWidth);
    const double dpr = devicePixelRatioF();
    const DayKeyCalendar& calendar = dayKeyCalendar();
    const QDate today = calendar.date(store_.clock()());
    const QColor hoveredTrack = palette.isDark() ? QColor(255, 255, 255, 36) : kit::lightInk(0.08);
    for (std::size_t i = 0; i < f.days.size(); ++i) {
        // Mixing colours and setting opacity need 0 to 1, so this copy is clamped; grow takes the
        // raw value, is 1.06 at full hover and may pass that if the spring overshoots.
        const double hover = std::clamp(hovers_[i]->value(), 0.0, 1.0);
        const double grow = 1 + 0.06 * hovers_[i]->value();
        const double centre = chart.left() + slot * (static_cast<double>(i) + 0.5);
        painter.save();
        // Scales around the bar's foot, so a hovered bar grows upwards and to both sides while its
        // bottom centre stays in place.
        painter.translate(centre, chart.bottom());
        painter.scale(grow, grow);
        painter.translate(-centre, -chart.bottom());
        const QRectF track(centre - capsule / 2, chart.top(), capsule, chart.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::mix(palette.track(), hoveredTrack, hover));
        painter.drawRoundedRect(track, capsule / 2, capsule / 2);
        const std::int64_t count = f.counts[i];
        if (count >= 1) {
            // Never shorter than the capsule is wide, so the rounded ends keep their shape: at the
            // regular size 1 drink against a best of 20 would be 76 * 0.05 = 3.8 high and is drawn
            // 8 high. The inner max stops a spring from dipping below 0.
            const double h = std::max(chart.height() * std::max(shares_[i]->value(), 0.0), capsule);
            const QRectF water(track.left(), chart.bottom() - h, capsule, h);
            if (hover > 0.001) {
                // The glow is made for the bar's settled height, so a moving bar blurs nothing anew.
                const double settled =
                    std::max(chart.height() * static_cast<double>(count) / static_cast<double>(f.peak), capsule);
                const BlurredShape& glow = blurredShape(QSizeF(capsule, settled), capsule / 2, 0,
                                                        kit::scaled(this, kBarGlowRadius), hydrationBlueColor(), dpr);
                painter.setOpacity(0.7 * hover);
                painter.drawImage(QPointF(track.left(), chart.bottom() - settled) + glow.origin, glow.image);
            }
            QLinearGradient fill(water.topLeft(), water.bottomLeft());
            fill.setColorAt(0, hydrationCyanColor());
            fill.setColorAt(1, hydrationBlueColor());
            painter.setOpacity(0.9 + 0.1 * hover);
            painter.setBrush(fill);
            painter.drawRoundedRect(water, capsule / 2, capsule / 2);
            painter.setOpacity(1);
        }
        painter.restore();
        // Drawn after restore, so the dot does not grow with a hovered bar. At the regular size it
        // spans 2 to 5 points below the chart, ending where the letters begin.
        if (calendar.date(f.days[i]) == today) {
            const double dot = kit::scaled(this, kTodayDot);
            painter.setPen(Qt::NoPen);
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
        // Formatted in the calendar's own time zone, because the same instant read in another zone
        // could fall on the neighbouring weekday.
        const QString letter = DateFormats::format(f.days[i].toQDateTime(), QStringLiteral("EEEEE"),
                                                   calendar.timeZone());
        // While a bar is hovered its letter takes the ink from today's, so the two are not both
        // picked out.
        const bool inked = hovering ? hovered_ == static_cast<int>(i) : calendar.date(f.days[i]) == today;
        painter.setPen(inked ? palette.ink() : historySecondary(palette, 0.55, 0.6, 0.5));
        const double centre = chart.left() + slot * (static_cast<double>(i) + 0.5);
        painter.drawText(QPointF(centre - letterMetrics.horizontalAdvance(letter) / 2, letterTop + letterMetrics.ascent()),
                         letter);
    }

    // The divider and the figures.
    const double dividerTop = letterTop + letterMetrics.height() + kit::scaled(this, kHydrationHistoryPaneSpacing);
    painter.fillRect(QRectF(0, dividerTop, width, 1), historySecondary(palette, 0.09, 0.16, 0.1));
    const QFont statLabel = kit::systemFont(kit::scaled(this, kLabelSize));
    const QFont statValue = dockFontFace(face, kit::scaled(this, kValueSize));
    const QFont statUnit = kit::systemFont(kit::scaled(this, kUnitSize));
    const QFontMetricsF valueMetrics(statValue);
    const QFontMetricsF unitMetrics(statUnit);
    const double lineHeight = valueMetrics.height() * 1.1;
    double y = dividerTop + 1 + kit::scaled(this, kHydrationHistoryPaneSpacing) + valueMetrics.ascent();
    // The order must match values in refresh, because the rolling text is picked from stats_ by
    // the line's position in this array.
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
        painter.setPen(historySecondary(palette, 0.55, 0.6, 0.5));
        painter.drawText(QPointF(0, y), line.label);
        // Each line is filled in from the right: at the regular size, with a unit 30 wide, the
        // value ends at 196 - 30 - 5 = 161; without a unit it ends at 196.
        double right = width;
        if (!line.unit.isEmpty()) {
            right -= unitMetrics.horizontalAdvance(line.unit);
            painter.setFont(statUnit);
            painter.setPen(historySecondary(palette, 0.68, 0.74, 0.66));
            painter.drawText(QPointF(right, y), line.unit);
            right -= kit::scaled(this, kStatSpacing);
        }
        const RollingText& value = *stats_[static_cast<std::size_t>(&line - lines)];
        value.paint(painter, QPointF(right - valueMetrics.horizontalAdvance(value.text()), y), statValue,
                    line.accented ? palette.water() : palette.ink(), kFigureTravel * valueMetrics.height());
        y += lineHeight + kit::scaled(this, kStatSpacing);
    }
}

} // namespace pellorin
