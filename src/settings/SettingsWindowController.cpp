#include "settings/SettingsWindowController.h"

#include "dock/DockDropState.h"
#include "dock/LookNotifier.h"
#include "platform/FileManager.h"
#include "platform/X11Window.h"
#include "settings/DataLocationSection.h"
#include "settings/DockPage.h"
#include "settings/LoginItem.h"
#include "settings/SettingsPalette.h"
#include "settings/SettingsTheme.h"
#include "settings/SettingsView.h"
#include "settings/UpdatesSection.h"
#include "settings/WidgetsPage.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "updates/Updater.h"

#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace pellorin {

namespace {

constexpr QSize kPanelSize(720, 520);
constexpr QSize kMinimumSize(660, 460);

// A page's sections stacked as the grouped form shows them.
QWidget* stack(QWidget* parent, std::initializer_list<QWidget*> sections)
{
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    for (QWidget* section : sections)
        layout->addWidget(section);
    return page;
}

} // namespace

SettingsWindowController::SettingsWindowController(AppStore& store, QObject* parent)
    : SettingsWindowController(store, Services{}, parent)
{
}

SettingsWindowController::SettingsWindowController(AppStore& store, Services services, QObject* parent)
    : QObject(parent), store_(store), services_(std::move(services))
{
}

SettingsWindowController::~SettingsWindowController() = default;

QWidget* SettingsWindowController::makePage(int page, QWidget* parent)
{
    switch (static_cast<SettingsPage>(page)) {
    case SettingsPage::widgets:
        return new WidgetsPage(store_, cardFactory_,
                               services_.dropState ? *services_.dropState : DockDropState::shared(), parent);
    case SettingsPage::dock:
        return new DockPage(store_, services_.loginItem ? *services_.loginItem : LoginItem::shared(), parent);
    case SettingsPage::updates: {
        std::function<void()> whatsNew = services_.openWhatsNew;
        return stack(parent, {new UpdatesSection(services_.updater ? *services_.updater : Updater::shared(),
                                                 std::move(whatsNew))});
    }
    case SettingsPage::data: {
        auto reveal = services_.reveal ? services_.reveal : [](const QString& path) { FileManager::showItem(path); };
        return stack(parent, {new DataLocationSection(store_, std::move(reveal))});
    }
    }
    return new QWidget(parent);
}

