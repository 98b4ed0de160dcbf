#include "platform/SystemBus.h"

#include <QString>
#include <QtGlobal>

namespace pellorin {

QDBusConnection systemBus()
{
    const QString address = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    if (address.isEmpty())
        return QDBusConnection::systemBus();
    // One connection per address, made on first use and shared by every later call.
    return QDBusConnection::connectToBus(address, QStringLiteral("pellorin-system-bus:") + address);
}

} // namespace pellorin
