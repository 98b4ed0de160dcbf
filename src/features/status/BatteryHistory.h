#pragma once

#include "features/status/model/BatteryLog.h"
#include "flyout/EnvironmentSized.h"

#include <QWidget>

namespace pellorin {

// The charge of the last 24 hours: a title row with the time of the last full charge, then 48
// half-hour columns (each the newest sample in it, blue when it charged) over a track with the
// 100 % line on top, and the hours under it. With fewer than two columns known, a caption
// stands in for the chart.
class BatteryHistory final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    static constexpr int columnCount = 48;
    static constexpr double span = 86'400;

    explicit BatteryHistory(QWidget* parent = nullptr);

    void setLog(const BatteryLog& log, Date now);
    const std::vector<BatteryLog::Column>& columns() const { return columns_; }
    // Whether the chart shows (two known columns or more) rather than the caption.
    bool showsChart() const;

    // "Last full 3 hours ago" from the newest sample at 100 % or more; empty without one.
    // `locale` as RelativeTime::format takes it (empty for the time locale).
    static QString lastFullChargeText(const std::vector<BatterySample>& samples, Date now,
                                      const QString& locale = {});
    // "3 hours ago", "yesterday", "5 days ago": `then` against `now`, in the words of the
    // time locale (or of `locale`), in the largest whole unit.
    static QString relativeText(Date then, Date now, const QString& locale = {});
    // The hour of `date` in the locale's form of the template "H".
    static QString hourText(Date date);

    // The chart's rectangle and the bar drawn for column `index` (empty for a column without a
    // sample), in the widget's coordinates.
    QRectF chartRect() const;
    QRectF barRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    QFont lastFullFont() const;
    QFont labelFont() const;
    double titleHeight() const;

    BatteryLog log_;
    Date now_;
    std::vector<BatteryLog::Column> columns_;
};

} // namespace pellorin
