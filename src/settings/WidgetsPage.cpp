/*
 * Builds a settings page from the widget gallery, a toggle and a reset button, and keeps the two
 * controls in step with the store. Using either control writes to the store and then runs sync(),
 * which reads the store's state back into both. The store's stateChanged signal runs the same
 * sync(), so a change made elsewhere shows here too.
 */
#include "settings/WidgetsPage.h"

#include "settings/DockPage.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsForm.h"
#include "store/AppStore.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace pellorin {

WidgetsPage::WidgetsPage(AppStore& store, CardFactory makeCard, DockDropState& dropState, QWidget* parent)
    : QWidget(parent), store_(store)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* section = new FormSection({}, this);
    gallery_ = new WidgetGallery(store_, std::move(makeCard), dropState);
    section->addWideRow(gallery_);
    remembers_ = makeToggle(tr("Keep what I copy"));
    connect(remembers_, &QCheckBox::toggled, this, [this](bool on) {
        store_.setClipboardRemembers(on);
        sync();
    });
    section->addRow(new SettingLabel(tr("Keep what I copy"),
                                     tr("The Clipboard card keeps the last 25 things you copied, in memory only \u2014 "
                                        "nothing is written to disk, and quitting Pellorin forgets them. Off, the "
                                        "pasteboard is never read at all. Anything a password manager marks as a "
                                        "password is skipped either way.")),
                    remembers_);
    resetOrder_ = new SettingsButton(tr("Reset Order"));
    connect(resetOrder_, &QAbstractButton::clicked, this, [this] {
        store_.resetCardOrder();
        sync();
    });
    section->addRow(new SettingLabel(tr("Card order"),
                                     tr("Puts the cards back in the order they came in. Drag a widget from Available "
                                        "onto the dock to add it where you drop it, and drag a card on the dock onto "
                                        "the settings button beneath it to take it off. At least one card stays on.")),
                    resetOrder_);
    layout->addWidget(section);
    // Connected once both controls exist, since sync() dereferences them. The direct call that
    // follows gives them their first values.
    connect(&store_, &AppStore::stateChanged, this, &WidgetsPage::sync);
    sync();
}

void WidgetsPage::sync()
{
    {
        // setChecked() emits toggled when the value changes, which would write the value back to
        // the store and run sync() again. The blocker drops the signal until this inner scope
        // ends.
        const QSignalBlocker blocker(remembers_);
        remembers_->setChecked(store_.state().clipboard.remembers);
    }
    // Disabled while the order already equals the default, when a reset would have nothing to
    // change.
    resetOrder_->setEnabled(store_.state().appearance.cardOrder != defaultCardOrder());
}

} // namespace pellorin
