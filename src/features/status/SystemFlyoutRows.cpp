/*
 * Draws the processor, memory and disk rows of the System flyout. Each row stores the reading
 * handed to its setter and paints its texts from that copy, with a dash where the value is
 * missing. Size hints and painting work out the same font heights and gaps separately, so a change
 * of one needs the same change in the other. The processor figure, the memory parts and the disk
 * bar can animate, while the chart and the other texts show a new reading at once.
 */
#include "features/status/SystemFlyoutRows.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/status/StatusTones.h"
#include "flyout/SystemBar.h"
#include "features/status/model/SystemFormat.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

const QString kDash = QStringLiteral("\u2013");

// Regular-size metrics.
constexpr double kPaddingH = 12;
constexpr double kPaddingV = 10;
constexpr double kInner = 8;
constexpr double kSystemRowFiguresSpacing = 12;
constexpr double kPercentToLine = 2;
constexpr double kSystemRowChartHeight = 52;
constexpr double kAxisSpace = 4;
constexpr double kBarGap = 1;
constexpr double kMeterHeight = 6;
constexpr double kPartSpacing = 12;
constexpr double kInPartSpacing = 5;
constexpr double kSystemRowDot = 6;

QFont scaledFigureFont(const QWidget* widget, double size)
{
    return dockFontFace(ViewEnvironment::of(widget).dockFont, kit::scaled(widget, size));
}

QFont systemFont(const QWidget* widget, double size)
{
    return kit::systemFont(kit::scaled(widget, size));
}

// The title and the trailing text of a row's first line, on one baseline; returns the line's
// height.
double paintTitleLine(QPainter& painter, const QWidget* widget, const QRectF& area, const QString& title,
                      const QString& trailing)
{
    const DockPalette palette = kit::palette(widget);
    const QFontMetricsF titleMetrics(systemFont(widget, 13));
    const QFontMetricsF trailingMetrics(scaledFigureFont(widget, 12));
    const double ascent = std::max(titleMetrics.ascent(), trailingMetrics.ascent());
    painter.setFont(systemFont(widget, 13));
    painter.setPen(palette.ink());
    painter.drawText(QPointF(area.left(), area.top() + ascent), title);
    painter.setFont(scaledFigureFont(widget, 12));
    painter.setPen(StatusTones::secondary(palette));
    painter.drawText(QPointF(area.right() - trailingMetrics.horizontalAdvance(trailing), area.top() + ascent),
                     trailing);
    return ascent + std::max(titleMetrics.descent(), trailingMetrics.descent());
}

// Must use the fonts of paintTitleLine(): SystemDiskRow places its bar by this height, while the
// text is drawn on its own.
double titleLineHeight(const QWidget* widget)
{
    const QFontMetricsF titleMetrics(systemFont(widget, 13));
    const QFontMetricsF trailingMetrics(scaledFigureFont(widget, 12));
    return std::max(titleMetrics.ascent(), trailingMetrics.ascent())
        + std::max(titleMetrics.descent(), trailingMetrics.descent());
}

// Adds the vertical padding above and below: at regular size, content of 50 asks for 50 + 2 * 10 =
// 70.
QSize rowHint(const QWidget* widget, double content)
{
    return {300, wholePixels(content + 2 * kit::scaled(widget, kPaddingV))};
}

} // namespace

// ---- Stacked bar ----

std::vector<double> SystemStackedBar::widths(const std::vector<Segment>& segments, double total, double width)
{
    // A total of 1 or less counts as 1, which rules out a division by zero. Each part gives up one
    // pixel for the gap after it: 50 and 25 of 100 over 200 pixels become 99 and 49, and a zero
    // stays at 0 instead of -1.
    const double t = total <= 1 ? 1 : total;
    std::vector<double> result;
    for (const Segment& segment : segments)
        result.push_back(std::max(segment.value / t * width - 1, 0.0));
    return result;
}

