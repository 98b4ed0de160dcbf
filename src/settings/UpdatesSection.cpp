#include "settings/UpdatesSection.h"

#include "platform/DateFormats.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsPalette.h"
#include "settings/SettingsTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimeZone>

namespace pellorin {

std::optional<QString> updateStatusText(const Updater::Outcome& outcome)
{
    using Kind = Updater::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::idle:
        return std::nullopt;
    case Kind::checking:
        return UpdatesSection::tr("Checking\u2026");
    case Kind::upToDate:
        return UpdatesSection::tr("Pellorin is up to date.");
    case Kind::found:
        return UpdatesSection::tr("Version %1 is on its way and will install itself.").arg(outcome.text);
    case Kind::required:
        return UpdatesSection::tr("Version %1 is required. Install it from the card on the dock.").arg(outcome.text);
    case Kind::failed:
        return outcome.text;
    case Kind::unreachable:
        return UpdatesSection::tr("Couldn't reach the update server. Pellorin will try again on its own \u2014 nothing "
                                  "is wrong with this copy.");
    }
    return std::nullopt;
}

bool updateStatusIsWarning(const Updater::Outcome& outcome)
{
    using Kind = Updater::Outcome::Kind;
    return outcome.kind == Kind::required || outcome.kind == Kind::failed || outcome.kind == Kind::unreachable;
}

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
    connect(whatsNew_, &QAbstractButton::clicked, this, [openWhatsNew = std::move(openWhatsNew)] {
        if (openWhatsNew)
            openWhatsNew();
    });
    connect(checkNow_, &QAbstractButton::clicked, this, [this] {
        updater_.checkForUpdatesByUser();
        sync();
    });
    addRow(new SettingLabel(tr("Updates"), tr("Asks the update server right now instead of waiting for the daily "
                                              "check. Anything found installs itself either way.")),
           buttons);
    status_ = makeFootnote({});
    statusRow_ = addWideRow(status_);
    lastChecked_ = makeFootnote({});
    lastCheckedRow_ = addWideRow(lastChecked_);
    connect(&updater_, &Updater::changed, this, &UpdatesSection::sync);
    sync();
}

void UpdatesSection::sync()
{
    const Updater::Outcome& outcome = updater_.outcome();
    checkNow_->setEnabled(outcome.kind != Updater::Outcome::Kind::checking);
    const std::optional<QString> status = updateStatusText(outcome);
    statusRow_->setVisible(status.has_value());
    status_->setText(status.value_or(QString()));
    QPalette colours = status_->palette();
    colours.setColor(QPalette::WindowText,
                     updateStatusIsWarning(outcome) ? QColor(255, 149, 0) : SettingsTheme::of(this).subtitle);
    status_->setPalette(colours);
    const bool showsLastCheck = !status && updater_.lastCheck();
    lastCheckedRow_->setVisible(showsLastCheck);
    lastChecked_->setText(showsLastCheck ? lastCheckedText(*updater_.lastCheck()) : QString());
}

} // namespace pellorin
