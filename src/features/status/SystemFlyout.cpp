/*
 * Builds the System flyout's rows once and then refills them in place. A new reading from the
 * monitor and a change of the store both run refresh(), which passes texts, tints and option
 * states on to the rows. A changed environment goes through event() instead, which renews the
 * card's width, the spacing and the thermal tint. A picked option is handed to the store and not
 * applied to the row here. presence_ holds the last presence key, so needsRelayout() goes out only
 * when that key changes.
 */
#include "features/status/SystemFlyout.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "features/status/SystemFlyoutRows.h"
#include "features/status/SystemMonitor.h"
#include "features/status/model/SystemFormat.h"
#include "flyout/ChoiceRows.h"
#include "flyout/EnvironmentSized.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutLinkButton.h"
#include "flyout/MinutesStepper.h"
#include "platform/SystemMonitorApp.h"
#include "store/AppStore.h"
#include "store/model/FlyoutSize.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pellorin {

namespace {

constexpr double kSystemFlyoutRowSpacing = 10;

// The order is CPU, memory, disk, as in the titles given to options_. A picked index is cast
// straight to CardDetail, so states, titles and that enum must stay in step.
std::vector<bool> optionStates(const SystemSettings& settings)
{
    return {settings.showsCPU, settings.showsMemory, settings.showsDisk};
}

} // namespace

// The hero keeps a pointer to the monitor inside its callback, so the monitor must outlive this
// widget.
SystemFlyout::SystemFlyout(AppStore& store, SystemMonitor& monitor, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , monitor_(monitor)
    , body_(new QWidget)
    , layout_(new QVBoxLayout(body_))
    , header_(new FlyoutHeader(tr("System"), QString(), body_))
    , hero_(new SystemCPUHero([m = &monitor] { return m->activeProcessors(); }, body_))
    , memory_(new SystemMemoryRow(body_))
    , disk_(new SystemDiskRow(body_))
    , thermal_(new SystemFactRow(tr("Thermal state"), QString(), body_))
    , options_(new FlyoutChoiceRow(tr("On the card"),
                                   {title(SystemSettings::CardDetail::cpu), title(SystemSettings::CardDetail::memory),
                                    title(SystemSettings::CardDetail::disk)},
                                   optionStates(store.state().system), true, false, body_))
    , caption_(new FlyoutCaption(
          tr("Read from the system every two seconds while the card is on the dock. Nothing is stored or sent."),
          body_))
    , link_(new FlyoutLinkButton(tr("Open System Monitor"), body_))
    , card_(new FlyoutCard(scaledWidth(store.state().appearance.flyoutSize, width), body_, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    for (QWidget* row : std::initializer_list<QWidget*>{header_, hero_, memory_, disk_, thermal_, options_, caption_})
        layout_->addWidget(row);
    auto* linkRow = new QHBoxLayout;
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addStretch(1);
    linkRow->addWidget(link_);
    layout_->addLayout(linkRow);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);

    connect(options_, &FlyoutChoiceRow::picked, this, [this](int index) {
        store_.toggleSystemDetail(static_cast<SystemSettings::CardDetail>(index));
    });
    connect(link_, &FlyoutLinkButton::clicked, this, [] { openSystemMonitor(); });
    connect(&monitor_, &SystemMonitor::readingChanged, this, &SystemFlyout::refresh);
    connect(&store_, &AppStore::stateChanged, this, &SystemFlyout::refresh);
    // Set before the first refresh(), which then finds an equal key and emits nothing while the
    // constructor still runs.
    presence_ = presenceKey(monitor_.reading());
    refresh();
}

QString SystemFlyout::thermalText(SystemThermal thermal)
{
    switch (thermal) {
    case SystemThermal::nominal:
        return tr("Normal");
    case SystemThermal::fair:
        return tr("Warm");
    case SystemThermal::serious:
        return tr("Hot, slowing down");
    case SystemThermal::critical:
        return tr("Very hot, slowed down");
    }
    return tr("Normal");
}

// Nominal and fair give no tint. The amber for a serious state is kept for dark themes; light ones
// take the palette's own warning colour.
std::optional<QColor> SystemFlyout::thermalTint(SystemThermal thermal, DockTheme theme)
{
    if (thermal == SystemThermal::critical)
        return alertRedColor();
    if (thermal == SystemThermal::serious)
        return DockPalette(theme).isDark() ? warningAmberColor() : DockPalette(theme).warning();
    return std::nullopt;
}

// Only presence counts, not the amounts: memory going from 4 to 5 GB leaves the key as it is.
QString SystemFlyout::presenceKey(const SystemReading& reading)
{
    return QStringLiteral("%1|%2")
        .arg(reading.memory ? QStringLiteral("true") : QStringLiteral("false"),
             reading.disk ? QStringLiteral("true") : QStringLiteral("false"));
}

bool SystemFlyout::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        card_->setBodyWidth(scaledWidth(kit::flyoutSize(this), width));
        layout_->setSpacing(qRound(kit::scaled(this, kSystemFlyoutRowSpacing)));
        thermal_->setTint(thermalTint(monitor_.reading().thermal, kit::palette(this).theme()));
    }
    return QWidget::event(event);
}

void SystemFlyout::refresh()
{
    const SystemReading& reading = monitor_.reading();
    layout_->setSpacing(qRound(kit::scaled(this, kSystemFlyoutRowSpacing)));
    header_->setTrailing(SystemFormat::uptime(reading.uptime));
    // presence_ is filled before the first refresh(), so refreshed_ decides here: the first
    // figures stand at once, later ones may roll.
    hero_->setReading(reading, !presence_.isEmpty() && refreshed_);
    refreshed_ = true;
    memory_->setMemory(reading.memory);
    disk_->setDisk(reading.disk);
    thermal_->setValue(thermalText(reading.thermal));
    thermal_->setTint(thermalTint(reading.thermal, kit::palette(this).theme()));
    options_->setStates(optionStates(store_.state().system));

    const QString presence = presenceKey(reading);
    if (presence != presence_) {
        // Stored before the signal, so a slot that leads back into refresh() finds the key equal
        // and does not emit again.
        presence_ = presence;
        emit needsRelayout();
    }
}

} // namespace pellorin
