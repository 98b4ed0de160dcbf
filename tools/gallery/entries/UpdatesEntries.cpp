/*
 * Registers gallery entries for the update panel, the release notes view and the Updates section
 * of the settings. The first two are built by small functions that pass empty callbacks and fit
 * the view before handing it over. The section needs a host widget, which owns an Updater in a
 * chosen state and takes its palette from the surrounding environment. That look is known only
 * after the host joins the canvas, so its colours and height are settled in event() and not in the
 * constructor.
 */
#include "GalleryEntry.h"

#include "dock/ViewEnvironment.h"
#include "settings/SettingsTheme.h"
#include "settings/UpdatesSection.h"
#include "store/coding/Date.h"
#include "updates/UpdateAvailableView.h"
#include "updates/WhatsNewView.h"
#include "updates/model/ReleaseNote.h"

#include <QPainter>

namespace {

using namespace pellorin;

std::unique_ptr<QWidget> updatePanel(QStringList highlights)
{
    auto view = std::make_unique<UpdateAvailableView>(QStringLiteral("1.7.2"), highlights, [] {}, [] {});
    view->fit();
    return view;
}

std::unique_ptr<QWidget> whatsNew(std::vector<ReleaseNote> notes)
{
    auto view = std::make_unique<WhatsNewView>(std::move(notes), QStringLiteral("1.7.1"), [] {});
    view->fit();
    return view;
}

// The Updates section in the Settings palette of the canvas's look, with the updater in a
// given state.
class UpdatesSectionSample : public QWidget {
public:
    explicit UpdatesSectionSample(Updater::Outcome outcome, std::optional<Date> lastCheck = std::nullopt)
    {
        setFixedWidth(480);
        // The outcome and last check are set before the section is built, so it finds the updater
        // in its final state.
        updater_.setOutcome(std::move(outcome));
        updater_.setLastCheck(lastCheck);
        section_ = new UpdatesSection(updater_, [] {}, this);
    }

protected:
    bool event(QEvent* event) override
    {
        // Joining the canvas changes the parent, and the canvas later tells its environment again;
        // either one may bring a new theme. Both need section_, so neither may arrive before the
        // constructor has set it.
        if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange) {
            SettingsTheme::set(this, SettingsPalette::forTheme(ViewEnvironment::of(this).dockTheme));
            // The order counts: the palette is set before the section syncs, the height is
            // measured on the synced section, and the section then fills the resized host.
            section_->sync();
            // QWidget::heightForWidth gives -1 when the height does not depend on the width; the
            // size hint's height is used then.
            setFixedHeight(section_->heightForWidth(480) > 0 ? section_->heightForWidth(480)
                                                             : section_->sizeHint().height());
            section_->setGeometry(rect());
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Covers the canvas's gradient, so that the section stands on the page colour of its
        // palette.
        painter.fillRect(rect(), SettingsTheme::of(this).page);
    }

private:
    Updater updater_;
    UpdatesSection* section_;
};

} // namespace

PELLORIN_GALLERY_ENTRY(updatesSectionUnreachable, {"updates-section-unreachable", "updates", [] {
    return std::make_unique<UpdatesSectionSample>(Updater::Outcome{Updater::Outcome::Kind::unreachable, {}, {}});
}, QSize(), false});
PELLORIN_GALLERY_ENTRY(updatesSectionLastChecked, {"updates-section-last-checked", "updates", [] {
    return std::make_unique<UpdatesSectionSample>(Updater::Outcome{}, Date::fromSecondsSinceEpoch(1.78e9));
}, QSize(), false});
PELLORIN_GALLERY_ENTRY(updatePanelHighlights, {"update-panel", "updates", [] {
    return updatePanel({QStringLiteral("A clipboard on the dock"), QStringLiteral("Real paper for stickies"),
                        QStringLiteral("New versions offered at startup, so a new version is offered when you sit down "
                                       "at your computer"),
                        QStringLiteral("Later means later")});
}});
PELLORIN_GALLERY_ENTRY(updatePanelPlain, {"update-panel-plain", "updates", [] { return updatePanel({}); }, QSize(), false});
// front() needs at least one release note to exist.
PELLORIN_GALLERY_ENTRY(whatsNewOne, {"whats-new-one", "updates", [] { return whatsNew({ReleaseNote::all().front()}); }});
PELLORIN_GALLERY_ENTRY(whatsNewAll, {"whats-new-all", "updates", [] { return whatsNew(ReleaseNote::notes(QStringLiteral("1.7.1"))); }, QSize(), false});
