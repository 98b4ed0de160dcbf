#pragma once

#include <QIcon>
#include <QObject>

#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace pellorin {

class MenuBarPresence;

// The tray item and its menu: "Settings…", "What's New…", a separator and "Quit Pellorin".
// It is there while `MenuBarPresence` says so. Without a tray host on the desktop it cannot
// show; the program runs on regardless, and launching it again opens Settings.
class StatusMenu : public QObject {
    Q_OBJECT

public:
    explicit StatusMenu(MenuBarPresence& presence, QObject* parent = nullptr);
    ~StatusMenu() override;

    QSystemTrayIcon& trayIcon() const { return *tray_; }
    QMenu& menu() const { return *menu_; }

    // The image "MenuBarIcon", or a drawn stand-in when the build has none.
    static QIcon menuBarIcon();

private:
    void setShown(bool shown);

    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace pellorin
