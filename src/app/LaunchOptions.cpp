#include "app/LaunchOptions.h"

namespace pellorin {

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    LaunchOptions options;
    for (const QString& argument : arguments) {
        if (argument == openSettingsSwitch)
            options.openSettings = true;
        if (!options.hasOpenFlyoutSwitch && argument.startsWith(openFlyoutPrefix)) {
            options.hasOpenFlyoutSwitch = true;
            options.openFlyout = enumFromRaw<FlyoutKind>(argument.mid(openFlyoutPrefix.size()).toStdString());
        }
    }
    return options;
}

} // namespace pellorin