void SystemStackedBar::paint(QPainter& painter, const QRectF& rect, const std::vector<Segment>& segments, double total,
                             const QColor& track)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    // Cuts the square ends of the parts to the capsule's round ones, and cuts off whatever runs
    // past it when the parts add up to more than the total.
    painter.setClipPath(capsule);
    painter.fillRect(rect, track);
    double x = rect.left();
    const std::vector<double> sizes = widths(segments, total, rect.width());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        painter.fillRect(QRectF(x, rect.top(), sizes[i], rect.height()), segments[i].color);
        // Gives back the pixel that widths() took: after a part of 99 the next one starts at 99 +
        // 1 = 100, its true place. A part of width 0 still moves the next one by a pixel.
        x += sizes[i] + 1;
    }
    painter.restore();
}

// ---- Processor chart ----

std::optional<double> SystemCPUChart::barHeight(const CPUHistory& history, int index, double height)
{
    const std::vector<double> values = history.values();
    // Bars fill from the right, so a history that is not full leaves its first slots empty. With
    // 10 values, the first capacity - 10 slots return nullopt, the next takes values[0] and the
    // last slot takes values[9].
    const int missing = static_cast<int>(CPUHistory::capacity) - static_cast<int>(values.size());
    if (index < missing || index >= static_cast<int>(CPUHistory::capacity))
        return std::nullopt;
    const double value = std::clamp(values[static_cast<std::size_t>(index - missing)], 0.0, 1.0);
    // At least one pixel, which sets a reading of 0 apart from a slot without one: over a height
    // of 52, 0.5 gives 26, while 0.01 gives 0.52 and so 1.
    return std::max(value * height, 1.0);
}

void SystemCPUChart::paint(QPainter& painter, const QRectF& plot, const CPUHistory& history,
                           const DockPalette& palette)
{
    const int count = static_cast<int>(CPUHistory::capacity);
    // Between count bars lie count - 1 gaps. Five bars over 104 pixels would be (104 - 4) / 5 = 20
    // wide each.
    const double bar = (plot.width() - (count - 1) * kBarGap) / count;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double x = plot.left() + i * (bar + kBarGap);
        painter.fillRect(QRectF(x, plot.top(), bar, plot.height()), palette.track());
        if (const std::optional<double> height = barHeight(history, i, plot.height()))
            painter.fillRect(QRectF(x, plot.bottom() - *height, bar, *height),
                             i == count - 1 ? accentColor() : StatusTones::barFill(palette));
    }
    // Drawn after the bars, so a bar at full height does not hide the line that marks 100 per
    // cent.
    painter.fillRect(QRectF(plot.left(), plot.top(), plot.width(), kBarGap), StatusTones::gridLine(palette));
    painter.restore();
}

// ---- Processor hero ----

SystemCPUHero::SystemCPUHero(std::function<int()> processors, QWidget* parent)
    : FlyoutRowCard(parent)
    , processors_(std::move(processors))
    , percent_(new RollingText(this, 0.4, 1.0))
{
    setSelected(true);
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    percent_->setText(percentText(), false);
}

void SystemCPUHero::setReading(const SystemReading& reading, bool animated)
{
    reading_ = reading;
    const QString text = percentText();
    // Comparing the text keeps a reading that rounds to the same percentage from starting the roll
    // again. The chart gets its repaint from update() either way.
    if (text != percent_->text())
        percent_->setText(text, animated && reading_.cpu ? 400 : 0, easeOutCurve());
    update();
}

QString SystemCPUHero::percentText() const
{
    return reading_.cpu ? SystemFormat::percent(*reading_.cpu) : kDash;
}

QString SystemCPUHero::coreLine() const
{
    return tr("CPU, %1 cores").arg(processors_ ? processors_() : 1);
}

QString SystemCPUHero::peakText() const
{
    // Only the largest value is wanted, so the order in storage does not matter. An empty history
    // has no maximum to dereference and gives an empty text, which paintEvent() leaves out.
    const std::vector<double>& held = reading_.history.storage;
    if (held.empty())
        return {};
    return tr("Peak %1").arg(SystemFormat::percent(*std::max_element(held.begin(), held.end())));
}

QSize SystemCPUHero::sizeHint() const
{
    // Adds up what paintEvent() stacks: the figure at 30, the core line at 12, the chart and the
    // axis at 9. A font size changed in one place only could cut off text or leave a gap.
    const double figures = QFontMetricsF(scaledFigureFont(this, 30)).height() + kit::scaled(this, kPercentToLine)
        + QFontMetricsF(systemFont(this, 12)).height();
    const double chart =
        kit::scaled(this, kSystemRowChartHeight) + kit::scaled(this, kAxisSpace) + QFontMetricsF(scaledFigureFont(this, 9)).height();
    return rowHint(this, figures + kit::scaled(this, kInner) + chart);
}

