// LocationAccess against a GeoClue2 service made of hand-added dbusmock objects on the test
// program's private system bus.

#include "platform/LocationAccess.h"

#include "support/DBusMock.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using pellorin::test::DBusMock;
using pellorin::test::MockBus;
using Standing = LocationAccess::Standing;

namespace {

const QString kManagerInterface = QStringLiteral("org.freedesktop.GeoClue2.Manager");
const QString kClientInterface = QStringLiteral("org.freedesktop.GeoClue2.Client");
const QString kClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");
const QString kLocationPath = QStringLiteral("/org/freedesktop/GeoClue2/Location/1");

// GeoClue2's manager with one client whose Start runs `startCode` (Python; `self` is the client).
class GeoClueMock {
public:
    explicit GeoClueMock(quint32 accuracyLevel, const QString& startCode)
    {
        if (!mock.start(MockBus::System, QStringLiteral("org.freedesktop.GeoClue2"),
                        QStringLiteral("/org/freedesktop/GeoClue2/Manager"), kManagerInterface))
            return;
        ok = mock.addProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), accuracyLevel},
                                                    {QStringLiteral("InUse"), false}})
             && mock.addMethod(kManagerInterface, QStringLiteral("GetClient"), {}, QStringLiteral("o"),
                               QStringLiteral("ret = dbus.ObjectPath('%1')").arg(kClientPath))
             && mock.addMethod(kManagerInterface, QStringLiteral("DeleteClient"), QStringLiteral("o"), {}, {})
             && mock.addObject(kClientPath, kClientInterface,
                               {{QStringLiteral("DesktopId"), QString()},
                                {QStringLiteral("RequestedAccuracyLevel"), quint32(0)},
                                {QStringLiteral("Location"), QVariant::fromValue(QDBusObjectPath("/"))},
                                {QStringLiteral("Active"), false}},
                               {{QStringLiteral("Start"), {}, {}, startCode},
                                {QStringLiteral("Stop"), {}, {}, {}}})
             && mock.addObject(kLocationPath, QStringLiteral("org.freedesktop.GeoClue2.Location"),
                               {{QStringLiteral("Latitude"), 52.52},
                                {QStringLiteral("Longitude"), 13.405},
                                {QStringLiteral("Accuracy"), 3000.0}});
    }

    DBusMock mock;
    bool ok = false;
};

const QString kStartsAndLocates =
    QStringLiteral("self.props['org.freedesktop.GeoClue2.Client']['Location'] = dbus.ObjectPath('/')\n"
                   "self.EmitSignal('org.freedesktop.GeoClue2.Client', 'LocationUpdated', 'oo', "
                   "[dbus.ObjectPath('/'), dbus.ObjectPath('%1')])")
        .arg(kLocationPath);
const QString kDenies = QStringLiteral(
    "raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.AccessDenied')");

} // namespace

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
    LocationAccess access(QDBusConnection::systemBus());
    QTRY_VERIFY(access.hasRead());
    EXPECT_EQ(access.standing(), Standing::refused);

    std::optional<LocationFix> fix;
    access.locate([&](const LocationFix& answer) { fix = answer; });
    QTRY_VERIFY(fix.has_value());
    EXPECT_FALSE(fix->coordinates);
    EXPECT_FALSE(fix->error.isEmpty());

    // Refused opens the location settings on GNOME only.
    QStringList opened;
    access.setLauncher([&](const QString& program, const QStringList& arguments) {
        opened << program + ' ' + arguments.join(' ');
    });
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    access.request();
    EXPECT_TRUE(opened.isEmpty());
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    access.request();
    EXPECT_EQ(opened, QStringList{QStringLiteral("gnome-control-center location")});
    qunsetenv("XDG_CURRENT_DESKTOP");
}

TEST(LocationAccess, RequestAllowsAndALevelChangeCallsOnChangeOnce)
{
    GeoClueMock geoclue(4, kStartsAndLocates);
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    LocationAccess access(QDBusConnection::systemBus());
    QTRY_VERIFY(access.hasRead());
    EXPECT_EQ(access.standing(), Standing::notAsked);
    int changes = 0;
    access.setOnChange([&] { ++changes; });

    access.request();
    QTRY_COMPARE(access.standing(), Standing::allowed);
    EXPECT_EQ(changes, 1);
    // The client named us, asked for city accuracy, and was stopped again at once.
    QTRY_COMPARE(geoclue.mock.callsOf(QStringLiteral("Stop"), kClientPath).size(), 1);
    EXPECT_EQ(geoclue.mock.callsOf(QStringLiteral("Start"), kClientPath).size(), 1);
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
    EXPECT_EQ(clientProperty("RequestedAccuracyLevel").toUInt(), LocationAccess::cityAccuracy);

    // Location switched off in the desktop, then on again: one change each, none for a repeat.
    ASSERT_TRUE(geoclue.mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), quint32(0)}}));
    QTRY_COMPARE(access.standing(), Standing::refused);
    EXPECT_EQ(changes, 2);
    ASSERT_TRUE(geoclue.mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), quint32(0)}}));
    ASSERT_TRUE(geoclue.mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), quint32(8)}}));
    QTRY_COMPARE(access.standing(), Standing::notAsked);
    EXPECT_EQ(changes, 3);

    // The service going away refuses.
    geoclue.mock.stop();
    QTRY_COMPARE(access.standing(), Standing::refused);
    EXPECT_EQ(changes, 4);
}

TEST(LocationAccess, LocateGivesTheCoordinatesAndStops)
{
    GeoClueMock geoclue(8, kStartsAndLocates);
    ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString().toStdString();
    LocationAccess access(QDBusConnection::systemBus());

    std::optional<LocationFix> fix;
    int answers = 0;
    access.locate([&](const LocationFix& answer) {
        fix = answer;
        ++answers;
    });
    QTRY_VERIFY(fix.has_value());
    ASSERT_TRUE(fix->coordinates) << fix->error.toStdString();
    EXPECT_EQ(*fix->coordinates, (GeoCoordinates{52.52, 13.405, 3000}));
    EXPECT_EQ(access.standing(), Standing::allowed);
    QTRY_COMPARE(geoclue.mock.callsOf(QStringLiteral("Stop"), kClientPath).size(), 1);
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
    EXPECT_EQ(access.standing(), Standing::refused);
    EXPECT_TRUE(geoclue.mock.callsOf(QStringLiteral("Stop"), kClientPath).isEmpty());
}
