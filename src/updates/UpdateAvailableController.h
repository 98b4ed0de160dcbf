#pragma once

#include "updates/PresenceWait.h"
#include "updates/RaisedPanel.h"
#include "updates/Updater.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace pellorin {

class AppStore;
class UpdateAvailableView;

// The update panel's owner: it follows the updater's available update, puts the panel up
// once somebody is at the computer, takes it away as soon as the update is no longer
// available, and replaces it when another build is published. "Later" (and Esc) and "Install
// now" close the panel and tell the updater. Main thread only.
class UpdateAvailableController final : public QObject {
    Q_OBJECT

public:
    UpdateAvailableController(Updater& updater, AppStore& store, PresenceSources presence = PresenceSources::system(),
                              QObject* parent = nullptr);
    ~UpdateAvailableController() override;

    // Shows `update` now or once the user is present; nothing when that build is already on
    // screen or waited for.
    void present(const Updater::AvailableUpdate& update);
    // Builds and puts up the panel for `update`.
    void showPanel(const Updater::AvailableUpdate& update);
    // Takes the panel and any wait away; `keep` keeps the build that was shown or waited for.
    void close(bool keep);

    RaisedPanel* panel() const { return panel_; }
    UpdateAvailableView* view() const;
    bool isWaiting() const { return waiting_ && waiting_->isValid(); }
    const std::optional<QString>& showing() const { return showing_; }

private:
    void follow();

    Updater& updater_;
    AppStore& store_;
    PresenceSources presence_;
    QPointer<RaisedPanel> panel_;
    std::unique_ptr<PresenceWait> waiting_;
    std::optional<QString> showing_;
    std::optional<Updater::AvailableUpdate> delivered_;
};

} // namespace pellorin
