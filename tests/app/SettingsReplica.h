#pragma once

// The Settings window laid out off the screen over a copy of the program's state: where its
// controls are in the program's own window, for the end-to-end tests that click them.

#include "dock/DockDropState.h"
#include "settings/LoginItem.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowController.h"
#include "shell/CardSwitch.h"
#include "store/AppStore.h"
#include "store/FileStatePersistence.h"
#include "updates/Updater.h"

#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace pellorin::test {

class SettingsReplica {
public:
    explicit SettingsReplica(const QString& statePath) : store(std::make_unique<FileStatePersistence>(statePath))
    {
        SettingsWindowController::Services services;
        services.loginItem = &loginItem;
        services.updater = &updater;
        services.dropState = &drop;
        services.reveal = [](const QString&) {};
        controller = std::make_unique<SettingsWindowController>(store, services);
        controller->setCardFactory(
            [](AppStore& cardStore, DockCard card, QWidget* host) { return makeCardView(cardStore, card, {}, host); });
        view = std::make_unique<SettingsView>(
            store, [this](SettingsPage page, QWidget* parent) { return controller->pageFor(page, parent); },
            std::function<void()>{});
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(720, 520);
        view->show();
    }

    // The centre of `widget` in the window.
    QPoint centre(const QWidget* widget) const { return widget->mapTo(view.get(), widget->rect().center()); }

    // Over the program's own file, for the same path on the Data page; it never writes.
    AppStore store;
    QTemporaryDir folder;
    LoginItem loginItem{folder.filePath(QStringLiteral("entry.desktop")), QStringLiteral("pellorin")};
    Updater updater;
    DockDropState drop;
    std::unique_ptr<SettingsWindowController> controller;
    std::unique_ptr<SettingsView> view;
};

} // namespace pellorin::test
