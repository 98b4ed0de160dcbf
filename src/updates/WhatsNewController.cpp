/*
 * Carries release notes from the launch decision to a panel on screen. A launch goes through
 * checkAtLaunch, schedule, the launchStep_ timer, showWhenPresent and the presence wait before it
 * reaches present, while openRequest goes straight to present. Because present cancels both waits,
 * a launch panel still pending cannot later replace one that was asked for. The view's button and
 * the panel's cancel and default actions all lead to close, which records the running version as
 * seen.
 */
#include "updates/WhatsNewController.h"

#include "settings/SettingsPalette.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "updates/WhatsNewPanel.h"
#include "updates/UpdateThemeRoot.h"
#include "updates/WhatsNewView.h"
#include "updates/model/ReleaseVersion.h"

namespace pellorin {

WhatsNewController::WhatsNewController(AppStore& store, QString runningVersion, PresenceSources presence,
                                       QObject* parent)
    : QObject(parent), store_(store), running_(std::move(runningVersion)), sources_(std::move(presence))
{
    launchStep_.setSingleShot(true);
    launchStep_.setInterval(launchDelayMs);
    // Moving empties scheduled_ into the call's own parameter; only schedule fills it again, just
    // before it starts the timer.
    connect(&launchStep_, &QTimer::timeout, this, [this] { showWhenPresent(std::move(scheduled_)); });
}

WhatsNewController::~WhatsNewController()
{
    presence_.reset();
    // The panel is not a child of this object, so it is deleted here, and directly rather than
    // through deleteLater, which needs an event loop still running. The QPointer is null if the
    // panel has already gone.
    delete panel_.data();
}

QString WhatsNewController::runningVersion()
{
    // The version Settings shows, which stands as "?" when the build has none.
    const QString version = shortVersionString();
    return version.isEmpty() || version == QLatin1String("?") ? QStringLiteral("0") : version;
}

WhatsNewView* WhatsNewController::view() const
{
    return panel_ ? panel_->findChild<WhatsNewView*>() : nullptr;
}

std::vector<ReleaseNote> WhatsNewController::launchNotes(bool freshInstall, const std::optional<QString>& seen,
                                                         const QString& running)
{
    std::vector<ReleaseNote> notes;
    if (freshInstall)
        return notes;
    const QString base = seen.value_or(QString::fromLatin1(baseVersion));
    for (const ReleaseNote& note : ReleaseNote::all()) {
        // The seen version is excluded and the running one included: with 1.2.0 seen and 1.4.0
        // running, notes 1.3.0 and 1.4.0 are kept, 1.2.0 and 1.5.0 are not.
        if (isVersion(note.version, base) && !isVersion(note.version, running))
            notes.push_back(note);
    }
    return notes;
}

void WhatsNewController::checkAtLaunch()
{
    std::vector<ReleaseNote> notes =
        launchNotes(store_.isFreshInstall(), store_.state().seenReleaseNotesVersion, running_);
    if (notes.empty()) {
        // Gives the next update a version to compare with; otherwise launchNotes would fall back
        // to the base version and offer older notes.
        store_.markReleaseNotesSeen(running_);
        return;
    }
    // Nothing is stored yet: the notes count as seen once the panel is closed.
    schedule(std::move(notes));
}

void WhatsNewController::openRequest()
{
    std::vector<ReleaseNote> notes = ReleaseNote::notes(running_);
    if (!notes.empty())
        present(std::move(notes));
}

void WhatsNewController::schedule(std::vector<ReleaseNote> notes)
{
    scheduled_ = std::move(notes);
    // Starting a running timer restarts it, so a second call replaces the notes and begins the
    // delay again.
    launchStep_.start();
}

void WhatsNewController::showWhenPresent(std::vector<ReleaseNote> notes)
{
    QPointer<WhatsNewController> self(this);
    presence_.reset();
    presence_ = whenUserIsPresent(
        [self, notes] {
            if (self)
                self->present(notes);
        },
        sources_);
}

void WhatsNewController::present(std::vector<ReleaseNote> notes)
{
    // At most one panel: a panel asked for ends the launch's wait (and its pending step).
    launchStep_.stop();
    presence_.reset();
    // Replacing a panel does not mark anything as seen; only close does that.
    if (panel_) {
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
    QStringList versions;
    for (const ReleaseNote& note : notes)
        versions.append(note.version);
    debugLog(QStringLiteral("what's new panel ") + versions.join(QLatin1Char(' ')));

    QPointer<WhatsNewController> self(this);
    const auto onClose = [self] {
        if (self)
            self->close();
    };
    auto* view = new WhatsNewView(std::move(notes), running_, onClose);
    auto* root = new WhatsNewThemeRoot(store_, view);
    // The fit comes first because the root's size, the input shape and orderFront all take their
    // measures from the view.
    view->fit();
    root->resize(view->size());
    auto* panel = new WhatsNewPanel(root);
    panel->setWindowTitle(tr("What's New"));
    panel->setShowsTaskbarEntry(showsTaskbarEntry_);
    panel->onCancel = onClose;
    panel->onDefault = onClose;
    const QRect body = view->bodyRect();
    panel->setInputShape(body, view->cornerRadius());
    panel->orderFront(view->size(), body);
    view->enter();
    panel_ = panel;
}

void WhatsNewController::setShowsTaskbarEntry(bool shows)
{
    showsTaskbarEntry_ = shows;
    if (panel_)
        panel_->setShowsTaskbarEntry(shows);
}

void WhatsNewController::close()
{
    store_.markReleaseNotesSeen(running_);
    if (panel_) {
        // This can run inside a click on the panel's own button, so the panel is hidden now and
        // destroyed only when control is back in the event loop.
        panel_->hide();
        panel_->deleteLater();
        panel_ = nullptr;
    }
}

} // namespace pellorin
