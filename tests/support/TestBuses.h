#pragma once

// The private D-Bus buses of a test program. The test main starts a system bus and a session
// bus of the program's own (two dbus-daemon children with a minimal configuration: no service
// activation, everything allowed) and points DBUS_SYSTEM_BUS_ADDRESS and
// DBUS_SESSION_BUS_ADDRESS at them before anything connects, so QDBusConnection::systemBus()
// and sessionBus() in tests, and every program a test starts, reach these buses and never the
// machine's own UPower, NetworkManager, logind or GeoClue. The daemons end with the test
// program, also when it crashes.

#include <QString>

#include <memory>

namespace pellorin::test {

// The address of the test program's private system bus; empty when dbus-daemon is missing.
QString systemBusAddress();

// The address of the test program's private session bus; empty when dbus-daemon is missing.
QString sessionBusAddress();

// Owns the two daemons; the test main keeps one for the program's life.
class TestBuses {
public:
    TestBuses();
    ~TestBuses();
    TestBuses(const TestBuses&) = delete;
    TestBuses& operator=(const TestBuses&) = delete;

private:
    struct Daemons;
    std::unique_ptr<Daemons> daemons_;
};

} // namespace pellorin::test
