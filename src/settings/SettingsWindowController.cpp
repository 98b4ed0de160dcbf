#include "settings/SettingsWindowController.h"

#include "platform/X11Window.h"

#include <QScreen>
#include <QWidget>

namespace pellorin {

namespace {

constexpr QSize kPanelSize(720, 520);

} // namespace

SettingsWindowController::SettingsWindowController(AppStore& store, QObject* parent)
    : QObject(parent)
    , store_(store)
{
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::show()
{
    if (!panel_) {
        panel_ = std::make_unique<QWidget>();
        panel_->setWindowTitle(tr("Settings"));
        panel_->resize(kPanelSize);
    }
    if (!panel_->isVisible()) {
        if (const QScreen* screen = panel_->screen()) {
            QRect frame = panel_->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            panel_->move(frame.topLeft());
        }
        // The window manager forgets the window's states when it is closed.
        applyTaskbarEntry();
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void SettingsWindowController::setShowsTaskbarEntry(bool shows)
{
    if (shows == showsTaskbarEntry_)
        return;
    showsTaskbarEntry_ = shows;
    applyTaskbarEntry();
}

void SettingsWindowController::applyTaskbarEntry()
{
    if (!panel_)
        return;
    panel_->winId();
    X11Window::setSkipTaskbar(panel_->windowHandle(), !showsTaskbarEntry_);
}

} // namespace pellorin
