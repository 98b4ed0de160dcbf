#pragma once

#include "settings/SettingsPage.h"
#include "settings/WidgetGallery.h"

#include <QEvent>
#include <QObject>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

namespace pellorin {

class AppStore;
class LoginItem;
class SettingsView;
class Updater;

// The one Settings window, "Pellorin Settings": built on the first request, then only hidden
// and shown again, so its page outlasts closing it. Its frame and colours follow the dock's
// resolved look, through a theme change and a desktop switch under "Match system" alike.
class SettingsWindowController : public QObject {
    Q_OBJECT

public:
    // What the window's pages use beyond the store; each has the program's own by default.
    struct Services {
        LoginItem* loginItem = nullptr;
        Updater* updater = nullptr;
        DockDropState* dropState = nullptr;
        std::function<void()> openWhatsNew;
        std::function<void(const QString& path)> reveal;
    };

    explicit SettingsWindowController(AppStore& store, QObject* parent = nullptr);
    SettingsWindowController(AppStore& store, Services services, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    // How the Widgets page makes the card of each kind: handed in by whoever composes the
    // program (the card switch lives above Settings).
    void setCardFactory(CardFactory factory) { cardFactory_ = std::move(factory); }

    // Builds the window when needed; centres it on its screen unless it is already up;
    // brings it to the front and gives it the keyboard.
    void show();
    // Hides the window (Esc, the close button, the settings handle).
    void close();
    bool isVisible() const;

    // None until the first `show`.
    QWidget* panel() const { return panel_.get(); }
    SettingsView* view() const { return view_; }

    // Whether the window has an entry in the taskbar ("Icon in the taskbar").
    void setShowsTaskbarEntry(bool shows);
    bool showsTaskbarEntry() const { return showsTaskbarEntry_; }

    // The desktop asks for less motion.
    void setReduceMotion(bool reduce);

    // The body of `page` as the window shows it.
    QWidget* pageFor(SettingsPage page, QWidget* parent) { return makePage(static_cast<int>(page), parent); }

    // Sets the window's colours and frame from the store's resolved look.
    void applyAppearance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makePanel();
    void applyTaskbarEntry();
    // Gives the window its normal size in the middle of its screen, out of the maximised or
    // full-screen state it was closed in; that state, to be set again once it shows.
    Qt::WindowStates placeNormally();
    // The size the window had when it was last neither maximised nor full screen, when the
    // screen holds it whole; else the first size.
    QSize normalSize() const;
    // Sets the enlarged state the window was closed in again, once the window manager has
    // mapped the window shown again.
    void enlargeIfMapped();
    // Keeps the size the window has while neither maximised nor full screen.
    void followNormalSize(QEvent::Type change);
    // Puts the window's frame in the middle of its screen's available area.
    void centre();
    QWidget* makePage(int page, QWidget* parent);

    AppStore& store_;
    Services services_;
    CardFactory cardFactory_;
    std::unique_ptr<QWidget> panel_;
    SettingsView* view_ = nullptr;
    bool showsTaskbarEntry_ = false;
    bool reduceMotion_ = false;
    // Shown before the window manager said how large its frame is: centred again once it has,
    // unless the window was resized in the meantime (by its user, who then places it).
    bool frameUnknown_ = false;
    QSize shownSize_;
    // The window's last size neither maximised nor full screen, and the one before it.
    QSize normalSize_;
    QSize earlierNormalSize_;
    // The enlarged state to set again once the window shown again is mapped.
    Qt::WindowStates enlargeOnceMapped_;
};

} // namespace pellorin
