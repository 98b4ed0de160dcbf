#pragma once

#include <QObject>
#include <QString>

namespace pellorin {

class DesktopNotifications;

// Posts the drink-water notification when the store finds the reminder due. Each one has an
// id of its own, "hydration-" and a new UUID, kept for the debug log; a later notification
// never replaces an earlier one. Main thread only.
class HydrationNotifier : public QObject {
    Q_OBJECT

public:
    static constexpr const char* desktopEntry = "app.pellorin.Pellorin";

    // Sends through `notifications` (kept by the caller, outliving the notifier).
    explicit HydrationNotifier(DesktopNotifications& notifications, QObject* parent = nullptr);

    // Posts one notification at once and gives its id.
    QString post();

    static QString summary();
    static QString body();

private:
    DesktopNotifications& notifications_;
};

} // namespace pellorin
