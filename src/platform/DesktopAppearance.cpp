/*
 * Keeps the desktop's colour scheme and motion setting in step with the portal over D-Bus. The
 * constructor works in a fixed order: it subscribes to SettingChanged, sends the motion question
 * without waiting, then blocks for the colour scheme, so that colorScheme() is settled when it
 * returns. Replies and later signals pass through the same unwrapping helpers, and a value of the
 * wrong type changes nothing. After construction both fields change through their setters, which
 * emit only when the value differs.
 */
#include "platform/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QMetaType>
#include <QVariant>

#include <optional>

namespace pellorin {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kMotionNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kMotionKey = QStringLiteral("enable-animations");

// A portal answers at once; one that does not is not waited for longer than this.
constexpr int kReadTimeoutMs = 1000;

// Read answers with the value inside one variant more than SettingChanged carries.
std::optional<uint> portalNumber(QVariant value)
{
    // One loop serves both depths, and a value with no variant around it passes straight through.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    // The type must match exactly: toUInt() would turn an unreadable string into 0, which
    // schemeFromPortalValue() takes for no preference.
    if (value.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    return value.toUInt();
}

std::optional<bool> portalFlag(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    if (value.metaType() != QMetaType::fromType<bool>())
        return std::nullopt;
    return value.toBool();
}

} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QString connectionName, QObject* parent)
    : DesktopAppearance(parent)
    , connectionName_(std::move(connectionName))
{
    QDBusConnection bus = connectionName_.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(connectionName_);
    // Both fields then keep their defaults, unknown and false, and nothing updates them later.
    if (!bus.isConnected())
        return;

    // Listening first, so a change right after the reading is not missed.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QDBusMessage)));

    QDBusMessage motion = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    motion << kMotionNamespace << kMotionKey;
    // The answer is handled from the event loop, so reducesMotion() is false until then and a wish
    // for less motion arrives as reducesMotionChanged. As a child of this object, the watcher goes
    // with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(motion), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusMessage reply = finished->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            if (const std::optional<bool> enabled = portalFlag(reply.arguments().first()))
                setReducesMotion(!*enabled);
        }
        finished->deleteLater();
    });

    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kNamespace << kKey;
    // Blocks the calling thread for up to kReadTimeoutMs. The field is then set directly, without
    // colorSchemeChanged, since nothing can have connected to this object yet.
    const QDBusMessage reply = bus.call(read, QDBus::Block, kReadTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    if (const std::optional<uint> number = portalNumber(reply.arguments().first()))
        scheme_ = schemeFromPortalValue(*number);
}

DesktopAppearance::ColorScheme PortalDesktopAppearance::schemeFromPortalValue(uint value)
{
    switch (value) {
    case 0:
        return ColorScheme::noPreference;
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return ColorScheme::unknown;
    }
}

void PortalDesktopAppearance::settingChanged(const QDBusMessage& message)
{
    // The arguments are namespace, key and value, for whichever setting changed; two pairs matter
    // here and the rest are ignored.
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 3)
        return;
    if (arguments.at(0).toString() == kMotionNamespace && arguments.at(1).toString() == kMotionKey) {
        if (const std::optional<bool> enabled = portalFlag(arguments.at(2)))
            setReducesMotion(!*enabled);
        return;
    }
    if (arguments.at(0).toString() != kNamespace || arguments.at(1).toString() != kKey)
        return;
    if (const std::optional<uint> number = portalNumber(arguments.at(2)))
        setScheme(schemeFromPortalValue(*number));
}

void PortalDesktopAppearance::setReducesMotion(bool reduces)
{
    if (reduces == reducesMotion_)
        return;
    // Stored before the signal, so a slot that calls reducesMotion() reads the new value.
    reducesMotion_ = reduces;
    emit reducesMotionChanged(reduces);
}

void PortalDesktopAppearance::setScheme(ColorScheme scheme)
{
    if (scheme == scheme_)
        return;
    scheme_ = scheme;
    emit colorSchemeChanged(scheme);
}

} // namespace pellorin
