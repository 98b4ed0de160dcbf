/*
 * Shows pages of the Settings window, and the info popover on its own, in the gallery.
 * SettingsSample owns what the pages need: a store, a login item, an updater and a drop state.
 * SettingsView asks makePage() for its pages, and the first such call creates the one controller
 * that builds them all. Since pages keep referring to these objects, the view is destroyed before
 * any of them.
 */
#include "GalleryEntry.h"
#include "StoreSample.h"

#include "dock/DockDropState.h"
#include "dock/ViewEnvironment.h"
#include "settings/LoginItem.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsTheme.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindowController.h"
#include "shell/CardSwitch.h"
#include "store/AppStore.h"
#include "store/FileStatePersistence.h"
#include "store/InMemoryStatePersistence.h"
#include "updates/Updater.h"

#include <QDir>
#include <QEvent>
#include <QVBoxLayout>

namespace {

using namespace pellorin;

using namespace pellorin::gallery;

// The Settings window on one page over a store of its own, whose theme follows the look the
// gallery puts around it.
class SettingsSample : public StoreSample {
public:
    // The persistence decides where the state lives: in memory unless an entry passes another,
    // which then belongs to the store. The login item is pointed at a file in the temporary folder
    // and not at one in the user's autostart folder.
    explicit SettingsSample(SettingsPage page,
                            std::unique_ptr<StatePersistence> persistence = std::make_unique<InMemoryStatePersistence>())
        : StoreSample(std::make_unique<AppStore>(std::move(persistence))),
          loginItem_(QDir::temp().filePath(QStringLiteral("pellorin-gallery-autostart.desktop")), QStringLiteral("pellorin"))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Set before the view exists, so the updates page finds a finished result and not a check
        // still to be made.
        updater_.setOutcome({Updater::Outcome::Kind::upToDate, {}, {}});
        // The callback may run while the view is still being constructed, when view_ is not yet
        // assigned, so makePage() must not use view_.
        view_ = new SettingsView(
            store(),
            [this](SettingsPage shown, QWidget* parent) -> QWidget* { return makePage(shown, parent); }, {}, this);
        layout->addWidget(view_);
        view_->selectPage(page);
    }

    // The pages read the services and the controller below: they go first.
    ~SettingsSample() override { delete view_; }

private:
    QWidget* makePage(SettingsPage page, QWidget* parent)
    {
        SettingsWindowController::Services services;
        services.loginItem = &loginItem_;
        services.updater = &updater_;
        services.dropState = &drop_;
        // Made on the first call and kept, so later pages share one controller. The services are
        // pointers to members of this sample, and the ones passed on that first call are the ones
        // used.
        if (!controller_) {
            controller_ = std::make_unique<SettingsWindowController>(store(), services);
            controller_->setCardFactory([](AppStore& store, DockCard card, QWidget* host) {
                return makeCardView(store, card, {}, host);
            });
        }
        return controller_->pageFor(page, parent);
    }

    // Members are destroyed in reverse order, so the controller goes before the three services it
    // points to. Keep it declared after them.
    LoginItem loginItem_;
    Updater updater_;
    DockDropState drop_;
    std::unique_ptr<SettingsWindowController> controller_;
    SettingsView* view_;
};

class PopoverSample : public QWidget {
public:
    PopoverSample()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* popover = new SettingInfoPopover(
            tr("Nothing covers the dock. Off, the window you are working in comes in front of it, and a click on the "
               "dock brings it back without taking focus from that window."),
            this);
        // Makes the popover a plain child widget; a window of its own would take no room in the
        // layout. It is done before the popover is added.
        popover->setWindowFlags(Qt::Widget);
        layout->addWidget(popover);
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(settingsWidgets, {"settings-widgets", "settings", [] { return std::make_unique<SettingsSample>(SettingsPage::widgets); }, QSize(720, 520), false});
PELLORIN_GALLERY_ENTRY(settingsDock, {"settings-dock", "settings", [] { return std::make_unique<SettingsSample>(SettingsPage::dock); }, QSize(720, 900), false});
PELLORIN_GALLERY_ENTRY(settingsUpdates, {"settings-updates", "settings", [] { return std::make_unique<SettingsSample>(SettingsPage::updates); }, QSize(720, 520), false});
// The state is in memory here, so this is the page without a state file behind it, unlike the two
// entries below.
PELLORIN_GALLERY_ENTRY(settingsData, {"settings-data", "settings", [] { return std::make_unique<SettingsSample>(SettingsPage::data); }, QSize(720, 520), false});
// The Data page of a copy keeping its state in a file (in the temporary folder, as the samples
// change the store's look): a short path on one line, a long one wrapped in the row's room.
PELLORIN_GALLERY_ENTRY(settingsDataPath, {"settings-data-path", "settings", [] {
    return std::make_unique<SettingsSample>(SettingsPage::data, std::make_unique<FileStatePersistence>(
        QDir::temp().filePath(QStringLiteral("pellorin-gallery/state.json"))));
}, QSize(720, 520), false});
PELLORIN_GALLERY_ENTRY(settingsDataLongPath, {"settings-data-long-path", "settings", [] {
    return std::make_unique<SettingsSample>(SettingsPage::data, std::make_unique<FileStatePersistence>(
        QDir::temp().filePath(QStringLiteral("pellorin-gallery/backups/of/this/computer/kept/for/the/spring/state.json"))));
}, QSize(720, 520), false});
// A default QSize is invalid, so unlike the pages this entry names no size.
PELLORIN_GALLERY_ENTRY(settingsPopover, {"settings-popover", "settings", [] { return std::make_unique<PopoverSample>(); }, QSize(), false});
