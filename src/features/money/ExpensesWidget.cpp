/*
 * Draws the expenses card and keeps it in step with the store. State changes, a new day and
 * environment changes all lead to refresh(), which builds a new reading, hands its figure to the
 * rolling text and asks for a repaint. Painting works only from the stored reading, the
 * environment and the rolling text, and doesn't query the log. A reading with a budget share gets
 * a progress bar; without one, the seven days are drawn as a chart.
 */
#include "features/money/ExpensesWidget.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "flyout/SystemBar.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <utility>
#include <vector>

namespace pellorin {

namespace {

// What the card's figures are made of: the instant and amount of every entry from a week before
// the month that holds `now` on (the week's bars and budget periods fall inside), and the budget
// settings. Notes, categories and older
// entries leave the card as it is, so a change to them is not followed.
std::pair<std::vector<std::pair<Date, Decimal>>, ExpenseSettings> expensesCardKey(const AppState& state, Date now)
{
    const ExpenseCalendar calendar = ExpenseCalendar::current();
    const QDate today = calendar.day(now);
    // Seven days before the 1st is enough for the chart: when today is the 1st, its bars begin six
    // days earlier, one day inside this limit.
    const Date from = calendar.startOf(QDate(today.year(), today.month(), 1).addDays(-7));
    std::vector<std::pair<Date, Decimal>> recent;
    for (const Expense& expense : state.expenseLog) {
        // An entry at exactly the limit is kept.
        if (!(expense.date < from))
            recent.emplace_back(expense.date, expense.amount);
    }
    return {std::move(recent), state.expenses};
}

// Card points, times the dock scale.
constexpr double kExpensesWidgetCardPadding = 20;
constexpr double kCardTitleSize = 14;
constexpr double kCardFigureSize = 36;
constexpr double kCardFigureTop = 2;
constexpr double kCardLeastFigureScale = 0.6;
constexpr double kCardLeastGap = 8;
constexpr double kCardBarHeight = 8;
constexpr double kCardChartHeight = 42;
constexpr double kCardChartGap = 3;
constexpr double kCardChartSpacing = 4;
constexpr double kCardLetterSize = 10;
constexpr double kCardBarRadius = 2;
constexpr double kCardLeastBar = 5;
// Lower than the least bar, so a day with a tiny total still looks different from a day with none.
constexpr double kCardEmptyBar = 2;
constexpr double kCardFootSize = 14;
constexpr double kCardLeastFootScale = 0.7;
// A new figure rolls in over 0.35 s, easing out; its characters travel half the figure size.
constexpr int kCardFigureMs = 350;
constexpr double kCardTravel = 0.5;

// On a dark palette the opacity comes from the `dark` and `glass` values; otherwise only `light`
// counts.
QColor cardFadedInk(const DockPalette& palette, double dark, double glass, double light)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(dark, glass));
    return kit::withOpacity(DockPalette::lightInkColor(), light);
}

QColor cardFaintTone(const DockPalette& palette)
{
    return cardFadedInk(palette, 0.4, 0.45, 0.35);
}

// `font` made smaller until `text` fits `room`, down to `least` of its size.
QFont cardFitted(QFont font, const QString& text, double room, double least)
{
    // A QFont holds its size in pixels or in points, and pixelSize() is -1 for the latter, so the
    // unit found here is also the one written back.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > room && natural > 0) {
        // With `least` at 0.6, a 36 px text 120 wide in a room of 90 scales by 0.75 to 27 px. At
        // 200 wide the ratio 0.45 is raised to 0.6, giving 22 px, and the text still overruns the
        // room.
        const double scale = std::max(room / natural, least);
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, qRound(size * scale)));
        else
            font.setPointSizeF(size * scale);
    }
    return font;
}

} // namespace

ExpensesWidget::ExpensesWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent)
    : DockCardView(DockCard::expenses, Surface::slab, parent)
    , store_(store)
    , onOpen_(std::move(onOpen))
    , figureText_(new RollingText(this, 0.35, 1))
{
    // Uses the member, because the parameter of nearly the same name has already been moved from.
    setOnTap(onOpen_);
    // The helper is owned by this widget. The preview flag is read at each click, not here, so a
    // later change of environment is respected.
    new RightClick(this, [this] {
        if (onOpen_ && !ViewEnvironment::of(this).widgetPreview)
            onOpen_();
    });
    // The recent entries and the budget when the state is written; the day as the time moves on.
    followState(store_, this, [this](const AppState& state) { return expensesCardKey(state, store_.clock()()); },
                &ExpensesWidget::refresh);
    followState(store_, this, [](const AppStore& s) { return s.dayKey(0); }, &ExpensesWidget::refresh);
    refresh();
}

