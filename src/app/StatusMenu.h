#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QImage;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace pellorin {

class MenuBarPresence;
class SystemAppearance;

// The tray item and its menu: "Settings…", "What's New…", a separator and "Quit Pellorin".
// It is there while `MenuBarPresence` says so. Without a tray host on the desktop it cannot
// show; the program runs on regardless, and launching it again opens Settings.
//
// The item's image is a one-colour template drawn in the tray's ink: a tray speaking the
// StatusNotifierItem protocol gets the name of the symbolic theme icon installed with the
// program (`kTrayIconName`), which it recolours itself, and a drawn glyph besides; an XEmbed
// tray gets the glyph, light or dark for the tray it stands in (`glyphFor`).
class StatusMenu : public QObject {
    Q_OBJECT

public:
    // The symbolic icon installed into the hicolor theme with the program.
    static constexpr const char* kTrayIconName = "pellorin-tray-symbolic";

    // `appearance`, when given, tells whether the desktop is dark, for a tray that shows
    // nothing else of its look.
    explicit StatusMenu(MenuBarPresence& presence, SystemAppearance* appearance = nullptr, QObject* parent = nullptr);
    ~StatusMenu() override;

    QSystemTrayIcon& trayIcon() const { return *tray_; }
    QMenu& menu() const { return *menu_; }

    // The ink of the glyph.
    enum class Glyph { dark, light };
    Glyph glyph() const { return glyph_; }

    // What is known of the tray, each reading optional.
    struct TrayReading {
        // The colour the tray asks its icons to draw in (_NET_SYSTEM_TRAY_COLORS).
        std::optional<QColor> foreground;
        // The tray's background as it shows on the screen around the item.
        std::optional<QColor> background;
        // The desktop is set to a dark look.
        bool desktopIsDark = false;
    };
    // The glyph for a tray: the ink nearer the tray's own foreground colour where it names one,
    // else the ink that stands out from its background, else light on a dark desktop.
    static Glyph glyphFor(const TrayReading& reading);
    // The background of a shot of the tray item: the commonest colour of its outer columns, a
    // fifth of its width on each side, which the glyph never reaches. None for an empty shot.
    static std::optional<QColor> backgroundAround(const QImage& shot);
    // The tray image with `glyph`'s ink, named by `kTrayIconName` where the icon theme has it.
    static QIcon trayImage(Glyph glyph);

private:
    void setShown(bool shown);
    void followXEmbedItem();
    void scheduleReading();
    void readTray();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<QMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    SystemAppearance* appearance_ = nullptr;
    // The window Qt shows the item in on an XEmbed tray; none on a StatusNotifierItem host.
    QPointer<QWidget> xembedItem_;
    Glyph glyph_ = Glyph::dark;
    // What the glyph was last chosen from, for the log.
    QString source_;
    bool readingPending_ = false;
};

} // namespace pellorin
