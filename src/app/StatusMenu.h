#pragma once

#include <QIcon>
#include <QObject>

#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace pellorin {

class MenuBarPresence;

// The tray item and its menu: "Settings…", "What's New…", a separator and "Quit Pellorin".
// It is there while `MenuBarPresence` says so. Without a tray host on the desktop it cannot
// show; the program runs on regardless, and launching it again opens Settings.
//
// The item's image is the tray glyph with a light body inside a dark edge (`menuBarIcon`),
// which reads on any tray, dark or light, opaque or blended by a compositor, without the
// item knowing what is behind it. A tray speaking the StatusNotifierItem protocol also gets
// the name of the one-colour symbolic theme icon installed with the program
// (`kTrayIconName`), which it recolours to its own ink.
class StatusMenu : public QObject {
    Q_OBJECT

public:
    // The symbolic icon installed into the hicolor theme with the program.
    static constexpr const char* kTrayIconName = "pellorin-tray-symbolic";

    explicit StatusMenu(MenuBarPresence& presence, QObject* parent = nullptr);
    ~StatusMenu() override;

    QSystemTrayIcon& trayIcon() const { return *tray_; }
    QMenu& menu() const { return *menu_; }

    // The tray image: the edged glyph, named by `kTrayIconName` where the icon theme has it.
    static QIcon trayImage();

private:
    void setShown(bool shown);

    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
};

} // namespace pellorin
