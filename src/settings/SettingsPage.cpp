/*
 * Maps each Settings page to its fixed name, its symbol and its translated texts, and finds a page
 * again from its name. Each mapping is a switch with no default, so a compiler can warn when a new
 * page lacks a case; the return after it covers values outside the enum with a null string.
 */
#include "settings/SettingsPage.h"

#include <QCoreApplication>

namespace pellorin {

// These names are not translated, unlike the titles, and a change here also changes what
// settingsPageFromRaw accepts.
QString rawValue(SettingsPage page)
{
    switch (page) {
    case SettingsPage::widgets:
        return QStringLiteral("widgets");
    case SettingsPage::dock:
        return QStringLiteral("dock");
    case SettingsPage::updates:
        return QStringLiteral("updates");
    case SettingsPage::data:
        return QStringLiteral("data");
    }
    return {};
}

// Searches through rawValue instead of keeping a second table, so both directions agree. The
// comparison is case-sensitive, so "Dock" finds nothing; a page missing from allSettingsPages
// would not be found either.
std::optional<SettingsPage> settingsPageFromRaw(const QString& raw)
{
    for (SettingsPage page : allSettingsPages) {
        if (rawValue(page) == raw)
            return page;
    }
    return std::nullopt;
}

QString settingsPageSymbol(SettingsPage page)
{
    switch (page) {
    case SettingsPage::widgets:
        return QStringLiteral("square.grid.2x2.fill");
    case SettingsPage::dock:
        return QStringLiteral("macwindow.on.rectangle");
    case SettingsPage::updates:
        return QStringLiteral("arrow.triangle.2.circlepath");
    case SettingsPage::data:
        return QStringLiteral("internaldrive.fill");
    }
    return {};
}

// Translated on each call, so a title fetched after a language change comes out in the new
// language.
QString settingsPageTitle(SettingsPage page)
{
    switch (page) {
    case SettingsPage::widgets:
        return QCoreApplication::translate("SettingsPage", "Widgets");
    case SettingsPage::dock:
        return QCoreApplication::translate("SettingsPage", "Dock");
    case SettingsPage::updates:
        return QCoreApplication::translate("SettingsPage", "Updates");
    case SettingsPage::data:
        return QCoreApplication::translate("SettingsPage", "Data");
    }
    return {};
}

QString settingsPageSubtitle(SettingsPage page)
{
    switch (page) {
    case SettingsPage::widgets:
        return QCoreApplication::translate("SettingsPage", "Which cards are on the dock, and in what order.");
    case SettingsPage::dock:
        return QCoreApplication::translate("SettingsPage", "How the dock sits on the screen, and how it looks.");
    case SettingsPage::updates:
        return QCoreApplication::translate("SettingsPage", "Which version is running, and what is new in it.");
    case SettingsPage::data:
        return QCoreApplication::translate("SettingsPage", "Where everything you have written is kept.");
    }
    return {};
}

} // namespace pellorin
