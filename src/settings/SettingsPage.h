#pragma once

#include <QString>

#include <array>
#include <optional>

namespace pellorin {

// The pages of the Settings window, in sidebar order.
enum class SettingsPage { widgets, dock, updates, data };

inline constexpr std::array<SettingsPage, 4> allSettingsPages{SettingsPage::widgets, SettingsPage::dock,
                                                               SettingsPage::updates, SettingsPage::data};

// The case name.
QString rawValue(SettingsPage page);
// The page of a raw value; none for any other string.
std::optional<SettingsPage> settingsPageFromRaw(const QString& raw);
// The symbol name of the page's sidebar row.
QString settingsPageSymbol(SettingsPage page);
QString settingsPageTitle(SettingsPage page);
QString settingsPageSubtitle(SettingsPage page);

} // namespace pellorin