void SettingsWindowController::makePanel()
{
    panel_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    panel_->setWindowTitle(tr("Pellorin Settings"));
    panel_->setMinimumSize(kMinimumSize);
    auto* layout = new QVBoxLayout(panel_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new SettingsView(
        store_, [this](SettingsPage page, QWidget* parent) { return makePage(static_cast<int>(page), parent); },
        [this] { close(); }, panel_.get());
    view_->setReduceMotion(reduceMotion_);
    layout->addWidget(view_);
    panel_->resize(kPanelSize);
    normalSize_ = earlierNormalSize_ = kPanelSize;
    panel_->installEventFilter(this);
    panel_->winId();
    panel_->windowHandle()->installEventFilter(this);
    // Theme changes and the desktop's light/dark switch reach the window shown or hidden.
    connect(&store_, &AppStore::stateChanged, this, &SettingsWindowController::applyAppearance);
    connect(&LookNotifier::shared(), &LookNotifier::systemAppearanceChanged, this,
            &SettingsWindowController::applyAppearance);
    applyAppearance();
}

void SettingsWindowController::applyAppearance()
{
    if (!panel_)
        return;
    const SettingsPalette& palette = SettingsPalette::forTheme(store_.resolvedTheme());
    SettingsTheme::set(panel_.get(), palette);
    view_->applyPalette();
    panel_->winId();
    X11Window::setThemeVariant(panel_->windowHandle(), palette.isDark);
}

void SettingsWindowController::show()
{
    if (!panel_)
        makePanel();
    if (!panel_->isVisible()) {
        // Closed maximised, it comes back so, but only once the window manager has taken it
        // in at its normal geometry and mapped it, which Restore then returns it to: asked
        // before, a busy window manager may take the request before the window and give it no
        // normal geometry, or a state of its own may undo it.
        const Qt::WindowStates enlarged = placeNormally();
        enlargeOnceMapped_ = enlarged;
        // Before the first map the frame is the window alone; the title bar the window manager
        // adds is known only once it has taken the window in.
        frameUnknown_ = panel_->frameGeometry() == panel_->geometry();
        shownSize_ = panel_->size();
        debugLog(QStringLiteral("settings window shows size=%1x%2 frame known=%3 enlarged again=%4")
                     .arg(shownSize_.width())
                     .arg(shownSize_.height())
                     .arg(frameUnknown_ ? QStringLiteral("false") : QStringLiteral("true"))
                     .arg(enlarged ? QStringLiteral("true") : QStringLiteral("false")));
        // The window manager forgets the window's states when it is closed.
        applyTaskbarEntry();
    }
    panel_->show();
    enlargeIfMapped();
    panel_->raise();
    panel_->activateWindow();
    view_->setFocus(Qt::ActiveWindowFocusReason);
}

QSize SettingsWindowController::normalSize() const
{
    const QScreen* screen = panel_->screen();
    const QSize normal = normalSize_;
    if (!screen)
        return normal.isValid() ? normal : kPanelSize;
    // The title bar and borders the window manager adds, as far as it has told them.
    const QSize frame = panel_->frameGeometry().size() - panel_->geometry().size();
    const QSize room = screen->availableGeometry().size() - frame;
    if (normal.isValid() && normal.width() <= room.width() && normal.height() <= room.height())
        return normal;
    // None known, or one the screen cannot hold whole (the enlarged size taken for the normal).
    return kPanelSize.boundedTo(room).expandedTo(kMinimumSize);
}

void SettingsWindowController::enlargeIfMapped()
{
    if (!enlargeOnceMapped_ || !panel_->isVisible() || !panel_->windowHandle()->isExposed())
        return;
    const Qt::WindowStates enlarged = enlargeOnceMapped_;
    enlargeOnceMapped_ = {};
    debugLog(QStringLiteral("settings window enlarged again once mapped"));
    panel_->setWindowState(panel_->windowState() | enlarged);
}

Qt::WindowStates SettingsWindowController::placeNormally()
{
    const Qt::WindowStates states = panel_->windowState();
    // Closed before it was mapped, it still comes back enlarged.
    const Qt::WindowStates enlarged = (states | enlargeOnceMapped_) & (Qt::WindowMaximized | Qt::WindowFullScreen);
    const QSize normal = normalSize();
    if (enlarged)
        panel_->setWindowState(states & ~enlarged);
    panel_->resize(normal);
    centre();
    return enlarged;
}

void SettingsWindowController::centre()
{
    if (const QScreen* screen = panel_->screen()) {
        QRect frame = panel_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        panel_->move(frame.topLeft());
        debugLog(QStringLiteral("settings window centred at %1,%2").arg(frame.x()).arg(frame.y()));
    }
}

void SettingsWindowController::followNormalSize(QEvent::Type change)
{
    const bool enlarged = panel_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (change == QEvent::Resize && !enlarged && panel_->isVisible()) {
        earlierNormalSize_ = normalSize_;
        normalSize_ = panel_->size();
    } else if (change == QEvent::WindowStateChange && enlarged && normalSize_ == panel_->size()) {
        // The window manager gave the enlarged size before it said the window was enlarged.
        const QScreen* screen = panel_->screen();
        const QSize frame = panel_->frameGeometry().size();
        const QSize room = screen ? screen->availableGeometry().size() : frame;
        if (frame.width() >= room.width() && frame.height() >= room.height())
            normalSize_ = earlierNormalSize_;
    }
    if (change == QEvent::Resize || change == QEvent::WindowStateChange) {
        debugLog(QStringLiteral("settings window size=%1x%2 enlarged=%3 normal=%4x%5")
                     .arg(panel_->width())
                     .arg(panel_->height())
                     .arg(enlarged ? QStringLiteral("true") : QStringLiteral("false"))
                     .arg(normalSize_.width())
                     .arg(normalSize_.height()));
    }
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (panel_ && watched == panel_.get())
        followNormalSize(event->type());
    if (panel_ && watched == panel_->windowHandle() && event->type() == QEvent::Expose)
        enlargeIfMapped();
    if (frameUnknown_ && panel_ && watched == panel_.get() &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // A window manager that tells the frame late may tell it only with the next change, such
        // as a resize by the user: the window then stays where it is rather than jump.
        if (panel_->size() != shownSize_) {
            frameUnknown_ = false;
        } else if (panel_->frameGeometry() != panel_->geometry()) {
            frameUnknown_ = false;
            centre();
        }
    }
    return QObject::eventFilter(watched, event);
}

void SettingsWindowController::close()
{
    if (panel_)
        panel_->hide();
}

bool SettingsWindowController::isVisible() const
{
    return panel_ && panel_->isVisible();
}

void SettingsWindowController::setReduceMotion(bool reduce)
{
    reduceMotion_ = reduce;
    if (view_)
        view_->setReduceMotion(reduce);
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
