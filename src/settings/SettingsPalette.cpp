/*
 * Holds the two fixed sets of Settings colours, picks one by whether the dock's look is dark, and
 * supplies the version text with a fallback.
 */
#include "settings/SettingsPalette.h"

#include "dock/DockPalette.h"
#include "updates/model/RunningVersion.h"

namespace pellorin {

// Built on first use and kept until the program ends, so callers may hold the reference. The
// values are positional and must follow the order of the struct's fields, with isDark last.
const SettingsPalette& SettingsPalette::dark()
{
    static const SettingsPalette palette{
        QColor(16, 17, 20),   QColor(27, 27, 30),   QColor(58, 58, 60),    QColor(39, 39, 42),    QColor(30, 30, 33),
        QColor(50, 50, 53),   QColor(255, 255, 255), QColor(207, 207, 208), QColor(153, 153, 154), true,
    };
    return palette;
}

const SettingsPalette& SettingsPalette::light()
{
    static const SettingsPalette palette{
        QColor(251, 251, 253), QColor(239, 239, 242), QColor(214, 214, 219), QColor(227, 227, 232), QColor(255, 255, 255),
        QColor(216, 216, 222), QColor(22, 24, 28),    QColor(60, 63, 69),    QColor(110, 114, 122), false,
    };
    return palette;
}

const SettingsPalette& SettingsPalette::forTheme(DockTheme theme)
{
    return DockPalette(theme).isDark() ? dark() : light();
}

QString shortVersionString()
{
    const QString version = runningVersion();
    return version.isEmpty() ? QStringLiteral("?") : version;
}

} // namespace pellorin
