/*
 * Copies the store's look into this widget's palette and its ViewEnvironment, at construction and
 * again on later changes. Both connections lead to refresh(), which reads every value afresh from
 * the store, so repeated calls do no harm.
 */
#include "flyout/FlyoutThemeRoot.h"

#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QPalette>

#include <tuple>

namespace pellorin {

FlyoutThemeRoot::FlyoutThemeRoot(AppStore& store, QWidget* parent) : FlyoutThemeRoot(store, {}, parent) {}

FlyoutThemeRoot::FlyoutThemeRoot(AppStore& store, std::function<double()> dockScale, QWidget* parent)
    : QWidget(parent), store_(store), dockScale_(std::move(dockScale))
{
    refresh();
    // What it passes on changes with the state or with the look the store resolves, never at a
    // tick of the store's clock alone.
    followState(
        store_, this,
        [](const AppState& state) {
            return std::tie(state.appearance.flyoutSize, state.appearance.dockScale, state.appearance.dockFont);
        },
        &FlyoutThemeRoot::refresh);
    connect(&store_, &AppStore::resolvedThemeChanged, this, &FlyoutThemeRoot::refresh);
}

void FlyoutThemeRoot::refresh()
{
    theme_ = store_.resolvedTheme();
    const DockPalette palette(theme_);
    QPalette colours = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, palette.ink());
    // Setting a palette makes Qt pass the change down to the child widgets, so it is skipped when
    // the text roles already hold the ink colour.
    if (colours != this->palette())
        setPalette(colours);
    ViewEnvironment::setDockTheme(this, theme_);
    ViewEnvironment::setFlyoutSize(this, store_.state().appearance.flyoutSize);
    // The function is asked at each refresh, but a new result from it does not cause one: whoever
    // changes that scale has to call refresh().
    ViewEnvironment::setDockScale(this, dockScale_ ? dockScale_() : store_.state().appearance.dockScale);
    ViewEnvironment::setDockFont(this, store_.state().appearance.dockFont);
}

} // namespace pellorin
