/*
 * Paints the chosen day's name, its total and the budget's sentence and bar directly, with no
 * layout. setValues() turns the decimals into finished texts and a budget fraction; sizing,
 * painting and colours then read those stored results and work out no money themselves. The
 * amount's text lives in the RollingText, which serves both as the value shown and as the one a
 * new total is compared with. sizeHint() and paintEvent() add up the same paddings, gaps and font
 * heights, so a change to one needs the same change in the other.
 */
#include "features/money/ExpenseHero.h"

#include "dock/AccentColors.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/ClockFormat.h"
#include "features/money/ExpenseFormat.h"
#include "features/money/ExpenseMath.h"
#include "flyout/SystemBar.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "platform/DateFormats.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kHeroPadX = 12;
constexpr double kHeroPadY = 10;
constexpr double kHeroSpacing = 8;
constexpr double kHeroTitleGap = 2;
constexpr double kHeroTitleSize = 13;
constexpr double kHeroLineSize = 11;
constexpr double kHeroAmountSize = 28;
constexpr double kHeroLeastAmount = 0.6;
// A new total rolls in on this spring, its changed figures travelling half the amount's size.
constexpr double kHeroAmountResponse = 0.5;
constexpr double kHeroAmountDamping = 1;
constexpr double kHeroAmountTravel = 0.5;
constexpr double kHeroLeastGap = 8;
constexpr double kHeroBarHeight = 6;

} // namespace

// Calendar days are compared, not hours passed: an entry from 23:50 looked at from 00:10 reads
// "Yesterday" though only twenty minutes lie between. A day after today gets the date form as
// well.
QString expenseDayLabel(Date day, Date now, const ExpenseCalendar& calendar)
{
    const QDate shown = calendar.day(day);
    const QDate today = calendar.day(now);
    if (shown == today)
        return QCoreApplication::translate("ExpenseHero", "Today");
    // QDate gives an invalid date when addDays() leaves its range, and two invalid dates compare
    // equal, so without this check an invalid day could be called "Yesterday".
    if (const QDate before = today.addDays(-1); before.isValid() && shown == before)
        return QCoreApplication::translate("ExpenseHero", "Yesterday");
    return shortDayDateString(day.toQDateTime(), DateFormats::timeLocale(), calendar.timeZone);
}

ExpenseHero::ExpenseHero(QWidget* parent)
    : FlyoutRowCard(parent)
    , amount_(new RollingText(this, kHeroAmountResponse, kHeroAmountDamping))
{
    setTracksHover(false);
    setSelected(true);
    // The height comes from sizeHint() alone, so a change of its result must be announced with
    // updateGeometry().
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The large amount comes from `spent`, the bar and the sentence from `inPeriod`. With a weekly
// budget of 60, 12.50 on the day and 45 in the week show "$12.50" above a bar at 0.75.
void ExpenseHero::setValues(const Decimal& spent, const Decimal& inPeriod, const ExpenseSettings& settings, Date day,
                            Date now)
{
    std::optional<Decimal> budget;
    // The figure is measured against whichever period budgetPeriod names, not just a day, and is
    // not converted between them.
    if (settings.dailyBudget && *settings.dailyBudget > Decimal())
        budget = settings.dailyBudget;
    const QString title = expenseDayLabel(day, now);
    const QString amount = ExpenseFormat::currency(spent);
    const std::optional<double> fraction = ExpenseMath::budgetFraction(inPeriod, budget);
    const std::optional<QString> sentence = ExpenseFormat::budgetSentence(inPeriod, budget, settings.budgetPeriod);
    // Comparing the finished texts, not the decimals, also notices a day that has turned from
    // "Today" to "Yesterday" with the same sums. Equal values leave a running roll alone.
    if (title == title_ && amount == amount_->text() && fraction == fraction_ && sentence == sentence_)
        return;
    // Taken before fraction_ is overwritten. The bar and the sentence come and go with the budget,
    // so a change of figures alone keeps the height and needs only a repaint.
    const bool taller = fraction.has_value() != fraction_.has_value();
    title_ = title;
    // The first total, and one set while out of view, stands at once.
    amount_->setText(amount, !amount_->text().isEmpty() && isVisible());
    fraction_ = fraction;
    sentence_ = sentence;
    if (taller)
        updateGeometry();
    update();
}

QString ExpenseHero::amountText() const
{
    return amount_->text();
}

bool ExpenseHero::isAmountMoving() const
{
    return amount_->isMoving();
}

// The thresholds are tested from the top down: 1.2 is red, 0.8 amber, 0.5 neutral. No budget
// counts as 0 and so gives the neutral fill.
QColor ExpenseHero::barFill() const
{
    const double fraction = fraction_.value_or(0);
    if (fraction >= 1)
        return alertRedColor();
    if (fraction >= 0.75)
        return warningAmberColor();
    const DockPalette palette = kit::palette(this);
    return palette.isDark() ? kit::withOpacity(Qt::white, 0.85) : kit::lightInk(0.75);
}

// There is no amber step here: at 0.8 the bar is amber while the sentence keeps its secondary ink.
QColor ExpenseHero::sentenceColor() const
{
    if (fraction_ && *fraction_ >= 1)
        return alertRedColor();
    return kit::secondaryInk(kit::palette(this));
}

// This is the full size, before paintEvent() shrinks a copy to fit.
QFont ExpenseHero::amountFont() const
{
    return dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kHeroAmountSize));
}

