/*
 * Shows which version is running and what became of the last update check. Check Now asks the
 * updater for a check, and `sync` turns the updater's outcome into the button's enabled state and
 * two footnotes. It runs after that click, on `changed` from the updater and once at construction,
 * so the section stores no outcome itself.
 */
#include "settings/UpdatesSection.h"

#include "dock/DockTypeface.h"
#include "platform/DateFormats.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsPalette.h"
#include "settings/SettingsTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>

namespace pellorin {

// Date and time come from one instant in the system's zone, so they agree near midnight. Both go
// into one `arg` call, which fills the two places in a single pass.
QString lastCheckedText(const Date& when)
{
    const QDateTime instant = when.toQDateTime();
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return UpdatesSection::tr("Last checked %1 %2.")
        .arg(DateFormats::mediumDate(instant, zone), DateFormats::shortTime(instant, zone));
}

UpdatesSection::UpdatesSection(Updater& updater, std::function<void()> openWhatsNew, QWidget* parent)
    : FormSection(tr("Updates"), parent), updater_(updater)
{
    version_ = new QLabel(shortVersionString());
    version_->setTextFormat(Qt::PlainText);
    // Digits of one width, in the form's own size.
    version_->setFont(dockFontFace(DockFont::system, QFontInfo(version_->font()).pixelSize()));
    addRow(new SettingLabel(tr("Version"), tr("The version running now. Pellorin looks for a new one once a day, "
                                              "downloads it in the background, and starts on it the next time it "
                                              "opens.")),
           version_);
    auto* buttons = new QWidget;
    auto* buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setSpacing(8);
    whatsNew_ = new SettingsButton(tr("What's New"), buttons);
    checkNow_ = new SettingsButton(tr("Check Now"), buttons);
    buttonsLayout->addWidget(whatsNew_);
    buttonsLayout->addWidget(checkNow_);
    // The lambda keeps the callback as long as the connection lasts. An empty one makes the click
    // do nothing, where calling it would throw.
    connect(whatsNew_, &QAbstractButton::clicked, this, [openWhatsNew = std::move(openWhatsNew)] {
        if (openWhatsNew)
            openWhatsNew();
    });
    connect(checkNow_, &QAbstractButton::clicked, this, [this] {
        updater_.checkNow();
        sync();
    });
    addRow(new SettingLabel(tr("Updates"), tr("Asks the update server right now instead of waiting for the daily "
                                              "check. Anything found installs itself either way.")),
           buttons);
    status_ = makeFootnote({});
    // A failure's sentence comes from the feed or the network: never read as markup.
    status_->setTextFormat(Qt::PlainText);
    statusRow_ = addWideRow(status_);
    lastChecked_ = makeFootnote({});
    lastCheckedRow_ = addWideRow(lastChecked_);
    connect(&updater_, &Updater::changed, this, &UpdatesSection::sync);
    sync();
}

void UpdatesSection::sync()
{
    const Updater::Outcome& outcome = updater_.outcome();
    // Off while a check runs, so no second one starts from here.
    checkNow_->setEnabled(outcome.kind != Updater::Outcome::Kind::checking);
    const std::optional<QString> status = Updater::statusText(outcome);
    statusRow_->setVisible(status.has_value());
    status_->setText(status.value_or(QString()));
    status_->setWarning(Updater::statusIsWarning(outcome));
    // The two footnotes exclude each other: a status sentence hides the time, and with neither a
    // status nor an earlier check both rows are gone. The flag also guards the dereference below,
    // as `lastCheck` may be empty.
    const bool showsLastCheck = !status && updater_.lastCheck();
    lastCheckedRow_->setVisible(showsLastCheck);
    lastChecked_->setText(showsLastCheck ? lastCheckedText(*updater_.lastCheck()) : QString());
}

} // namespace pellorin
