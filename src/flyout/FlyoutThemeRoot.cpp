#include "flyout/FlyoutThemeRoot.h"

#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"

#include <QPalette>

namespace pellorin {

FlyoutThemeRoot::FlyoutThemeRoot(AppStore& store, QWidget* parent) : QWidget(parent), store_(store)
{
    refresh();
    connect(&store_, &AppStore::changed, this, &FlyoutThemeRoot::refresh);
    connect(&store_, &AppStore::resolvedThemeChanged, this, &FlyoutThemeRoot::refresh);
}

void FlyoutThemeRoot::refresh()
{
    theme_ = store_.resolvedTheme();
    const DockPalette palette(theme_);
    QPalette colours = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, palette.ink());
    if (colours != this->palette())
        setPalette(colours);
    ViewEnvironment::setDockTheme(this, theme_);
    ViewEnvironment::setFlyoutSize(this, store_.state().appearance.flyoutSize);
    ViewEnvironment::setDockScale(this, store_.state().appearance.dockScale);
    ViewEnvironment::setDockFont(this, store_.state().appearance.dockFont);
}

} // namespace pellorin