QSize SystemCPUHero::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool SystemCPUHero::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void SystemCPUHero::paintEvent(QPaintEvent* event)
{
    // The base card goes first, so the texts land on top of it; its painting must also be over
    // before a second QPainter opens on this widget.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);
    const QRectF area = QRectF(rect()).adjusted(kit::scaled(this, kPaddingH), kit::scaled(this, kPaddingV),
                                                -kit::scaled(this, kPaddingH), -kit::scaled(this, kPaddingV));
    const QFontMetricsF percent(scaledFigureFont(this, 30));
    const QFontMetricsF line(systemFont(this, 12));
    percent_->paint(painter, QPointF(area.left(), area.top() + percent.ascent()), scaledFigureFont(this, 30), palette.ink(),
                    -percent.height() * 0.6);
    const double lineBaseline = area.top() + percent.height() + kit::scaled(this, kPercentToLine) + line.ascent();
    painter.setFont(systemFont(this, 12));
    painter.setPen(StatusTones::secondary(palette));
    painter.drawText(QPointF(area.left(), lineBaseline), coreLine());
    const QString peak = peakText();
    if (!peak.isEmpty()) {
        painter.setFont(scaledFigureFont(this, 11));
        painter.setPen(StatusTones::tertiary(palette));
        painter.drawText(QPointF(area.right() - QFontMetricsF(scaledFigureFont(this, 11)).horizontalAdvance(peak),
                                 lineBaseline),
                         peak);
    }

    const double chartTop = area.top() + percent.height() + kit::scaled(this, kPercentToLine) + line.height()
        + kit::scaled(this, kInner);
    const QRectF plot(area.left(), chartTop, area.width(), kit::scaled(this, kSystemRowChartHeight));
    SystemCPUChart::paint(painter, plot, reading_.history, palette);
    const QFontMetricsF axis(scaledFigureFont(this, 9));
    const double axisBaseline = plot.bottom() + kit::scaled(this, kAxisSpace) + axis.ascent();
    painter.setFont(scaledFigureFont(this, 9));
    painter.setPen(StatusTones::tertiary(palette));
    painter.drawText(QPointF(area.left(), axisBaseline), tr("2 min ago"));
    const QString now = tr("Now");
    painter.drawText(QPointF(area.right() - axis.horizontalAdvance(now), axisBaseline), now);
}

// ---- Memory ----

SystemMemoryRow::SystemMemoryRow(QWidget* parent) : FlyoutRowCard(parent), progress_(new AnimatedValue(this, 1))
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SystemMemoryRow::setMemory(const std::optional<MemoryReading>& memory)
{
    // Without this, an equal reading would start the movement again with its full 1200 ms.
    if (memory_ == memory)
        return;
    memory_ = memory;
    std::vector<double> next;
    if (memory_) {
        for (const SystemStackedBar::Segment& segment : segments())
            next.push_back(segment.value);
    }
    // The parts move when their values change; appearing or going, they stand at once.
    if (next.size() == to_.size() && !next.empty()) {
        // The start is read before to_ and the progress change, because drawnValues() works from
        // both. A change in mid-movement thus goes on from what is on screen: halfway from 4 to 8,
        // a new target of 10 starts at 6.
        from_ = drawnValues();
        to_ = std::move(next);
        progress_->setValue(0);
        progress_->animateTo(1, 1200, easeInOutCurve());
    } else {
        from_ = next;
        to_ = std::move(next);
        progress_->setValue(1);
    }
    update();
}

// Blends each part between its old and new bytes: from 4 to 8 at a progress of 0.25 gives 5. Parts
// beyond the end of from_ would stand at their target.
std::vector<double> SystemMemoryRow::drawnValues() const
{
    std::vector<double> values = to_;
    const double t = progress_->value();
    for (std::size_t i = 0; i < values.size() && i < from_.size(); ++i)
        values[i] = from_[i] + (to_[i] - from_[i]) * t;
    return values;
}

