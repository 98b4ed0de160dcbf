#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusMessage;

#include <functional>
#include <memory>
#include <optional>

namespace pellorin {

// Where the computer is, as the location service fixed it.
struct GeoCoordinates {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double accuracy = 0;   // metres; 0 when the service gave none

    bool operator==(const GeoCoordinates&) const = default;
};

// The answer to one locate(): coordinates, or a sentence saying why there are none.
struct LocationFix {
    std::optional<GeoCoordinates> coordinates;
    QString error; // empty when coordinates are present
};

// Whether the program may use the location service (GeoClue2 on the system bus), asking for
// that permission, and one location fix on demand. Main thread only; every D-Bus call is
// asynchronous.
//
// The standing follows the service: without GeoClue2, or with its AvailableAccuracyLevel at 0
// (location switched off), it is `refused`; otherwise `notAsked` until a request() or
// locate() starts a client successfully (`allowed`) or the service denies it (`refused`).
// Changes of the accuracy level are followed.
//
//     LocationAccess& access = LocationAccess::shared();
//     access.locate([](const LocationFix& fix) { if (fix.coordinates) use(*fix.coordinates); });
class LocationAccess final : public QObject {
    Q_OBJECT

public:
    enum class Standing { allowed, notAsked, refused };
    Q_ENUM(Standing)

    using FixHandler = std::function<void(const LocationFix&)>;
    using Launcher = std::function<void(const QString& program, const QStringList& arguments)>;

    static inline const QString desktopId = QStringLiteral("app.pellorin.Pellorin");
    // GeoClue's neighbourhood level: about a kilometre.
    static constexpr quint32 kilometreAccuracy = 5;
    // How long the service may take to answer a Start (the desktop may ask the user first).
    static constexpr int startTimeoutMs = 120'000;
    // How long a started client may take to report its first location.
    static constexpr int fixTimeoutMs = 30'000;

    // Reads the standing from the service on `bus` at once (asynchronously); `notAsked` until
    // the answer comes.
    explicit LocationAccess(QDBusConnection bus, QObject* parent = nullptr);
    ~LocationAccess() override;

    // The instance the program shares, on the system bus, made on first use.
    static LocationAccess& shared();

    Standing standing() const { return standing_; }
    // True once the standing is known: the service's first answer came back, or it announced a
    // level (or went away) before that.
    bool hasRead() const { return hasRead_; }

    // Called on the main thread after `standing` changed (after standingChanged).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Asks for the permission: `allowed` does nothing; `notAsked` starts a client (the desktop
    // may ask the user) and stops it again at once; `refused` opens the desktop's location
    // settings on GNOME and does nothing elsewhere. Then calls `ended`, once, on the main
    // thread (never from within this call); the answer itself is the standing by then.
    void request(std::function<void()> ended = {});

    // One location fix to about a kilometre: starts a client, waits for its first location, stops
    // it, and calls `done` on the main thread once, with coordinates or an error.
    void locate(FixHandler done);

    // Maps the service's accuracy level onto a standing: 0 is refused; otherwise an earlier
    // permission stands, else the user has not been asked.
    static Standing standingFor(quint32 accuracyLevel, Standing current);

    // Replaces how request() opens the settings (tests).
    void setLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

signals:
    void standingChanged(LocationAccess::Standing standing);
    // A client of this instance reported a new location object (internal).
    void clientLocationUpdated(const QString& clientPath, const QString& locationPath);

private slots:
    void managerPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void serviceOwnerChanged(const QString& service, const QString& oldOwner, const QString& newOwner);
    void clientSignal(const QDBusMessage& message);

private:
    class Session;
    friend class Session;

    void readLevel();
    void setStanding(Standing standing);
    void startSession(bool wantsFix, FixHandler done);

    QDBusConnection bus_;
    Standing standing_ = Standing::notAsked;
    bool hasRead_ = false;
    std::function<void()> onChange_;
    Launcher launcher_;
    quint64 readGeneration_ = 0;
};

} // namespace pellorin
