/*
 * Runs two dbus-daemon children from one configuration file in a temporary folder and publishes
 * their addresses through the process environment. The constructor writes the file, then starts
 * the system daemon and after it the session one, reading the address that each prints. Both
 * addresses stay in file-wide variables, which the free functions return. If any step fails, the
 * address stays empty and the environment gets a path without a listener instead.
 */
#include "support/TestBuses.h"

#include "support/ChildProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace pellorin::test {

namespace {

QString g_systemAddress;
QString g_sessionAddress;

// A bus for tests: listens in `folder`, activates no services, lets everyone own any name and
// send anything.
QByteArray configuration(const QString& folder)
{
    // With `unix:dir=` each daemon makes a socket of its own name in the folder, so both can share
    // this file. The path is escaped because it lands inside XML, where a `&` would break the
    // parse.
    return QByteArrayLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <type>session</type>\n"
               "  <listen>unix:dir=")
        + folder.toHtmlEscaped().toUtf8()
        + QByteArrayLiteral("</listen>\n"
                            "  <auth>EXTERNAL</auth>\n"
                            "  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n"
                            "    <allow own=\"*\"/>\n"
                            "  </policy>\n"
                            "</busconfig>\n");
}

} // namespace

// The folder is declared first and so destroyed last, after both processes that use the files in
// it.
struct TestBuses::Daemons {
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/pellorin-bus-XXXXXX")};
    QProcess system;
    QProcess session;

    // Starts a daemon with the configuration file `config`; its address, or empty.
    static QString start(QProcess& daemon, const QString& program, const QString& config)
    {
        endWithParent(daemon);
        // Without a fork the daemon stays the direct child that QProcess tracks; its address
        // arrives on standard output, read below.
        daemon.start(program, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                               QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (!daemon.waitForStarted(10000))
            return {};
        const QDeadlineTimer deadline(10000);
        // Leaves the loop at a full line, at the deadline or when the daemon ends; a daemon that
        // printed nothing yields an empty address.
        while (!daemon.canReadLine() && !deadline.hasExpired() && daemon.state() == QProcess::Running)
            daemon.waitForReadyRead(int(deadline.remainingTime()));
        return QString::fromUtf8(daemon.readLine()).trimmed();
    }
};

TestBuses::TestBuses()
    : daemons_(std::make_unique<Daemons>())
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    QString config = daemons_->folder.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    // The flush brings out write errors, such as a full disk, before a daemon reads the file.
    if (program.isEmpty() || !daemons_->folder.isValid() || !file.open(QIODevice::WriteOnly)
        || file.write(configuration(daemons_->folder.path())) < 0 || !file.flush()) {
        config.clear();
    }
    file.close();
    if (!config.isEmpty()) {
        g_systemAddress = Daemons::start(daemons_->system, program, config);
        g_sessionAddress = Daemons::start(daemons_->session, program, config);
    }
    // Without a daemon, an address nobody listens on: no test may fall back to the machine's bus.
    const QString nowhere = QStringLiteral("unix:path=") + daemons_->folder.filePath(QStringLiteral("no-bus"));
    // Overwrites an inherited address, while `g_systemAddress` itself stays empty so that callers
    // can tell no daemon runs.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", (g_systemAddress.isEmpty() ? nowhere : g_systemAddress).toUtf8().constData(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", (g_sessionAddress.isEmpty() ? nowhere : g_sessionAddress).toUtf8().constData(),
           1);
}

TestBuses::~TestBuses()
{
    stopProcess(daemons_->system);
    stopProcess(daemons_->session);
}

QString systemBusAddress()
{
    return g_systemAddress;
}

QString sessionBusAddress()
{
    return g_sessionAddress;
}

} // namespace pellorin::test
