#pragma once

#include <QObject>
#include <QString>

namespace pellorin {

// Desktop notifications through the freedesktop notification server
// (org.freedesktop.Notifications on the session bus). A notification is sent without waiting
// for the server: its answer, an error included, is not looked at. With no session bus, or no
// server on it, nothing shows and nothing fails. Main thread only.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    // What one notification says and how the server should treat it.
    struct Notification {
        QString summary;
        QString body;
        // The desktop entry of the sending program (without ".desktop"), as the hint
        // "desktop-entry"; none when empty.
        QString desktopEntry;
    };

    static constexpr const char* appName = "Pellorin";

    // `connectionName` names a QDBusConnection already made; empty means the session bus.
    explicit DesktopNotifications(QString connectionName = {}, QObject* parent = nullptr);

    // Sends `notification` as a new one (it never replaces an earlier one) under the program's
    // name and icon (AppIcon.h), at normal urgency, with no actions, no sound hint (the
    // server's default applies) and the server's own timeout. False when there is no bus to
    // send it on (logged); true when it went out.
    bool notify(const Notification& notification);

private:
    QString connectionName_;
};

} // namespace pellorin
