#pragma once

#include <QDBusMessage>
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace pellorin {

// The hooks other programs of the same user send to the running dock: D-Bus signals on the
// session bus (never the system bus or another address), interface "app.pellorin.Pellorin",
// from any path, the member being the hook's name and an optional string argument its
// object. A signal from a connection of another Unix user is dropped, and so is one whose
// user the bus cannot tell. A sender that already left the bus when asked (a one-shot
// sender such as dbus-send) is let through: the session bus admits only its own user.
class DistributedNotifications : public QObject {
    Q_OBJECT

public:
    static constexpr QLatin1String openFlyout{"PellorinOpenFlyout"};
    static constexpr QLatin1String blur{"PellorinBlur"};
    static constexpr QLatin1String updateAvailable{"PellorinUpdateAvailable"};
    static constexpr QLatin1String clipboardPreview{"PellorinClipboardPreview"};
    static constexpr QLatin1String revealDock{"PellorinRevealDock"};
    static constexpr QLatin1String hideDock{"PellorinHideDock"};
    static constexpr std::array<QLatin1String, 6> names{openFlyout,       blur,       updateAvailable,
                                                        clipboardPreview, revealDock, hideDock};
    static constexpr const char* interfaceName = "app.pellorin.Pellorin";

    // What the bus says of a sender's connection (its unique name): its Unix user, none
    // when the bus cannot tell; `left` when the connection had already left the bus.
    struct SenderUser {
        std::optional<uint> user;
        bool left = false;
    };
    using UserLookup = std::function<SenderUser(const QString& busName)>;

    // `connectionName` names a QDBusConnection already made; empty means the session bus.
    explicit DistributedNotifications(QString connectionName = {}, QObject* parent = nullptr);

    // Listens for the six hooks, in the order of `names`; false (and a line in the log)
    // when there is no bus. Call once.
    bool start();

    // Replaces the bus's answer about a sender's Unix user.
    void setSenderUserLookup(UserLookup lookup) { senderUser_ = std::move(lookup); }

    // The hook's object: its first argument when that is a string.
    static std::optional<QString> objectOf(const QVariantList& arguments);

signals:
    void received(const QString& name, const std::optional<QString>& object);

private slots:
    void deliver(const QDBusMessage& message);

private:
    SenderUser senderUser(const QString& busName) const;

    QString connectionName_;
    UserLookup senderUser_;
};

} // namespace pellorin
