/*
 * Gives each shade its words and symbol for the interface, and turns the stored cover into JSON
 * and back. Texts are looked up at each call, so they follow the translation installed at that
 * time.
 */
#include "features/privacy/model/PrivacySettings.h"

#include "store/coding/JsonCoding.h"

#include <QCoreApplication>

namespace pellorin {

QString label(ScreenShade shade)
{
    switch (shade) {
    case ScreenShade::off:
        return QCoreApplication::translate("ScreenShade", "Off");
    case ScreenShade::frost:
        return QCoreApplication::translate("ScreenShade", "Blur");
    case ScreenShade::dark:
        return QCoreApplication::translate("ScreenShade", "Screen off");
    }
    // Reached only by a value outside the three enumerators; the switch has no default, so a
    // compiler can warn when a new shade is left out.
    return {};
}

QString detail(ScreenShade shade)
{
    switch (shade) {
    case ScreenShade::off:
        return QCoreApplication::translate("ScreenShade", "The screen as it is");
    case ScreenShade::frost:
        return QCoreApplication::translate("ScreenShade", "Unreadable, still lit");
    case ScreenShade::dark:
        return QCoreApplication::translate("ScreenShade", "Black, and the backlight down");
    }
    return {};
}

std::optional<QString> cardTooltip(ScreenShade shade)
{
    switch (shade) {
    case ScreenShade::off:
        // Off has no tooltip, which callers must tell apart from an empty text.
        return std::nullopt;
    case ScreenShade::frost:
        return QCoreApplication::translate("ScreenShade", "Frost every screen");
    case ScreenShade::dark:
        return QCoreApplication::translate("ScreenShade", "Black, with the backlight down");
    }
    return std::nullopt;
}

QString symbolName(ScreenShade shade)
{
    switch (shade) {
    case ScreenShade::off:
        return QStringLiteral("eye");
    case ScreenShade::frost:
        return QStringLiteral("eye.slash.fill");
    case ScreenShade::dark:
        return QStringLiteral("moon.fill");
    }
    return {};
}

PrivacySettings PrivacySettings::fromJson(const Json& value)
{
    const Json& object = coding::object(value);
    const auto cover = coding::valueOr(object, "cover", ScreenShade::frost, decodeEnum<ScreenShade>);
    // The stored cover is the look the switch puts up, so off would leave it nothing to show. A
    // stored off is read as frost, while dark stays dark.
    return PrivacySettings{cover == ScreenShade::off ? ScreenShade::frost : cover};
}

Json PrivacySettings::toJson() const
{
    Json object = Json::object();
    // Written as it stands; the change from off to frost happens only on reading.
    object["cover"] = encodeEnum(cover);
    return object;
}

} // namespace pellorin
