/*
 * Reads the panel's brightness from the kernel's small text files and writes it through a D-Bus
 * call to logind. The device is picked once, at construction, and later reads and requests use
 * that choice. Both setters go through canSet() before request() builds the message, and differ
 * only in whether they wait for the reply. The bus connection is made lazily and kept for later
 * calls.
 */
#include "platform/Backlight.h"

#include "platform/SystemBus.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");

// A file that cannot be opened gives an empty array, which matches no device type and fails to
// parse as a number, so callers need no separate error path.
QByteArray readSmall(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64).trimmed();
}

} // namespace

// root_ must stay declared before device_: members are initialised in declaration order, and
// pickDevice() reads root_.
LogindBacklight::LogindBacklight(QString root, std::optional<QDBusConnection> bus)
    : root_(std::move(root)), device_(pickDevice(root_)), bus_(std::move(bus))
{
}

bool LogindBacklight::isBuiltInPanel(const QString& outputName)
{
    // The anchor matters: "eDP-1" matches, while an external "DP-1" does not.
    static const QRegularExpression panel(QStringLiteral("^(eDP|LVDS|DSI)"), QRegularExpression::CaseInsensitiveOption);
    return panel.match(outputName).hasMatch();
}

QString LogindBacklight::pickDevice(const QString& root)
{
    static const QByteArray order[] = {"firmware", "platform", "raw"};
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Types form the outer loop so that type outranks name: with "a" raw and "b" firmware, "b" is
    // returned. Names only break ties within a type.
    for (const QByteArray& type : order) {
        for (const QString& name : names) {
            if (readSmall(root + QLatin1Char('/') + name + QStringLiteral("/type")) == type)
                return name;
        }
    }
    return {};
}

std::optional<int> LogindBacklight::readNumber(const char* file) const
{
    if (device_.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int value = readSmall(root_ + QLatin1Char('/') + device_ + QLatin1Char('/') + QLatin1String(file)).toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QDBusConnection LogindBacklight::bus() const
{
    if (!bus_)
        bus_ = systemBus();
    return *bus_;
}

bool LogindBacklight::canSet() const
{
    const std::optional<int> maximum = readNumber("max_brightness");
    // The bus comes last, so that without a usable device no connection is made.
    return maximum && *maximum > 0 && bus().isConnected();
}

std::optional<double> LogindBacklight::level() const
{
    const std::optional<int> maximum = readNumber("max_brightness");
    const std::optional<int> actual = readNumber("actual_brightness");
    if (!maximum || *maximum <= 0 || !actual)
        return std::nullopt;
    return std::clamp(double(*actual) / *maximum, 0.0, 1.0);
}

QDBusMessage LogindBacklight::request(double level) const
{
    const int maximum = readNumber("max_brightness").value_or(0);
    // Clamped before scaling, then rounded to the nearest step: with a maximum of 255, 0.5 gives
    // 127.5 and is sent as 128.
    const auto value = static_cast<quint32>(std::lround(std::clamp(level, 0.0, 1.0) * maximum));
    QDBusMessage message = QDBusMessage::createMethodCall(logindService, sessionPath, sessionInterface,
                                                          QStringLiteral("SetBrightness"));
    message << QStringLiteral("backlight") << device_ << value;
    return message;
}

void LogindBacklight::setLevel(double level)
{
    if (!canSet())
        return;
    // The answer is not awaited: a refusal leaves the level as it was, which is all there is
    // to do about it.
    bus().asyncCall(request(level));
}

void LogindBacklight::setLevelNow(double level)
{
    if (!canSet())
        return;
    // Blocks the calling thread for at most 1000 ms.
    bus().call(request(level), QDBus::Block, 1000);
}

} // namespace pellorin
