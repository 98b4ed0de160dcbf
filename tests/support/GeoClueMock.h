#pragma once

// GeoClue2 made of hand-added dbusmock objects on the test program's private system bus: the
// manager at a given AvailableAccuracyLevel and one client whose Start runs the given Python
// (`self` is the client), with a location in Berlin to report.
//
//     GeoClueMock geoclue(8, GeoClueMock::startsAndLocates());
//     ASSERT_TRUE(geoclue.ok) << geoclue.mock.errorString();

#include "support/DBusMock.h"

#include <QDBusObjectPath>

namespace pellorin::test {

class GeoClueMock {
public:
    static inline const QString kManagerInterface = QStringLiteral("org.freedesktop.GeoClue2.Manager");
    static inline const QString kClientInterface = QStringLiteral("org.freedesktop.GeoClue2.Client");
    static inline const QString kClientPath = QStringLiteral("/org/freedesktop/GeoClue2/Client/1");
    static inline const QString kLocationPath = QStringLiteral("/org/freedesktop/GeoClue2/Location/1");

    // A Start that reports the location at once.
    static QString startsAndLocates()
    {
        return QStringLiteral("self.props['org.freedesktop.GeoClue2.Client']['Location'] = dbus.ObjectPath('/')\n"
                              "self.EmitSignal('org.freedesktop.GeoClue2.Client', 'LocationUpdated', 'oo', "
                              "[dbus.ObjectPath('/'), dbus.ObjectPath('%1')])")
            .arg(kLocationPath);
    }

    // A Start the user (or the desktop) refuses.
    static QString denies()
    {
        return QStringLiteral("raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.AccessDenied')");
    }

    GeoClueMock(quint32 accuracyLevel, const QString& startCode)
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

    // Changes the level the desktop allows (0: location switched off).
    bool setAccuracyLevel(quint32 level)
    {
        return mock.updateProperties(kManagerInterface, {{QStringLiteral("AvailableAccuracyLevel"), level}});
    }

    DBusMock mock;
    bool ok = false;
};

} // namespace pellorin::test
