#pragma once

#include <QDBusConnection>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QDBusMessage;
class QFileSystemWatcher;

namespace pellorin {

// The moments after which what a view shows of the date and time may be stale: a wake
// from sleep (logind's PrepareForSleep(false) on the system bus), a change of the system
// time zone (timedate1's Timezone property, or /etc/localtime replaced or rewritten) and
// local midnight. Without a system bus it reports midnight alone.
class SystemEvents : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    // Where the events come from; the defaults are the machine's.
    struct Sources {
        std::optional<QDBusConnection> bus;              // none: systemBus()
        Clock clock;                                     // none: the system clock
        QString localtimePath = QStringLiteral("/etc/localtime"); // empty: none watched
    };

    explicit SystemEvents(QObject* parent = nullptr);
    explicit SystemEvents(Sources sources, QObject* parent = nullptr);

    // The program's one instance on the machine's sources, made on first use (on the main
    // thread, after the application object) and kept while the application lives.
    static SystemEvents& shared();

signals:
    // The computer woke from sleep.
    void wokeFromSleep();
    // The system's time zone changed; several hints of one change are reported once.
    void timeZoneChanged();
    // The local date changed: at midnight, or as found on waking or after a zone change.
    void midnightPassed();

private slots:
    void prepareForSleep(bool start);
    void timedatePropertiesChanged(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);

private:
    QDateTime now() const;
    // Reports a day passed since the last arming, then arms the timer for the next
    // local midnight.
    void armMidnight();
    void localtimeTouched();
    void watchLocaltime();
    QString localtimeSignature() const;

    Clock clock_;
    QString localtimePath_;
    QFileSystemWatcher* watcher_ = nullptr;
    QString localtimeSeen_;
    QTimer midnightTimer_;
    QTimer zoneSettleTimer_;
    QDate armedDay_;
};

} // namespace pellorin
