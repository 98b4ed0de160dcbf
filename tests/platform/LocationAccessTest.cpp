// LocationAccess against a GeoClue2 service made of hand-added dbusmock objects on the test
// program's private system bus.

#include "platform/LocationAccess.h"

#include "support/GeoClueMock.h"
#include "support/WaitPast.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::GeoClueMock;
using Standing = LocationAccess::Standing;

namespace {

const QString kManagerInterface = GeoClueMock::kManagerInterface;
const QString kClientInterface = GeoClueMock::kClientInterface;
const QString kClientPath = GeoClueMock::kClientPath;
// The second argument of GeoClueMock, deciding how the client answers Start: this one leads to a
// location, kDenies to a refusal.
const QString kStartsAndLocates = GeoClueMock::startsAndLocates();
const QString kDenies = GeoClueMock::denies();

} // namespace

// Level 0 refuses whatever the standing was. Any other level in the table leaves notAsked and
// allowed alone but turns refused into notAsked, since location is available again and has yet to
// be asked for.
TEST(LocationAccess, StandingForTheAccuracyLevel)
{
    const struct {
        quint32 level;
        Standing current;
        Standing expected;
    } cases[] = {
        {0, Standing::allowed, Standing::refused},   {0, Standing::notAsked, Standing::refused},
        {4, Standing::notAsked, Standing::notAsked}, {8, Standing::allowed, Standing::allowed},
        {4, Standing::refused, Standing::notAsked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationAccess::standingFor(c.level, c.current), c.expected) << c.level;
}

TEST(LocationAccess, NoServiceIsRefusedAndLocatingFails)
{
    // No mock is running here, so the first reading fails. hasRead() must still become true, or
    // callers waiting for it would wait for good.
    LocationAccess access(QDBusConnection::systemBus());
    QTRY_VERIFY(access.hasRead());
    EXPECT_EQ(access.standing(), Standing::refused);

    // The answer comes through the event loop, which QTRY_VERIFY keeps running. The lambda writes
    // to this local, so it has to outlive the wait.
    std::optional<LocationFix> fix;
    access.locate([&](const LocationFix& answer) { fix = answer; });
    QTRY_VERIFY(fix.has_value());
    EXPECT_FALSE(fix->coordinates);
    EXPECT_FALSE(fix->error.isEmpty());

    // Refused opens the location settings on GNOME only.
    QStringList opened;
    // Takes the place of starting a program: the command is recorded as one string and nothing is
    // opened.
    access.setLauncher([&](const QString& program, const QStringList& arguments) {
        opened << program + ' ' + arguments.join(' ');
    });
    // The variable is changed between two requests on the same object, so the desktop has to be
    // looked up at each request. Its value may be a list parted by colons, and GNOME counts as one
    // entry of ubuntu:GNOME.
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    access.request();
    EXPECT_TRUE(opened.isEmpty());
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    access.request();
    EXPECT_EQ(opened, QStringList{QStringLiteral("gnome-control-center location")});
    qunsetenv("XDG_CURRENT_DESKTOP");
}

// Follows one object through four changes of standing: allowed on request, refused at level 0,
// notAsked at level 8, and refused once the service is gone. The running count in changes shows
// that each is told once.
TEST(LocationAccess, RequestAllowsAndALevelChangeCallsOnChangeOnce)
{
    GeoClueMock geoclue(4, kStartsAndLocates);
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    LocationAccess access(QDBusConnection::systemBus());
    QTRY_VERIFY(access.hasRead());
    EXPECT_EQ(access.standing(), Standing::notAsked);
    int changes = 0;
    // Set after the first reading is in, so that only what follows is counted.
    access.setOnChange([&] { ++changes; });

    access.request();
    QTRY_COMPARE(access.standing(), Standing::allowed);
    EXPECT_EQ(changes, 1);
    // The client named us, asked for about a kilometre, and was stopped again at once.
    QTRY_COMPARE(geoclue.mock.callsOf(QStringLiteral("Stop"), kClientPath).size(), 1);
    EXPECT_EQ(geoclue.mock.callsOf(QStringLiteral("Start"), kClientPath).size(), 1);
    // Reads a client property back over the bus. The value comes wrapped in a QDBusVariant, and a
    // failed call leaves an empty one, which reads as an empty string or 0 and so fails the checks
    // below.
    const auto clientProperty = [&](const char* name) {
        return geoclue.mock
            .call(kClientPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                  {kClientInterface, QString::fromLatin1(name)})
            .arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant();
    };
    EXPECT_EQ(clientProperty("DesktopId").toString(), LocationAccess::desktopId);
    EXPECT_EQ(clientProperty("RequestedAccuracyLevel").toUInt(), 5u);

    // Location switched off in the desktop, then on again: one change each, none for a repeat.
    ASSERT_TRUE(geoclue.mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), quint32(0)}}));
    QTRY_COMPARE(access.standing(), Standing::refused);
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(geoclue.mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), quint32(0)}}));
    ASSERT_TRUE(geoclue.mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), quint32(8)}}));
    // The level 8 update is sent after the repeated 0, so once it shows, the repeat has been dealt
    // with too. Had the repeat been told, changes would be 4 here. The standing returns to
    // notAsked, not to the earlier allowed.
    QTRY_COMPARE(access.standing(), Standing::notAsked);
    EXPECT_EQ(changes, 3);

    // The service going away refuses.
    geoclue.mock.stop();
    QTRY_COMPARE(access.standing(), Standing::refused);
    EXPECT_EQ(changes, 4);
}

