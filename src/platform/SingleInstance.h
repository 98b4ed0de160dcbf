#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pellorin {

// One running Pellorin per session. The first launch takes the session-bus name
// "app.pellorin.Pellorin" and serves HandleCommandLine(as) on /app/pellorin/Pellorin; a later
// launch finds the name taken, hands its command line to that method and leaves. Calls
// from another Unix user are refused. Without a session bus every launch runs alone.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char* serviceName = "app.pellorin.Pellorin";
    static constexpr const char* objectPath = "/app/pellorin/Pellorin";
    static constexpr const char* interfaceName = "app.pellorin.Pellorin";
    static constexpr const char* methodName = "HandleCommandLine";

    enum class Role {
        primary,       // this process holds the name and receives later launches
        forwarded,     // another instance runs and took this command line: exit with status 0
        forwardFailed, // another instance holds the name but did not take the command line
        alone,         // no session bus: no single instance
    };

    // The Unix user of a bus connection (its unique or well-known name), none when the bus
    // cannot tell.
    using UserLookup = std::function<std::optional<uint>(const QString& busName)>;

    // `connectionName` names a QDBusConnection already made; empty means the session bus.
    explicit SingleInstance(QString connectionName = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the name or forwards `arguments` (the whole command line, program path included)
    // to its holder. Call once.
    Role start(const QStringList& arguments);

    // For a launch that may be a later one, before it builds anything else (no application
    // object, display or state needed): hands `arguments` to the instance that holds the name,
    // on a connection of its own to the session bus, or on the connection `connectionName`.
    // Gives forwarded or forwardFailed as start() would, none when no instance holds the name
    // or there is no bus; the launch then goes on to start(), which takes the name.
    static std::optional<Role> handOverToRunning(const QStringList& arguments, const QString& connectionName = {});
    Role role() const { return role_; }

    // Gives the name up (without waiting on the bus) so that a program started after
    // `released` runs takes it; from then on this process runs alone. `released` runs on a
    // later turn of the event loop, also when there was no name to give up.
    void release(std::function<void()> released);

    // Replaces the bus's answer about a caller's Unix user.
    void setCallerUserLookup(UserLookup lookup) { callerUser_ = std::move(lookup); }

signals:
    // A later launch's command line, delivered on the next turn of the event loop.
    void commandLineReceived(const QStringList& arguments);

private:
    friend class SingleInstanceEndpoint;

    bool acceptsCaller(const QString& sender) const;

    QString connectionName_;
    UserLookup callerUser_;
    QObject* endpoint_ = nullptr;
    Role role_ = Role::alone;
};

} // namespace pellorin
