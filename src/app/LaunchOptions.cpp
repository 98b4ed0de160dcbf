/*
 * Turns a command line into flags and builds the help text. parse() goes over the arguments once
 * and the flags add up, so it sets no priority among switches given together; the caller decides
 * that. usage() takes flyout and hook names from their own tables, while the switches are spelled
 * out in its text and must be kept in step with the header's constants by hand.
 */
#include "app/LaunchOptions.h"

#include "platform/DistributedNotifications.h"
#include "store/coding/EnumCoding.h"

namespace pellorin {

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    LaunchOptions options;
    for (const QString& argument : arguments) {
        if (argument == openSettingsSwitch)
            options.openSettings = true;
        if (argument == quitSwitch)
            options.quit = true;
        if (argument == helpSwitch || argument == shortHelpSwitch)
            options.help = true;
        // Once the flag is set no later argument gets in here, so a first one with an unknown name
        // leaves openFlyout empty even if a valid one follows.
        if (!options.hasOpenFlyoutSwitch && argument.startsWith(openFlyoutPrefix)) {
            options.hasOpenFlyoutSwitch = true;
            // The prefix is 14 characters long, so "--open-flyout=focus" is looked up as "focus".
            options.openFlyout = enumFromRaw<FlyoutKind>(argument.mid(openFlyoutPrefix.size()).toStdString());
        }
    }
    return options;
}

QString LaunchOptions::usage()
{
    QStringList flyouts;
    for (const FlyoutKind kind : allCases<FlyoutKind>())
        flyouts.append(QString::fromLatin1(rawValue(kind).data(), static_cast<qsizetype>(rawValue(kind).size())));
    QStringList hooks;
    for (const QLatin1String name : DistributedNotifications::names)
        hooks.append(QLatin1String("  ") + name);

    QString text;
    text += QStringLiteral("Usage: pellorin [--open-settings | --open-flyout=NAME | --quit | --help]\n\n");
    text += QStringLiteral("Starts the dock, or hands the command line to the dock that already runs:\n");
    text += QStringLiteral("  (no switch)          reopen: close the flyouts and show Settings\n");
    text += QStringLiteral("  --open-settings      show Settings\n");
    text += QStringLiteral("  --open-flyout=NAME   open (or close) a card's flyout\n");
    text += QStringLiteral("  --quit               save and quit the running dock\n");
    text += QStringLiteral("  -h, --help           print this and leave\n\n");
    text += QStringLiteral("Flyout names: ") + flyouts.join(QStringLiteral(", ")) + QStringLiteral("\n\n");
    text += QStringLiteral("Hooks: D-Bus signals on the session bus, interface ") +
            QLatin1String(DistributedNotifications::interfaceName) +
            QStringLiteral(", any path, one optional string argument:\n");
    text += hooks.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The signal name in this example is a literal, not taken from the names listed above.
    text += QStringLiteral("for example\n  dbus-send --session --type=signal / ") +
            QLatin1String(DistributedNotifications::interfaceName) +
            QStringLiteral(".PellorinOpenFlyout string:focus\n");
    return text;
}

} // namespace pellorin
