/*
 * Marks the root of a Settings window with its look and lets a view find that look again when it
 * paints. `set` keeps only whether the palette is dark, as a dynamic property; `of` climbs from a
 * widget until it meets that mark, and `follow` leaves a second property that sends the climb on
 * to another widget. The answer is therefore one of the two shared palettes, not the object given
 * to `set`.
 */
#include "settings/SettingsTheme.h"

#include <QPalette>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace pellorin {

namespace {

constexpr const char* darkProperty = "pellorinSettingsDark";
constexpr const char* ownerProperty = "pellorinSettingsOwner";

// The Qt palette of the platform controls (toggles, sliders, pop-up menus) for `palette`.
QPalette qtPalette(const SettingsPalette& palette)
{
    QPalette qt;
    const QColor accent(28, 121, 255);
    qt.setColor(QPalette::Window, palette.page);
    qt.setColor(QPalette::WindowText, palette.title);
    qt.setColor(QPalette::Base, palette.buttonFill);
    qt.setColor(QPalette::AlternateBase, palette.sidebar);
    qt.setColor(QPalette::Text, palette.title);
    qt.setColor(QPalette::Button, palette.buttonFill);
    qt.setColor(QPalette::ButtonText, palette.title);
    qt.setColor(QPalette::Highlight, accent);
    qt.setColor(QPalette::HighlightedText, Qt::white);
    qt.setColor(QPalette::ToolTipBase, palette.sidebar);
    qt.setColor(QPalette::ToolTipText, palette.title);
    qt.setColor(QPalette::PlaceholderText, palette.subtitle);
    qt.setColor(QPalette::Light, palette.buttonEdge);
    qt.setColor(QPalette::Midlight, palette.buttonEdge);
    qt.setColor(QPalette::Mid, palette.buttonEdge);
    qt.setColor(QPalette::Dark, palette.buttonEdge);
    qt.setColor(QPalette::Shadow, palette.page);
    // setColor without a group writes all groups, so the disabled inks must come after the roles
    // above or be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        qt.setColor(QPalette::Disabled, role, palette.subtitle);
    return qt;
}

} // namespace

void SettingsTheme::set(QWidget* root, const SettingsPalette& palette)
{
    // The mark goes in before setPalette, whose change events reach the children at once: one that
    // calls `of` in answer already finds the new look.
    root->setProperty(darkProperty, palette.isDark);
    root->setPalette(qtPalette(palette));
    root->update();
}

const SettingsPalette& SettingsTheme::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w;) {
        const QVariant dark = w->property(darkProperty);
        if (dark.isValid())
            return dark.toBool() ? SettingsPalette::dark() : SettingsPalette::light();
        const QVariant owner = w->property(ownerProperty);
        // Looked at before the parent, so a tied window takes its owner's look even if it has a
        // parent too. A null owner ends the climb with the dark palette.
        if (owner.isValid()) {
            w = qobject_cast<QWidget*>(owner.value<QObject*>());
            continue;
        }
        w = w->parentWidget();
    }
    return SettingsPalette::dark();
}

void SettingsTheme::follow(QWidget* window, QWidget* owner)
{
    window->setProperty(ownerProperty, QVariant::fromValue(static_cast<QObject*>(owner)));
}

} // namespace pellorin
