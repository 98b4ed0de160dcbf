#pragma once

#include "features/clock/model/ClockSettings.h"
#include "flyout/EnvironmentSized.h"
#include "store/coding/Date.h"

#include <QString>
#include <QTimeZone>
#include <QWidget>

namespace pellorin {

class ClockFigures;

// The large time of the clock flyouts, always with seconds, over the long date and the ISO
// week, on the kit's selected row surface. Measures itself by the flyout size.
class ClockHero final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    explicit ClockHero(QWidget* parent = nullptr);

    // The instant shown (in the current locale and time zone) and the hour style deciding the
    // 12- or 24-hour clock.
    void setValues(Date now, ClockSettings::HourStyle hourStyle);

    // The ISO 8601 week of the date `now` shows in `zone`.
    static int weekNumber(Date now, const QTimeZone& zone);
    // The long date, then "  ·  Week " and the week number.
    static QString dateText(Date now, const QString& locale, const QTimeZone& zone);

    const ClockFigures& figures() const { return *figures_; }
    const QString& dateText() const { return dateText_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Metrics {
        double timeSize;
        double meridiemSize;
        double dateSize;
        double figuresSpacing;
        double columnSpacing;
        double sideInset;
        double verticalInset;
    };
    Metrics metrics() const;
    QFont dateFont(const Metrics& metrics) const;

    ClockFigures* figures_;
    QString dateText_;
    bool hasValues_ = false;
};

} // namespace pellorin
