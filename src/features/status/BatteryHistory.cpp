/*
 * Turns the battery log into a bar chart of the last day. setLog() stores the log and the moment
 * it was given, and derives the columns from them; painting, the size hint and barRect() all read
 * those columns and never the clock. Whether enough columns are known decides between chart and
 * caption, and with it the widget's height. The geometry helpers are shared by painting and the
 * public accessors, so both agree on where a bar lies.
 */
#include "features/status/BatteryHistory.h"

#include "dock/AccentColors.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/status/StatusTones.h"
#include "flyout/FlyoutKit.h"
#include "platform/DateFormats.h"
#include "platform/RelativeTime.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double kBatteryHistorySpacing = 6;
constexpr double kBatteryHistoryTitleSize = 12;
constexpr double kLastFullSize = 11;
constexpr double kBatteryHistoryChartHeight = 64;
constexpr double kBatteryHistoryGap = 1;
constexpr double kBatteryHistoryLabelSize = 9;
constexpr double kCaptionSize = 12;

QString captionText()
{
    return BatteryHistory::tr("The charge is noted as the day goes on; the shape of it will be here shortly.");
}

} // namespace

BatteryHistory::BatteryHistory(QWidget* parent) : EnvironmentSized(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BatteryHistory::setLog(const BatteryLog& log, Date now)
{
    // Has to be asked before the columns are replaced. The height differs between chart and
    // caption, so the layout is told when that answer flips, and other updates just repaint.
    const bool charted = showsChart();
    log_ = log;
    now_ = now;
    // 86,400 seconds over 48 columns makes 1,800 seconds, half an hour, for each.
    columns_ = log_.columns(now_, columnCount, span);
    if (charted != showsChart())
        updateGeometry();
    update();
}

bool BatteryHistory::showsChart() const
{
    // Columns without a sample do not count. Before the first setLog() there are none, so the
    // caption shows.
    return std::count_if(columns_.begin(), columns_.end(),
                         [](const BatteryLog::Column& column) { return column.percentage.has_value(); })
        >= 2;
}

QString BatteryHistory::relativeText(Date then, Date now, const QString& locale)
{
    // A sample stamped ahead of the clock counts as now.
    return RelativeTime::format(-std::max(0.0, now.secondsSince(then)), locale);
}

QString BatteryHistory::lastFullChargeText(const std::vector<BatterySample>& samples, Date now,
                                           const QString& locale)
{
    // Wraps the samples in a temporary log so that the rule for a full charge stays in one place,
    // in BatteryLog.
    const std::optional<Date> full = BatteryLog{.samples = samples}.lastFullCharge();
    if (!full)
        return {};
    return tr("Last full %1").arg(relativeText(*full, now, locale));
}

QString BatteryHistory::hourText(Date date)
{
    return DateFormats::formatTemplate(date.toQDateTime(), QStringLiteral("H"), QTimeZone::systemTimeZone());
}

QFont BatteryHistory::titleFont() const
{
    return kit::systemFont(kit::scaled(this, kBatteryHistoryTitleSize), QFont::DemiBold);
}

QFont BatteryHistory::lastFullFont() const
{
    return kit::systemFont(kit::scaled(this, kLastFullSize));
}

QFont BatteryHistory::labelFont() const
{
    return dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kBatteryHistoryLabelSize));
}

double BatteryHistory::titleHeight() const
{
    // The two texts of the title row have different sizes, and the taller one sets the row's
    // height.
    return std::max(QFontMetricsF(titleFont()).height(), QFontMetricsF(lastFullFont()).height());
}

QRectF BatteryHistory::chartRect() const
{
    return QRectF(0, titleHeight() + kit::scaled(this, kBatteryHistorySpacing), width(), kit::scaled(this, kBatteryHistoryChartHeight));
}

