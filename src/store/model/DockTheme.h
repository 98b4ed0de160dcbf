#pragma once

#include "store/coding/EnumCoding.h"
#include "store/coding/Json.h"

#include <QString>

#include <array>
#include <string_view>

namespace pellorin {

// The look the user picks; `system` follows the desktop's dark or light setting.
enum class ThemeChoice { system, light, dark, flat, flatWhite, glass, flatGlass };

template <>
struct EnumNames<ThemeChoice> {
    static constexpr std::array<std::string_view, 7> names{"system", "light", "dark", "flat", "flatWhite", "glass",
                                                           "flatGlass"};
};

// The look the views draw in, resolved from a ThemeChoice.
enum class DockTheme { dark, light, flat, flatWhite, glass, flatGlass };

template <>
struct EnumNames<DockTheme> {
    static constexpr std::array<std::string_view, 6> names{"dark", "light", "flat", "flatWhite", "glass", "flatGlass"};
};

// The English name the Settings window shows for a choice ("Match system", "Flat Black"...);
// views translate it.
QString label(ThemeChoice choice);

// Read one string: a text that names no look gives `dark`, so a look from a newer version
// never fails the file. Anything but a string is a DecodingError.
ThemeChoice decodeThemeChoice(const Json& value);
DockTheme decodeDockTheme(const Json& value);

} // namespace pellorin
