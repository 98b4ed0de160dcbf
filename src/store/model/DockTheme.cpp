/*
 * Supplies the display names of the looks and decodes stored look names, with one template serving
 * both the choice and the resolved theme.
 */
#include "store/model/DockTheme.h"

#include <QtGlobal>

#include <string>

namespace pellorin {

namespace {

template <class E>
E decodeOrDark(const Json& value)
{
    if (!value.is_string())
        throw DecodingError("expected a string naming a look");
    // The fallback needs a case called dark in E. The name "system" is a ThemeChoice but no
    // DockTheme, so decodeDockTheme reads it as dark while decodeThemeChoice keeps it.
    return enumFromRaw<E>(value.get_ref<const std::string&>()).value_or(E::dark);
}

} // namespace

QString label(ThemeChoice choice)
{
    switch (choice) {
    case ThemeChoice::system:
        return QStringLiteral("Match system");
    case ThemeChoice::light:
        return QStringLiteral("Light");
    case ThemeChoice::dark:
        return QStringLiteral("Dark");
    case ThemeChoice::flat:
        return QStringLiteral("Flat Black");
    case ThemeChoice::flatWhite:
        return QStringLiteral("Flat White");
    case ThemeChoice::glass:
        return QStringLiteral("Glass");
    case ThemeChoice::flatGlass:
        return QStringLiteral("Flat Glass");
    }
    Q_UNREACHABLE();
    return {};
}

ThemeChoice decodeThemeChoice(const Json& value)
{
    return decodeOrDark<ThemeChoice>(value);
}

DockTheme decodeDockTheme(const Json& value)
{
    return decodeOrDark<DockTheme>(value);
}

} // namespace pellorin