QRectF BatteryHistory::barRect(int index) const
{
    if (index < 0 || index >= static_cast<int>(columns_.size()) || !columns_[index].percentage)
        return {};
    const QRectF chart = chartRect();
    // What is left after the 47 gaps, shared by 48 columns: a chart 335 wide gives (335 - 47) / 48
    // = 6. paintEvent() repeats this sum for the track, and the two must stay equal.
    const double column = (chart.width() - (columnCount - 1) * kBatteryHistoryGap) / columnCount;
    const double fraction = std::clamp(static_cast<double>(*columns_[index].percentage) / 100.0, 0.0, 1.0);
    // A sample of 0 % still gets a bar one unit high, which tells it from a column with no sample.
    // At the regular size 25 % is 16 of the 64 points.
    const double height = std::max(chart.height() * fraction, 1.0);
    return QRectF(chart.left() + index * (column + kBatteryHistoryGap), chart.bottom() - height, column, height);
}

QSize BatteryHistory::sizeHint() const
{
    double height = titleHeight() + kit::scaled(this, kBatteryHistorySpacing) + kit::scaled(this, kBatteryHistoryChartHeight);
    // The hour labels take up height just when the chart shows; the caption uses the chart's own
    // rectangle.
    if (showsChart())
        height += kit::scaled(this, kBatteryHistorySpacing) + QFontMetricsF(labelFont()).height();
    return {300, wholePixels(height)};
}

QSize BatteryHistory::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void BatteryHistory::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);

    // Title row, on the first baseline.
    const QFontMetricsF titleMetrics(titleFont());
    const double baseline = titleMetrics.ascent();
    painter.setFont(titleFont());
    painter.setPen(palette.ink());
    painter.drawText(QPointF(0, baseline), tr("Last 24 hours"));
    // This looks through the whole log, so the last full charge may lie further back than the 24
    // hours charted.
    const QString lastFull = lastFullChargeText(log_.samples, now_);
    painter.setFont(lastFullFont());
    painter.setPen(StatusTones::tertiary(palette));
    const QFontMetricsF lastMetrics(lastFullFont());
    // Right-aligned by its measured width, on the title's baseline although its font is smaller.
    painter.drawText(QPointF(width() - lastMetrics.horizontalAdvance(lastFull), baseline), lastFull);

    const QRectF chart = chartRect();
    if (!showsChart()) {
        painter.setFont(kit::systemFont(kit::scaled(this, kCaptionSize)));
        painter.setPen(kit::mutedText(palette));
        painter.drawText(chart, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, captionText());
        return;
    }

    const double column = (chart.width() - (columnCount - 1) * kBatteryHistoryGap) / columnCount;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < columnCount; ++i) {
        // The track is drawn for columns without a sample too, so gaps in the log show as empty
        // slots.
        painter.setBrush(palette.track());
        painter.drawRect(QRectF(chart.left() + i * (column + kBatteryHistoryGap), chart.top(), column, chart.height()));
        // A bar that is not empty also means that the index is in range and the column has a
        // sample, so columns_[i] can be read below.
        const QRectF bar = barRect(i);
        if (bar.isEmpty())
            continue;
        painter.setBrush(columns_[i].charging ? accentColor() : StatusTones::barFill(palette));
        painter.drawRect(bar);
    }
    // The 100 % line comes after the bars, or a full bar would cover it.
    painter.setBrush(StatusTones::gridLine(palette));
    painter.drawRect(QRectF(chart.left(), chart.top(), chart.width(), kBatteryHistoryGap));

    // Hours for 24, 18, 12, 6 and 0 hours before now, in five equal slots.
    painter.setFont(labelFont());
    painter.setPen(StatusTones::tertiary(palette));
    const double labelTop = chart.bottom() + kit::scaled(this, kBatteryHistorySpacing);
    const double slot = chart.width() / 5;
    for (int i = 0; i < 5; ++i) {
        const QString text = hourText(now_.addingSeconds(-3600.0 * (24 - 6 * i)));
        // The outer labels line up with the chart's edges, and the three between are centred in
        // their slots.
        const Qt::Alignment alignment = i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter;
        painter.drawText(QRectF(chart.left() + i * slot, labelTop, slot, QFontMetricsF(labelFont()).height()),
                         alignment | Qt::AlignTop, text);
    }
}

} // namespace pellorin
