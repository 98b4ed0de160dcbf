#pragma once

#include <QObject>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <functional>

namespace pellorin {

class SystemEvents;

// The system's time zone and the locale that formats times, as the clock cards show them:
// read once and kept, so that a card's second asks neither the system nor the environment
// again, and read afresh when the system reports a change of zone or a card sees the locale
// change. Main thread only.
class LocalTime final : public QObject {
    Q_OBJECT

public:
    static LocalTime& shared();

    const QTimeZone& zone() const { return zone_; }
    const QString& locale() const { return locale_; }
    // Counts the readings that changed the zone or the locale.
    std::uint64_t revision() const { return revision_; }

    // Reads the zone and the locale again; `changed` when either differs.
    void reread();
    // Reads again at each change of the system's zone `events` reports.
    void follow(SystemEvents& events);
    // Has a clock card keep up: reads the zone and the locale afresh now and again when the
    // card is told the locale changed, and calls `refresh` after each change of either.
    void attach(QObject* card, std::function<void()> refresh);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LocalTime();

    QTimeZone zone_;
    QString locale_;
    std::uint64_t revision_ = 0;
};

} // namespace pellorin