QString SystemMemoryRow::usedText() const
{
    if (!memory_)
        return kDash;
    // Used memory is the sum of the same three parts that the bar shows, so text and bar agree
    // once the movement ends.
    return SystemFormat::used(memory_->app + memory_->wired + memory_->compressed, memory_->total, true);
}

std::vector<SystemMemoryRow::Part> SystemMemoryRow::parts(const DockPalette& palette)
{
    // The one list behind the bar, the legend and its figures. The order matters, because values
    // and texts are matched to the parts by index.
    return {
        {tr("App"), StatusTones::barFill(palette), [](const MemoryReading& m) { return m.app; }},
        {tr("Wired"), StatusTones::wiredFill(palette), [](const MemoryReading& m) { return m.wired; }},
        {tr("Compressed"), accentColor(), [](const MemoryReading& m) { return m.compressed; }},
    };
}

std::vector<SystemStackedBar::Segment> SystemMemoryRow::segments() const
{
    if (!memory_)
        return {};
    std::vector<SystemStackedBar::Segment> result;
    for (const Part& part : parts(kit::palette(this)))
        result.push_back({static_cast<double>(part.bytes(*memory_)), part.color});
    return result;
}

QStringList SystemMemoryRow::legendTexts() const
{
    QStringList texts;
    for (const Part& part : parts(kit::palette(this)))
        texts << (memory_ ? SystemFormat::bytes(part.bytes(*memory_), true).text() : kDash);
    return texts;
}

QSize SystemMemoryRow::sizeHint() const
{
    // Depends on fonts and scale only, so the row keeps its height whether or not memory is read.
    // The two inner gaps lie above and below the bar.
    const double legend = std::max(QFontMetricsF(systemFont(this, 11)).height(),
                                   QFontMetricsF(scaledFigureFont(this, 11)).height());
    return rowHint(this, titleLineHeight(this) + 2 * kit::scaled(this, kInner) + kit::scaled(this, kMeterHeight)
                             + legend);
}

QSize SystemMemoryRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool SystemMemoryRow::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void SystemMemoryRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);
    const QRectF area = QRectF(rect()).adjusted(kit::scaled(this, kPaddingH), kit::scaled(this, kPaddingV),
                                                -kit::scaled(this, kPaddingH), -kit::scaled(this, kPaddingV));
    double top = area.top() + paintTitleLine(painter, this, area, tr("Memory"), usedText()) + kit::scaled(this, kInner);
    const double total = memory_ ? static_cast<double>(memory_->total) : 1;
    std::vector<SystemStackedBar::Segment> drawn = segments();
    const std::vector<double> values = drawnValues();
    // The colours come from segments(), the widths from the moving values. The total is not
    // animated and applies at once.
    for (std::size_t i = 0; i < drawn.size() && i < values.size(); ++i)
        drawn[i].value = values[i];
    SystemStackedBar::paint(painter, QRectF(area.left(), top, area.width(), kit::scaled(this, kMeterHeight)), drawn,
                            total, palette.track());
    top += kit::scaled(this, kMeterHeight) + kit::scaled(this, kInner);

    const QFontMetricsF titles(systemFont(this, 11));
    const QFontMetricsF figures(scaledFigureFont(this, 11));
    const double height = std::max(titles.height(), figures.height());
    const double baseline = top + (height - titles.height()) / 2 + titles.ascent();
    const double dot = kit::scaled(this, kSystemRowDot);
    const double inPart = kit::scaled(this, kInPartSpacing);
    const QStringList bytes = legendTexts();
    double x = area.left();
    int index = 0;
    for (const Part& part : parts(palette)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(part.color);
        painter.drawEllipse(QRectF(x, top + (height - dot) / 2, dot, dot));
        // x runs on through the whole legend: at regular size a title starts 6 + 5 = 11 after its
        // dot's left edge, and the next part 12 after the figure's end.
        x += dot + inPart;
        painter.setFont(systemFont(this, 11));
        painter.setPen(StatusTones::tertiary(palette));
        painter.drawText(QPointF(x, baseline), part.title);
        x += titles.horizontalAdvance(part.title) + inPart;
        painter.setFont(scaledFigureFont(this, 11));
        painter.setPen(StatusTones::secondary(palette));
        painter.drawText(QPointF(x, baseline), bytes.value(index));
        x += figures.horizontalAdvance(bytes.value(index)) + kit::scaled(this, kPartSpacing);
        ++index;
    }
}

