/*
 * Lets the user switch opening at login and shows how the system took it. The rows hold no
 * standing of their own: a click writes to the login item, and `sync` then sets the toggle, the
 * note with its folder button and the failure text from what the item reports. The item's
 * `changed` signal runs the same `sync`.
 */
#include "settings/StartupSection.h"

#include "platform/Autostart.h"
#include "settings/DockPage.h"
#include "settings/LoginItem.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QUrl>

namespace pellorin {

StartupSection::StartupSection(LoginItem& loginItem, QWidget* parent, OpenFolder openFolder)
    : FormSection(tr("Startup"), parent), loginItem_(loginItem), openFolderAction_(std::move(openFolder))
{
    if (!openFolderAction_) {
        openFolderAction_ = [] {
            const QString folder = Autostart::entryFolder();
            // Made first, with its missing parents, since the folder need not exist yet and there
            // would be nothing to open.
            QDir().mkpath(folder);
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    }
    toggle_ = makeToggle(tr("Open at login"));
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        loginItem_.set(on);
        // Read back at once: unless the item now stands as enabled or waiting for approval, the
        // tick goes off again.
        sync();
    });
    addRow(new SettingLabel(tr("Open at login"), tr("Pellorin starts when you log in, so the dock is there before you "
                                                    "are. The system may ask you to allow it under startup applications "
                                                    "in system settings the first time.")),
           toggle_);
    unknownText_ = makeFootnote(tr("The system could not say whether Pellorin opens at login."));
    openFolder_ = new SettingsButton(tr("Open Startup Applications\u2026"));
    connect(openFolder_, &QAbstractButton::clicked, this, [this] { openFolderAction_(); });
    unknownRow_ = addRow(unknownText_, openFolder_);
    Footnote* failure = makeFootnote({});
    failure->setWarning(true);
    failure_ = failure;
    failureRow_ = addWideRow(failure_);
    connect(&loginItem_, &LoginItem::changed, this, &StartupSection::sync);
    sync();
}

void StartupSection::showEvent(QShowEvent* event)
{
    FormSection::showEvent(event);
    loginItem_.refresh();
}

void StartupSection::sync()
{
    const LoginItem::Standing standing = loginItem_.standing();
    {
        // Without the blocker `setChecked` would emit `toggled`, and setting the toggle here would
        // write the login item again.
        const QSignalBlocker blocker(toggle_);
        toggle_->setChecked(standing == LoginItem::Standing::enabled ||
                            standing == LoginItem::Standing::requiresApproval);
    }
    unknownRow_->setVisible(standing == LoginItem::Standing::unknown ||
                            standing == LoginItem::Standing::requiresApproval);
    failureRow_->setVisible(loginItem_.failure().has_value());
    failure_->setText(loginItem_.failure().value_or(QString()));
}

} // namespace pellorin
