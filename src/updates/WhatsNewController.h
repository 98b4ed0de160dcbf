#pragma once

#include "updates/PresenceWait.h"
#include "updates/RaisedPanel.h"
#include "updates/model/ReleaseNote.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace pellorin {

class AppStore;
class WhatsNewView;

// What's New: once after an update (1.2 s after the launch check, and then only once somebody
// is at the computer) and whenever it is asked for, a panel lists the release notes. The
// running version counts as seen when the panel is closed, never before and never backwards;
// a fresh install sees nothing and marks the running version seen. Main thread only.
class WhatsNewController final : public QObject {
    Q_OBJECT

public:
    static constexpr int launchDelayMs = 1200;
    // The notes seen by copies from before the record of seen notes existed.
    static constexpr char baseVersion[] = "1.2.0";

    WhatsNewController(AppStore& store, QString runningVersion = WhatsNewController::runningVersion(),
                       PresenceSources presence = PresenceSources::system(), QObject* parent = nullptr);
    ~WhatsNewController() override;

    // The version of this build ("0" when the build has none).
    static QString runningVersion();

    // The notes the launch shows, newest first: none on a fresh install; otherwise those newer
    // than the seen version (or the base version) and not newer than the running one.
    static std::vector<ReleaseNote> launchNotes(bool freshInstall, const std::optional<QString>& seen,
                                                const QString& running);

    // Decides the launch panel: with nothing to show the running version is marked seen;
    // otherwise the panel is scheduled.
    void checkAtLaunch();
    // The request from the tray, Settings or a hook: every note up to the running version, at
    // once, replacing any wait.
    void openRequest();

    void schedule(std::vector<ReleaseNote> notes);
    void showWhenPresent(std::vector<ReleaseNote> notes);
    void present(std::vector<ReleaseNote> notes);
    void close();

    RaisedPanel* panel() const { return panel_; }
    WhatsNewView* view() const;
    bool isWaiting() const { return presence_ && presence_->isValid(); }
    bool isScheduled() const { return launchStep_.isActive(); }
    void setLaunchDelay(int milliseconds) { launchStep_.setInterval(milliseconds); }
    // "Icon in the taskbar": whether the panel has a taskbar entry, from now on.
    void setShowsTaskbarEntry(bool shows);
    bool showsTaskbarEntry() const { return showsTaskbarEntry_; }

private:
    AppStore& store_;
    QString running_;
    PresenceSources sources_;
    QPointer<RaisedPanel> panel_;
    std::unique_ptr<PresenceWait> presence_;
    QTimer launchStep_;
    std::vector<ReleaseNote> scheduled_;
    bool showsTaskbarEntry_ = false;
};

} // namespace pellorin
