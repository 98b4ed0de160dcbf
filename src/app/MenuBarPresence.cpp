#include "app/MenuBarPresence.h"

#include "store/AppStore.h"

namespace pellorin {

MenuBarPresence::MenuBarPresence(AppStore& store, QObject* parent)
    : QObject(parent)
    , store_(store)
    , isShown_(store.state().appearance.showsMenuBarIcon)
{
    connect(&store_, &AppStore::stateChanged, this, &MenuBarPresence::follow);
}

void MenuBarPresence::follow()
{
    const bool shown = store_.state().appearance.showsMenuBarIcon;
    if (shown == isShown_)
        return;
    isShown_ = shown;
    emit isShownChanged(shown);
}

} // namespace pellorin
