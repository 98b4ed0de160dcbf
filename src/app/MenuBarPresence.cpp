/*
 * Takes its first value from the store's current state, then lets followState keep it up to date.
 */
#include "app/MenuBarPresence.h"

#include "store/AppStore.h"
#include "store/StateField.h"

namespace pellorin {

MenuBarPresence::MenuBarPresence(AppStore& store, QObject* parent)
    : QObject(parent)
    , isShown_(store.state().appearance.showsMenuBarIcon)
{
    followState(store, this, [](const AppState& state) { return state.appearance.showsMenuBarIcon; },
                [this](bool shown) {
                    // Stored before the signal, so a slot calling isShown() gets the new value.
                    isShown_ = shown;
                    emit isShownChanged(shown);
                });
}

} // namespace pellorin
