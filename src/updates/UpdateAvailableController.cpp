/*
 * Keeps at most one update panel up, in step with the updater. Each `changed` runs follow(), which
 * compares the available update with the last one delivered and calls present() or close();
 * present() waits for presence, and showPanel() then builds the view, its root and the panel. Both
 * buttons lead back to the updater, whose next `changed` finds the panel already closed.
 */
#include "updates/UpdateAvailableController.h"

#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "updates/UpdateAvailableView.h"
#include "updates/UpdatePanel.h"
#include "updates/UpdateThemeRoot.h"

namespace pellorin {

UpdateAvailableController::UpdateAvailableController(Updater& updater, AppStore& store, PresenceSources presence,
                                                     QObject* parent)
    : QObject(parent), updater_(updater), store_(store), presence_(std::move(presence))
{
    connect(&updater_, &Updater::changed, this, &UpdateAvailableController::follow);
    follow();
}

UpdateAvailableController::~UpdateAvailableController()
{
    waiting_.reset();
    delete panel_.data();
}

UpdateAvailableView* UpdateAvailableController::view() const
{
    return panel_ ? panel_->findChild<UpdateAvailableView*>() : nullptr;
}

void UpdateAvailableController::follow()
{
    // Only a change of the available update counts (its version, build or highlights).
    if (updater_.available() == delivered_)
        return;
    delivered_ = updater_.available();
    if (delivered_)
        present(*delivered_);
    else
        close(false);
}

void UpdateAvailableController::present(const Updater::AvailableUpdate& update)
{
    if (showing_ == update.build)
        return;
    // Recorded before the wait starts, so that a second call for the same build stops at the test
    // above.
    showing_ = update.build;
    waiting_.reset();
    QPointer<UpdateAvailableController> self(this);
    waiting_ = whenUserIsPresent(
        [self, update] {
            if (self)
                self->showPanel(update);
        },
        presence_);
    if (waiting_)
        debugLog(QStringLiteral("update available waits for presence %1 (%2)").arg(update.version, update.build));
}

void UpdateAvailableController::showPanel(const Updater::AvailableUpdate& update)
{
    // Clears an older panel but keeps showing_, which present() has just set; forgetting it would
    // let the same build be presented twice.
    close(true);
    debugLog(QStringLiteral("update available panel %1 (%2)").arg(update.version, update.build));

    QPointer<UpdateAvailableController> self(this);
    const auto installing = [self] {
        if (!self)
            return;
        self->close(false);
        self->updater_.installNow();
    };
    const auto later = [self] {
        if (!self)
            return;
        self->close(false);
        self->updater_.later();
    };
    auto* view = new UpdateAvailableView(update.version, update.highlights, installing, later);
    auto* root = new UpdateThemeRoot(store_, view);
    // fit() comes before the root and the panel take their sizes from the view.
    view->fit();
    root->resize(view->size());
    auto* panel = new UpdatePanel(root);
    panel->setWindowTitle(tr("Update available"));
    panel->onCancel = later;
    panel->onDefault = installing;
    const QRect body = view->bodyRect();
    panel->setInputShape(body, view->cornerRadius());
    panel->orderFront(view->size(), body);
    view->enter();
    panel_ = panel;
}

void UpdateAvailableController::close(bool keep)
{
    waiting_.reset();
    if (panel_) {
        panel_->hide();
        // Deleted later, not here: close() also runs inside the click of a button that belongs to
        // this panel.
        panel_->deleteLater();
        panel_ = nullptr;
    }
    if (!keep)
        showing_.reset();
}

} // namespace pellorin
