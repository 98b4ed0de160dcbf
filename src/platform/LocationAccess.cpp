/*
 * Tracks whether GeoClue lets the program locate the computer, and runs short-lived clients of it.
 * The standing is fed by the manager's accuracy level, by the service coming and going, and by how
 * sessions end. A Session is a chain of asynchronous calls in which a good reply starts the next
 * step: GetClient, two property writes, Start, then the location's properties when a fix is
 * wanted. Success, failure and timeout all go through Session::finish(), which cleans up on the
 * bus and answers the caller.
 */
#include "platform/LocationAccess.h"

#include "platform/AsyncDBus.h"
#include "platform/ServiceFigures.h"
#include "platform/SystemBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <QTimer>

namespace pellorin {

namespace {

const QString kGeoClue = QStringLiteral("org.freedesktop.GeoClue2");
const QString kManagerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
const QString kManager = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kClient = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kLocation = QStringLiteral("org.freedesktop.GeoClue2.Location");
const QString kLocationAccessProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Metres: half the globe's circumference, the furthest a fix can be off.
constexpr double kWidestAccuracy = 20.1e6;

QDBusMessage geoClueCall(const QString& path, const QString& interface, const QString& method,
                         const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kGeoClue, path, interface, method);
    message.setArguments(arguments);
    return message;
}

bool isDenied(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage && reply.errorName().endsWith(QStringLiteral(".AccessDenied"));
}

} // namespace

// One client of the location service, from GetClient to Stop: set up, started, optionally
// waited on for its first location, then stopped. Deletes itself when it ends.
class LocationAccess::Session : public QObject {
public:
    // The owner is also the parent: a session still running when the owner is destroyed goes with
    // it, and its handler is not called.
    Session(LocationAccess& owner, bool wantsFix, FixHandler done)
        : QObject(&owner), owner_(owner), bus_(owner.bus_), wantsFix_(wantsFix), done_(std::move(done))
    {
        timeout_.setSingleShot(true);
        timeout_.setInterval(fixTimeoutMs);
        connect(&timeout_, &QTimer::timeout, this, [this] { fail(LocationAccess::tr("The location service gave no location.")); });
    }