// The row is as high as the taller of the left column and the full-size amount. At the regular
// size the bar with its gap adds 8 + 6 = 14 and the two paddings add 20.
QSize ExpenseHero::sizeHint() const
{
    const double titleHeight = QFontMetricsF(kit::systemFont(kit::scaled(this, kHeroTitleSize))).height();
    const double lineHeight = QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kHeroLineSize))).height();
    const double left = titleHeight + (sentence_ ? kit::scaled(this, kHeroTitleGap) + lineHeight : 0);
    double height = std::max(left, QFontMetricsF(amountFont()).height());
    if (fraction_)
        height += kit::scaled(this, kHeroSpacing) + kit::scaled(this, kHeroBarHeight);
    height += 2 * kit::scaled(this, kHeroPadY);
    // The width is nominal, since the Expanding policy lets the parent stretch it.
    return {200, wholePixels(height)};
}

// The heights depend on the environment's font and size, so the layout has to ask for the hint
// again when these change.
bool ExpenseHero::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void ExpenseHero::paintEvent(QPaintEvent* event)
{
    // Painted first, so that whatever the base class draws lies beneath the texts and the bar.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);
    const double padX = kit::scaled(this, kHeroPadX);
    const double padY = kit::scaled(this, kHeroPadY);
    const QRectF content = QRectF(rect()).adjusted(padX, padY, -padX, -padY);

    const QFont titleFont = kit::systemFont(kit::scaled(this, kHeroTitleSize), QFont::Medium);
    const QFont lineFont = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kHeroLineSize));
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lineMetrics(lineFont);
    const double leftHeight =
        titleMetrics.height() + (sentence_ ? kit::scaled(this, kHeroTitleGap) + lineMetrics.height() : 0);

    // The amount, shrunk down to 0.6 of its size to fit beside the title, then cut.
    const double titleWidth = titleMetrics.horizontalAdvance(title_);
    const double lineWidth = sentence_ ? lineMetrics.horizontalAdvance(*sentence_) : 0;
    // With content 200 wide, a sentence of 90 and a gap of 8, the room is 102. An amount 136 wide
    // is scaled by 0.75, from 28 to 21 points. One 204 wide would need 0.5, stops at 0.6, is still
    // about 122 wide and so loses its end.
    const double room = content.width() - std::max(titleWidth, lineWidth) - kit::scaled(this, kHeroLeastGap);
    QFont amount = amountFont();
    const QString& amountText = amount_->text();
    const double natural = QFontMetricsF(amount).horizontalAdvance(amountText);
    // An empty amount has width 0 and would divide by zero once the room is negative. A negative
    // ratio ends at the least size.
    if (natural > room && natural > 0)
        amount.setPointSizeF(amount.pointSizeF() * std::max(room / natural, kHeroLeastAmount));
    const QFontMetricsF amountMetrics(amount);
    // Measured with the unshrunk font, as in sizeHint(), so a long amount does not move the
    // baseline.
    const double rowHeight = std::max(leftHeight, QFontMetricsF(amountFont()).height());

    // Everything on the last baseline of the left column.
    const double baseline = content.top() + rowHeight - (sentence_ ? lineMetrics.descent() : titleMetrics.descent());
    painter.setFont(amount);
    painter.setPen(palette.ink());
    const QString shown = amountMetrics.elidedText(amountText, Qt::ElideRight, std::max(room, 0.0));
    const QPointF amountOrigin(content.right() - amountMetrics.horizontalAdvance(shown), baseline);
    // RollingText paints its own whole text, so an amount that had to be cut is drawn plainly and
    // does not roll.
    if (shown == amountText) {
        // Counting up: the changed figures rise out of the line and their successors come
        // up from below.
        painter.save();
        // The figures travel half the font's size, 14 at 28 points; the clip keeps them out of the
        // padding and the bar.
        painter.setClipRect(QRectF(content.left(), content.top(), content.width(), rowHeight), Qt::IntersectClip);
        amount_->paint(painter, amountOrigin, amount, palette.ink(), -kHeroAmountTravel * amount.pointSizeF());
        painter.restore();
    } else {
        painter.drawText(amountOrigin, shown);
    }

    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    // Without a sentence the title shares the amount's baseline; with one it moves up by a line
    // and the gap.
    double titleBaseline = baseline;
    if (sentence_) {
        painter.setFont(lineFont);
        painter.setPen(sentenceColor());
        painter.drawText(QPointF(content.left(), baseline), *sentence_);
        titleBaseline = baseline - lineMetrics.height() - kit::scaled(this, kHeroTitleGap);
        painter.setFont(titleFont);
        painter.setPen(palette.ink());
    }
    painter.drawText(QPointF(content.left(), titleBaseline), title_);

    // The fraction is clamped only for drawing. At 1.3 the bar is merely full, while barFill()
    // still sees the excess.
    if (fraction_) {
        const double barHeight = kit::scaled(this, kHeroBarHeight);
        SystemBar::paint(painter, QRectF(content.left(), content.bottom() - barHeight, content.width(), barHeight),
                         std::min(*fraction_, 1.0), barFill(), palette.track());
    }
}

} // namespace pellorin