// Does nothing when the new reading equals the stored one, unless the change counter is zero. That
// is how the first call, and the calls made from event(), get through to the repaint.
void ExpensesWidget::refresh()
{
    ExpensesReading reading =
        ExpensesReading::of(store_.state(), store_.clock()(), ViewEnvironment::of(this).widgetPreview);
    if (reading == reading_ && readingChanges_ > 0)
        return;
    // Decided before the text is replaced: an empty old text means the first figure, which appears
    // at once instead of rolling in.
    const bool animate = !figureText_->text().isEmpty() && isVisible() && !ViewEnvironment::of(this).widgetPreview;
    if (reading.figure != figureText_->text()) {
        const double today = reading.week.empty() ? 0 : reading.week.back().value;
        // Compares today's totals as numbers, since the figure itself is formatted text. An equal
        // total counts as upward, and the direction stays as it was while the figure is unchanged.
        rollsUp_ = today >= shownToday_;
        shownToday_ = today;
        if (animate)
            figureText_->setText(reading.figure, kCardFigureMs, easeOutCurve());
        else
            figureText_->setText(reading.figure, false);
    }
    const bool preview = ViewEnvironment::of(this).widgetPreview;
    // Has to run before the move below, as it compares the new reading with the old one.
    if (!preview && (reading.figure != reading_.figure || reading.foot != reading_.foot))
        debugLog(QStringLiteral("expenses card figure=%1 foot=%2").arg(reading.figure, reading.foot.value_or(QString())));
    reading_ = std::move(reading);
    ++readingChanges_;
    setAccessibleName(reading_.spoken);
    update();
}

// Both limits are inclusive: 0.74 gives ink, 0.75 amber, 1 and above red. The share isn't capped
// here, so overspending is still seen as such.
QColor ExpensesWidget::barFill() const
{
    const double fraction = reading_.budgetFraction.value_or(0);
    if (fraction >= 1)
        return alertRedColor();
    if (fraction >= 0.75)
        return warningAmberColor();
    return DockPalette(ViewEnvironment::of(this).dockTheme).ink();
}

// Follows the same limits as the bar, so the foot and the bar change colour together; without a
// warning the line stays faint.
QColor ExpensesWidget::footColor() const
{
    if (reading_.footIsWarning && reading_.budgetFraction) {
        if (*reading_.budgetFraction >= 1)
            return alertRedColor();
        if (*reading_.budgetFraction >= 0.75)
            return warningAmberColor();
    }
    return cardFaintTone(DockPalette(ViewEnvironment::of(this).dockTheme));
}

// Heights are relative to the week's largest day. With a peak of 60, a day of 30 gets 21 points, a
// day of 4 would get 2.8 and is raised to 5, and an empty day gets 2, all times the dock scale.
// The order matches the reading's week, which the painter relies on when it indexes both.
std::vector<double> ExpensesWidget::weekBarHeights() const
{
    const double scale = ViewEnvironment::of(this).dockScale;
    double peak = 0;
    for (const ExpensesReading::Day& day : reading_.week)
        peak = std::max(peak, day.value);
    peak = std::max(peak, 0.0001);
    std::vector<double> heights;
    for (const ExpensesReading::Day& day : reading_.week) {
        if (day.value > 0)
            heights.push_back(std::max(kCardChartHeight * day.value / peak, kCardLeastBar) * scale);
        else
            heights.push_back(kCardEmptyBar * scale);
    }
    return heights;
}

