#pragma once

#include <QDBusMessage>
#include <QLatin1String>
#include <QObject>
#include <QString>

#include <QHash>

#include <array>
#include <deque>
#include <functional>
#include <optional>

namespace pellorin {

// The hooks other programs of the same user send to the running dock: D-Bus signals on the
// session bus (never the system bus or another address), interface "app.pellorin.Pellorin",
// from any path, the member being the hook's name and an optional string argument its
// object. A signal from a connection of another Unix user is dropped, and so is one whose
// user the bus cannot tell. A sender that already left the bus when asked (a one-shot
// sender such as dbus-send) is let through: the session bus admits only its own user.
//
// The bus is asked about each sender once, without waiting (its unique name is never given to
// another connection, so the answer holds for as long as it is kept), and the answer is kept:
// a sender's flood costs one question. The hooks heard meanwhile wait for their sender's answer,
// in the order they came (at most kMaxWaiting of them; more are dropped with a line in the
// log). A question the bus does not answer drops the hooks waiting for it, and is asked again
// at the sender's next hook.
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
    // Hooks kept while their senders' users are asked for.
    static constexpr std::size_t kMaxWaiting = 100000;
    // Senders whose answers are kept; past this many, the answers are forgotten when no hook
    // waits.
    static constexpr qsizetype kMaxSendersKept = 1024;
    // How long the bus is given to tell a sender's user: long, as a flood of hooks queues
    // before the answer on a busy bus.
    static constexpr int kSenderQuestionMs = 25000;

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

    // Replaces the bus's answer about a sender's Unix user (answered at once).
    void setSenderUserLookup(UserLookup lookup) { senderUser_ = std::move(lookup); }

    // The hook's object: its first argument when that is a string.
    static std::optional<QString> objectOf(const QVariantList& arguments);

signals:
    void received(const QString& name, const std::optional<QString>& object);

private slots:
    void deliver(const QDBusMessage& message);

private:
    enum class Verdict {
        asking,
        ours,
        foreign,
    };
    struct Waiting {
        QString sender;
        QString name;
        std::optional<QString> object;
    };

    // Asks the bus about `sender`; settle() takes the answer.
    void ask(const QString& sender);
    void settle(const QString& sender, const SenderUser& user);
    // Hands on the waiting hooks from the front whose senders are known.
    void handOn();

    QString connectionName_;
    UserLookup senderUser_;
    QHash<QString, Verdict> verdicts_;
    std::deque<Waiting> waiting_;
};

} // namespace pellorin