// ---- Disk ----

SystemDiskRow::SystemDiskRow(QWidget* parent) : FlyoutRowCard(parent), bar_(new SystemBar(this))
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar_->setValues(0, StatusTones::barFill(kit::palette(this)), kit::palette(this).track(), false);
}

double SystemDiskRow::usedFraction(const std::optional<DiskReading>& disk)
{
    if (!disk || disk->total < 1)
        return 0;
    // With 500 in total and 125 free, 375 / 500 gives 0.75. More free than the total counts as
    // nothing used, and a negative free amount is held at 1 by the line below.
    const double used = static_cast<double>(std::max<std::int64_t>(disk->total - disk->available, 0));
    return std::min(used / static_cast<double>(disk->total), 1.0);
}

QColor SystemDiskRow::fill(const std::optional<DiskReading>& disk, const DockPalette& palette)
{
    const double r = usedFraction(disk);
    if (disk && disk->total >= 1) {
        // Tested from the top down, or 0.95 would already stop at amber. Both limits are
        // inclusive: 0.75 itself is amber, 0.9 red.
        if (r >= 0.9)
            return alertRedColor();
        if (r >= 0.75)
            return warningAmberColor();
    }
    return StatusTones::barFill(palette);
}

void SystemDiskRow::setDisk(const std::optional<DiskReading>& disk)
{
    // Read before disk_ is replaced: the first reading stands at once, later changes move, also
    // the one back to no disk.
    const bool animated = disk_.has_value();
    disk_ = disk;
    bar_->setValues(usedFraction(disk_), fill(disk_, kit::palette(this)), kit::palette(this).track(), animated);
    update();
}

QString SystemDiskRow::freeText() const
{
    if (!disk_)
        return kDash;
    // Negative amounts are raised to 0 before the cast; as an unsigned number, -1 would read as
    // 18446744073709551615 bytes.
    return tr("%1 free of %2")
        .arg(SystemFormat::bytes(static_cast<std::uint64_t>(std::max<std::int64_t>(disk_->available, 0)), false).text(),
             SystemFormat::bytes(static_cast<std::uint64_t>(std::max<std::int64_t>(disk_->total, 0)), false).text());
}

QSize SystemDiskRow::sizeHint() const
{
    return rowHint(this, titleLineHeight(this) + kit::scaled(this, kInner) + kit::scaled(this, kMeterHeight));
}

QSize SystemDiskRow::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

bool SystemDiskRow::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        updateGeometry();
        // The colours follow the palette and change without movement, as the reading is the same.
        // placeBar() is called directly because a new scale need not change the row's size, and
        // then no resizeEvent() would come.
        bar_->setValues(usedFraction(disk_), fill(disk_, kit::palette(this)), kit::palette(this).track(), false);
        placeBar();
    }
    return FlyoutRowCard::event(event);
}

void SystemDiskRow::resizeEvent(QResizeEvent* event)
{
    FlyoutRowCard::resizeEvent(event);
    placeBar();
}

void SystemDiskRow::placeBar()
{
    const double left = kit::scaled(this, kPaddingH);
    // The same sum as in sizeHint(), without the lower padding, so the bar sits under the title
    // line. At regular size a row 356 wide gets a bar of 356 - 2 * 12 = 332.
    const double top = kit::scaled(this, kPaddingV) + titleLineHeight(this) + kit::scaled(this, kInner);
    bar_->setGeometry(QRectF(left, top, width() - 2 * left, kit::scaled(this, kMeterHeight)).toRect());
}

void SystemDiskRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(kit::scaled(this, kPaddingH), kit::scaled(this, kPaddingV),
                                                -kit::scaled(this, kPaddingH), -kit::scaled(this, kPaddingV));
    // Only the text is drawn here; bar_ is a child with its own geometry, set by placeBar().
    paintTitleLine(painter, this, area, tr("Disk"), freeText());
}

} // namespace pellorin