// Lays the card out from both ends: heading and figure from the top, foot from the bottom, and
// then the bar or chart in the space left between them.
void ExpensesWidget::paintContent(QPainter& painter, const QRectF& card)
{
    const double s = ViewEnvironment::of(this).dockScale;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const QRectF content = card.adjusted(kExpensesWidgetCardPadding * s, kExpensesWidgetCardPadding * s, -kExpensesWidgetCardPadding * s, -kExpensesWidgetCardPadding * s);
    painter.setRenderHint(QPainter::Antialiasing);

    // The heading and today's figure.
    const QFont titleFont = kit::systemFont(kCardTitleSize * s);
    const double titleHeight = QFontMetricsF(titleFont).height();
    painter.setFont(titleFont);
    painter.setPen(cardFadedInk(palette, 0.55, 0.6, 0.5));
    painter.drawText(QRectF(content.left(), content.top(), content.width(), titleHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Spent today"));

    const QFont fullFigure = dockFontFace(ViewEnvironment::of(this).dockFont, kCardFigureSize * s);
    // The height is taken from the full-size font, so a figure shrunk to fit doesn't shift
    // whatever lies below it.
    const double figureHeight = QFontMetricsF(fullFigure).height();
    const QRectF figureRect(content.left(), content.top() + titleHeight + kCardFigureTop * s, content.width(),
                            figureHeight);
    const QFont figureFont = cardFitted(fullFigure, reading_.figure, figureRect.width(), kCardLeastFigureScale);
    const QFontMetricsF figureMetrics(figureFont);
    // Centres the possibly smaller line in the full-height rectangle, then goes down by the
    // ascent, because the text is placed by its baseline.
    const double baseline =
        figureRect.top() + (figureRect.height() - figureMetrics.height()) / 2 + figureMetrics.ascent();
    painter.save();
    // The clip cuts at the sides but leaves one figure height free above and below, room for the
    // characters' travel of half the figure size. Intersecting keeps any clip already set, and the
    // restore below ends this one.
    painter.setClipRect(figureRect.adjusted(0, -figureRect.height(), 0, figureRect.height()), Qt::IntersectClip);
    figureText_->paint(painter, QPointF(figureRect.left(), baseline), figureFont, palette.ink(),
                       kCardTravel * kCardFigureSize * s * (rollsUp_ ? -1 : 1));
    painter.restore();

    // The foot line at the bottom.
    double bottom = content.bottom();
    if (reading_.foot) {
        const QFont footFont = kit::systemFont(kCardFootSize * s);
        const double footHeight = QFontMetricsF(footFont).height();
        const QRectF footRect(content.left(), content.bottom() - footHeight, content.width(), footHeight);
        painter.setFont(cardFitted(footFont, *reading_.foot, footRect.width(), kCardLeastFootScale));
        painter.setPen(footColor());
        painter.drawText(footRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, *reading_.foot);
        // Without a foot line the middle part may use the space down to the card's padding.
        bottom = footRect.top();
    }

    // The bar or the chart, midway between the figure and the foot.
    const double top = figureRect.bottom();
    const QFont letterFont = kit::systemFont(kCardLetterSize * s);
    const double letterHeight = QFontMetricsF(letterFont).height();
    const double middleHeight =
        reading_.budgetFraction ? kCardBarHeight * s : kCardChartHeight * s + kCardChartGap * s + letterHeight;
    // With 60 points between figure and foot, a bar 8 high starts 26 below the figure. When space
    // is short, the gap of 8 under the figure is kept first.
    const double middleTop = top + std::max(kCardLeastGap * s, (bottom - top - middleHeight) / 2);

    if (reading_.budgetFraction) {
        // The length is capped at a full bar, while the colour comes from the uncapped share.
        SystemBar::paint(painter, QRectF(content.left(), middleTop, content.width(), kCardBarHeight * s),
                         std::min(*reading_.budgetFraction, 1.0), barFill(), palette.track());
        return;
    }
    const auto count = static_cast<double>(reading_.week.size());
    // An empty week would otherwise lead to a division by zero in the bar width.
    if (count == 0)
        return;
    const double spacing = kCardChartSpacing * s;
    // Seven bars have six gaps: a content width of 164 at scale 1 leaves 140, so each bar is 20
    // wide.
    const double width = (content.width() - spacing * (count - 1)) / count;
    const std::vector<double> heights = weekBarHeights();
    const QColor rest = kit::withOpacity(
        palette.isDark() ? kit::withOpacity(Qt::white, 0.85) : kit::withOpacity(DockPalette::lightInkColor(), 0.75),
        0.35);
    const QColor todayLetter = cardFadedInk(palette, 0.68, 0.74, 0.66);
    // The bars share this lower edge and grow upwards from it; the letters hang below it.
    const double chartBottom = middleTop + kCardChartHeight * s;
    painter.setFont(letterFont);
    for (std::size_t index = 0; index < reading_.week.size(); ++index) {
        const ExpensesReading::Day& day = reading_.week[index];
        const double left = content.left() + static_cast<double>(index) * (width + spacing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(left, chartBottom - heights[index], width, heights[index]), kCardBarRadius * s,
                           kCardBarRadius * s);
        painter.fillPath(bar, day.isToday ? palette.ink() : rest);
        painter.setPen(day.isToday ? todayLetter : cardFaintTone(palette));
        painter.drawText(QRectF(left, chartBottom + kCardChartGap * s, width, letterHeight), Qt::AlignCenter, day.letter);
    }
}

bool ExpensesWidget::event(QEvent* event)
{
    // Resetting the counter makes refresh() carry on even when the reading is equal, because
    // theme, font and scale affect the painting without being part of the reading. The base class
    // still receives the event afterwards.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange) {
        // The preview flag comes with the environment.
        readingChanges_ = 0;
        refresh();
    }
    return DockCardView::event(event);
}

} // namespace pellorin