// Location switched off in the desktop while the first reading is on its way, its change heard
// before the answer: the change is the reading, and the older answer that follows changes
// nothing.
TEST(LocationAccess, ALevelAnnouncedBeforeTheFirstAnswerIsTheReading)
{
    GeoClueMock geoclue(4, kStartsAndLocates);
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    LocationAccess access(QDBusConnection::systemBus());
    // Holds because the event loop has not run since the object was made, so no answer can have
    // been delivered yet.
    ASSERT_FALSE(access.hasRead());
    // Calls the slot at once, as the bus would for a PropertiesChanged signal: interface, changed
    // values, then invalidated names. The slot is found by name and argument types, and a mismatch
    // makes invokeMethod return false.
    ASSERT_TRUE(QMetaObject::invokeMethod(&access, "managerPropertiesChanged", Qt::DirectConnection,
                                          Q_ARG(QString, kManagerInterface),
                                          Q_ARG(QVariantMap, (QVariantMap{{QStringLiteral("AvailableAccuracyLevel"),
                                                                           quint32(0)}})),
                                          Q_ARG(QStringList, QStringList())));
    EXPECT_TRUE(access.hasRead());
    EXPECT_EQ(access.standing(), Standing::refused);
    pellorin::test::waitPast(300); // the first answer (level 4) arrives meanwhile
    EXPECT_TRUE(access.hasRead());
    // Had the late level 4 been applied to a refused standing, standingFor() would have given
    // notAsked, so refused shows that it was dropped.
    EXPECT_EQ(access.standing(), Standing::refused);
}

TEST(LocationAccess, LocateGivesTheCoordinatesAndStops)
{
    GeoClueMock geoclue(8, kStartsAndLocates);
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    LocationAccess access(QDBusConnection::systemBus());

    std::optional<LocationFix> fix;
    int answers = 0;
    // Called without waiting for hasRead(), so locating has to work while the first reading may
    // still be on its way.
    access.locate([&](const LocationFix& answer) {
        fix = answer;
        ++answers;
    });
    QTRY_VERIFY(fix.has_value());
    ASSERT_TRUE(fix->coordinates) << fix->error.toStdString();
    EXPECT_EQ(*fix->coordinates, (GeoCoordinates{52.52, 13.405, 3000}));
    // No request() was made: a start that succeeds is itself enough to make the standing allowed.
    EXPECT_EQ(access.standing(), Standing::allowed);
    QTRY_COMPARE(geoclue.mock.callsOf(QStringLiteral("Stop"), kClientPath).size(), 1);
    // Checked only after Stop has been seen, so that a second answer given while the client winds
    // down would be counted.
    EXPECT_EQ(answers, 1);
}

TEST(LocationAccess, DeniedStartRefusesAndLocatingFails)
{
    GeoClueMock geoclue(4, kDenies);
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    LocationAccess access(QDBusConnection::systemBus());
    QTRY_VERIFY(access.hasRead());

    std::optional<LocationFix> fix;
    access.locate([&](const LocationFix& answer) { fix = answer; });
    QTRY_VERIFY(fix.has_value());
    EXPECT_FALSE(fix->coordinates);
    // The level is still 4, which alone would leave notAsked. The denied start is what refuses.
    EXPECT_EQ(access.standing(), Standing::refused);
    // A client whose start was denied is not running, so no Stop is sent to it.
    EXPECT_TRUE(geoclue.mock.callsOf(QStringLiteral("Stop"), kClientPath).isEmpty());
}
