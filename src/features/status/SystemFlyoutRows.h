#pragma once

#include "features/status/BatteryFactRow.h"
#include "features/status/model/SystemReading.h"
#include "flyout/FlyoutRows.h"

#include <QColor>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace pellorin {

class AnimatedValue;
class RollingText;
class SystemBar;

// A bar of parts side by side on a capsule track, each part its share of the width less a
// 1-point gap after it.
namespace SystemStackedBar {

struct Segment {
    double value = 0;
    QColor color;
};

// The width of each segment in a bar `width` wide holding `total` (1 when at most 1).
std::vector<double> widths(const std::vector<Segment>& segments, double total, double width);
void paint(QPainter& painter, const QRectF& rect, const std::vector<Segment>& segments, double total,
           const QColor& track);

} // namespace SystemStackedBar

// The 60 processor shares of the last two minutes as bars filling from the right, the newest
// in the accent colour, over tracks with the 100 % line on top.
namespace SystemCPUChart {

// The height of bar `index` (0 to 59) in a plot `height` high; none for a bare track.
std::optional<double> barHeight(const CPUHistory& history, int index, double height);
void paint(QPainter& painter, const QRectF& plot, const CPUHistory& history, const DockPalette& palette);

} // namespace SystemCPUChart

// The selected row at the top: the processor share in large figures over the core line, the
// peak of the history at the trailing edge, and the chart with its "2 min ago"/"Now" axis.
class SystemCPUHero final : public FlyoutRowCard {
    Q_OBJECT

public:
    SystemCPUHero(std::function<int()> processors, QWidget* parent = nullptr);

    // A new reading; the percentage rolls to its new figure when `animated`.
    void setReading(const SystemReading& reading, bool animated = true);
    QString percentText() const;
    QString coreLine() const;
    // "Peak 90%", or empty while the history is empty.
    QString peakText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<int()> processors_;
    SystemReading reading_;
    RollingText* percent_;
};

// Memory in use: the used text, a stacked bar of app, wired and compressed memory, and the
// legend with each part's size.
class SystemMemoryRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    struct Part {
        QString title;
        QColor color;
        std::function<std::uint64_t(const MemoryReading&)> bytes;
    };

    explicit SystemMemoryRow(QWidget* parent = nullptr);

    // A new reading; the bar's parts move to their new widths over 1.2 s.
    void setMemory(const std::optional<MemoryReading>& memory);
    QString usedText() const;
    static std::vector<Part> parts(const DockPalette& palette);
    std::vector<SystemStackedBar::Segment> segments() const;
    // The legend's byte counts in part order ("–" while unread).
    QStringList legendTexts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The segment values drawn now, between those of the last reading and the new one.
    std::vector<double> drawnValues() const;

    std::optional<MemoryReading> memory_;
    std::vector<double> from_;
    std::vector<double> to_;
    AnimatedValue* progress_;
};

// The start-up volume: the free text and a meter of the used share.
class SystemDiskRow final : public FlyoutRowCard {
    Q_OBJECT

public:
    explicit SystemDiskRow(QWidget* parent = nullptr);

    void setDisk(const std::optional<DiskReading>& disk);
    // "212 GB free of 494 GB", or "–".
    QString freeText() const;
    // The meter's fraction and fill for a reading.
    static double usedFraction(const std::optional<DiskReading>& disk);
    static QColor fill(const std::optional<DiskReading>& disk, const DockPalette& palette);
    SystemBar* bar() const { return bar_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBar();

    std::optional<DiskReading> disk_;
    SystemBar* bar_;
};

// A fact of the System flyout, its value tinted when it warns.
class SystemFactRow final : public BatteryFactRow {
    Q_OBJECT

public:
    using BatteryFactRow::BatteryFactRow;
};

} // namespace pellorin