    void begin()
    {
        if (!bus_.isConnected()) {
            // This still runs inside the caller's locate(), so the answer is queued instead of
            // being given before that call returns.
            finish({std::nullopt, LocationAccess::tr("No location service.")}, true);
            return;
        }
        asyncDBusCall(bus_, geoClueCall(kManagerPath, kManager, QStringLiteral("GetClient")), -1, this,
                 [this](const QDBusMessage& reply) {
                     if (reply.type() != QDBusMessage::ReplyMessage) {
                         // These two errors mean that nobody provides the service, which settles
                         // the standing as refused. Another error ends this session but leaves the
                         // standing alone.
                         if (reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown")
                             || reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"))
                             owner_.setStanding(Standing::refused);
                         return fail(LocationAccess::tr("No location service."));
                     }
                     client_ = reply.arguments().value(0).value<QDBusObjectPath>().path();
                     configure();
                 });
    }

private:
    // Writes one property of the client and runs `next` only when the write was accepted; an error
    // ends the session instead.
    void setProperty(const QString& name, const QVariant& value, std::function<void()> next)
    {
        asyncDBusCall(bus_,
                 geoClueCall(client_, kLocationAccessProperties, QStringLiteral("Set"), {kClient, name, QVariant::fromValue(QDBusVariant(value))}),
                 -1, this, [this, next = std::move(next)](const QDBusMessage& reply) {
                     if (reply.type() != QDBusMessage::ReplyMessage)
                         return isDenied(reply) ? denied() : fail(LocationAccess::tr("The location service refused the request."));
                     next();
                 });
    }

    void configure()
    {
        // Nested so that Start is sent only after both writes were accepted: the service must know
        // who asks, and how precisely, before the client starts.
        setProperty(QStringLiteral("DesktopId"), desktopId, [this] {
            // fromValue() keeps the constant a quint32, so it travels as the unsigned integer the
            // property is declared with.
            setProperty(QStringLiteral("RequestedAccuracyLevel"), QVariant::fromValue(kilometreAccuracy), [this] { start(); });
        });
    }

    void start()
    {
        if (wantsFix_) {
            // Subscribed before Start is sent, so that a location reported right after it is not
            // missed. The slot belongs to the owner because a Session has no Q_OBJECT and so no
            // slots of its own.
            bus_.connect(kGeoClue, client_, kClient, QStringLiteral("LocationUpdated"), &owner_,
                         SLOT(clientSignal(QDBusMessage)));
            connect(&owner_, &LocationAccess::clientLocationUpdated, this,
                    [this](const QString& client, const QString& location) {
                        // The owner's signal reaches each session waiting for a fix, so a session
                        // picks out its own client by path. The path "/" stands for no location.
                        if (client == client_ && location != QStringLiteral("/"))
                            readLocation(location);
                    });
        }
        asyncDBusCall(bus_, geoClueCall(client_, kClient, QStringLiteral("Start")), startTimeoutMs, this,
                 [this](const QDBusMessage& reply) {
                     if (reply.type() != QDBusMessage::ReplyMessage)
                         return isDenied(reply) ? denied() : fail(LocationAccess::tr("The location service could not start."));
                     started_ = true;
                     // A successful Start is what counts as permission; if no location follows in
                     // time, the standing stays allowed.
                     owner_.setStanding(Standing::allowed);
                     if (!wantsFix_)
                         return finish({}, false);
                     // Runs from the accepted Start, so the time a user takes to answer the
                     // desktop's question is not taken from it.
                     timeout_.start();
                     // A client may hold a location from the start.
                     asyncDBusCall(bus_, geoClueCall(client_, kLocationAccessProperties, QStringLiteral("Get"), {kClient, QStringLiteral("Location")}),
                              -1, this, [this](const QDBusMessage& got) {
                                  // An error reply passes through these conversions as an empty
                                  // path, and the session goes on waiting for LocationUpdated.
                                  const QString path =
                                      got.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
                                  if (!path.isEmpty() && path != QStringLiteral("/"))
                                      readLocation(path);
                              });
                 });
    }

    void readLocation(const QString& path)
    {
        // Both the signal and the Get after Start can bring a path; the first one is read and
        // later ones are ignored. The flag is not reset, because the reply ends the session
        // whether it holds a location or not.
        if (reading_)
            return;
        reading_ = true;
        asyncDBusCall(bus_, geoClueCall(path, kLocationAccessProperties, QStringLiteral("GetAll"), {kLocation}), -1, this,
                 [this](const QDBusMessage& reply) {
                     const QVariantMap values = qdbus_cast<QVariantMap>(reply.arguments().value(0));
                     if (reply.type() != QDBusMessage::ReplyMessage || !values.contains(QStringLiteral("Latitude"))
                         || !values.contains(QStringLiteral("Longitude")))
                         return fail(LocationAccess::tr("The location service gave no location."));
                     // A place off the globe is no location.
                     const std::optional<double> latitude =
                         figures::within(values.value(QStringLiteral("Latitude")).toDouble(), -90, 90);
                     const std::optional<double> longitude =
                         figures::within(values.value(QStringLiteral("Longitude")).toDouble(), -180, 180);
                     if (!latitude || !longitude)
                         return fail(LocationAccess::tr("The location service gave no location."));
                     GeoCoordinates coordinates;
                     coordinates.latitude = *latitude;
                     coordinates.longitude = *longitude;
                     // A missing or impossible accuracy does not spoil the fix: it becomes 0,
                     // which stands for none given.
                     coordinates.accuracy =
                         figures::within(values.value(QStringLiteral("Accuracy")).toDouble(), 0, kWidestAccuracy).value_or(0);
                     finish({coordinates, {}}, false);
                 });
    }

    void denied()
    {
        // Set before the answer goes out, so that the handler already finds the standing refused.
        owner_.setStanding(Standing::refused);
        fail(LocationAccess::tr("Location access is not allowed."));
    }

    void fail(const QString& error) { finish({std::nullopt, error}, false); }

    // Ends the session once; later calls return at once, so a reply arriving after the timeout
    // does not call the handler again. The cleanup follows how far the session came: Stop only
    // after a successful Start, DeleteClient as soon as GetClient gave a path.
    void finish(const LocationFix& fix, bool queued)
    {
        if (finished_)
            return;
        finished_ = true;
        timeout_.stop();
        if (wantsFix_ && !client_.isEmpty())
            bus_.disconnect(kGeoClue, client_, kClient, QStringLiteral("LocationUpdated"), &owner_,
                            SLOT(clientSignal(QDBusMessage)));
        if (started_)
            bus_.asyncCall(geoClueCall(client_, kClient, QStringLiteral("Stop")));
        if (!client_.isEmpty())
            bus_.asyncCall(geoClueCall(kManagerPath, kManager, QStringLiteral("DeleteClient"),
                                       {QVariant::fromValue(QDBusObjectPath(client_))}));
        FixHandler done = std::move(done_);
        if (queued) {
            // Tied to the owner and not to the session, which may already be deleted when the
            // queued call is due.
            QTimer::singleShot(0, &owner_, [done, fix] {
                if (done)
                    done(fix);
            });
        } else if (done) {
            done(fix);
        }
        // Deferred because finish() runs inside callbacks of this very object, which still have to
        // return.
        deleteLater();
    }

    LocationAccess& owner_;
    QDBusConnection bus_;
    bool wantsFix_;
    FixHandler done_;
    QString client_;
    QTimer timeout_;
    bool started_ = false;
    bool reading_ = false;
    bool finished_ = false;
};

LocationAccess::LocationAccess(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    launcher_ = [](const QString& program, const QStringList& arguments) {
        QProcess::startDetached(program, arguments);
    };
    // Without a bus no answer can come, so the standing is settled here. The fields are set
    // directly, as nobody can be connected to the signal yet.
    if (!bus_.isConnected()) {
        hasRead_ = true;
        standing_ = Standing::refused;
        return;
    }
    // Subscribed before the first reading, so that a change made while the reading is on its way
    // is noticed.
    bus_.connect(kGeoClue, kManagerPath, kLocationAccessProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(managerPropertiesChanged(QString, QVariantMap, QStringList)));
    auto* watcher = new QDBusServiceWatcher(kGeoClue, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &LocationAccess::serviceOwnerChanged);
    readLevel();
}

LocationAccess::~LocationAccess() = default;

LocationAccess& LocationAccess::shared()
{
    static auto* instance = new LocationAccess(systemBus());
    return *instance;
}

// With level 5, `allowed` stays `allowed` while `refused` becomes `notAsked`, so after location
// was switched off and on again the user can be asked anew. Level 0 overrides an earlier
// permission.
LocationAccess::Standing LocationAccess::standingFor(quint32 accuracyLevel, Standing current)
{
    if (accuracyLevel == 0)
        return Standing::refused;
    return current == Standing::allowed ? Standing::allowed : Standing::notAsked;
}

void LocationAccess::readLevel()
{
    // Numbers this reading. If it is number 3 and an announcement raises the counter to 4 before
    // the reply comes, 3 no longer matches and the reply is dropped.
    const quint64 generation = ++readGeneration_;
    asyncDBusCall(bus_,
             geoClueCall(kManagerPath, kLocationAccessProperties, QStringLiteral("Get"), {kManager, QStringLiteral("AvailableAccuracyLevel")}),
             -1, this, [this, generation](const QDBusMessage& reply) {
                 if (generation != readGeneration_)
                     return;
                 hasRead_ = true;
                 if (reply.type() != QDBusMessage::ReplyMessage)
                     return setStanding(Standing::refused);
                 setStanding(standingFor(reply.arguments().value(0).value<QDBusVariant>().variant().toUInt(), standing_));
             });
}

void LocationAccess::managerPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
{
    if (interface != kManager || !changed.contains(QStringLiteral("AvailableAccuracyLevel")))
        return;
    // The level announced is newer than any reading still on its way, which is dropped: this
    // is the reading then.
    ++readGeneration_;
    hasRead_ = true;
    setStanding(standingFor(changed.value(QStringLiteral("AvailableAccuracyLevel")).toUInt(), standing_));
}

void LocationAccess::serviceOwnerChanged(const QString&, const QString&, const QString& newOwner)
{
    if (newOwner.isEmpty()) {
        // Outdates a reading still under way, so that its late reply cannot overturn the refusal
        // set here.
        ++readGeneration_;
        hasRead_ = true;
        setStanding(Standing::refused);
    } else {
        readLevel();
    }
}

void LocationAccess::clientSignal(const QDBusMessage& message)
{
    // LocationUpdated carries the old path and then the new one, hence index 1; the message's own
    // path names the client that sent it.
    const QString location = message.arguments().value(1).value<QDBusObjectPath>().path();
    emit clientLocationUpdated(message.path(), location);
}

void LocationAccess::setStanding(Standing standing)
{
    // An unchanged standing is not announced, so repeated levels cause no signal. The field is set
    // before both notifications, which therefore see the new value.
    if (standing == standing_)
        return;
    standing_ = standing;
    emit standingChanged(standing);
    if (onChange_)
        onChange_();
}

void LocationAccess::request(std::function<void()> ended)
{
    if (standing_ == Standing::notAsked) {
        // The fix is ignored: a failed session ends the request as well, and the standing tells
        // how it went.
        startSession(false, [ended = std::move(ended)](const LocationFix&) {
            if (ended)
                ended();
        });
        return;
    }
    if (standing_ == Standing::refused
        && qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        launcher_(QStringLiteral("gnome-control-center"), {QStringLiteral("location")});
    // No bus call lies in between on this path, so `ended` is queued to keep it from running
    // within request().
    if (ended)
        QTimer::singleShot(0, this, std::move(ended));
}

void LocationAccess::locate(FixHandler done)
{
    // Starts a client whatever the standing is, so a successful Start can turn even `refused` into
    // `allowed`.
    startSession(true, std::move(done));
}

void LocationAccess::startSession(bool wantsFix, FixHandler done)
{
    (new Session(*this, wantsFix, std::move(done)))->begin();
}

} // namespace pellorin
