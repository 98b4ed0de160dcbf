#pragma once

#include <QDBusConnection>

namespace pellorin {

// The system bus every service class of the program talks to: the bus that
// DBUS_SYSTEM_BUS_ADDRESS names when it is set (read at each call, so a test can point a
// program at a private bus), else the system's own. Without a bus the connection is not
// connected; callers check isConnected() and go without.
QDBusConnection systemBus();

} // namespace pellorin
