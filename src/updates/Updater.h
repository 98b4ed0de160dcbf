#pragma once

#include "store/coding/Date.h"
#include "updates/engine/UpdateError.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <optional>

namespace pellorin {

class UpdateEngine;
struct UpdateItem;

// The program's update wrapper: the outcome of the last check, the ordinary update found and
// not put off (announced in a panel), and the critical one that must be installed (the dock
// veils its cards until it is), which survives a restart as "RequiredUpdate" in the user
// defaults. The engine's three endings drive it; only checkNow() passes through `checking`.
// Main thread only.
class Updater : public QObject {
    Q_OBJECT

public:
    struct RequiredUpdate {
        QString version;
        QString build;

        bool operator==(const RequiredUpdate&) const = default;
    };

    struct AvailableUpdate {
        QString version;
        QString build;
        QStringList highlights;

        bool operator==(const AvailableUpdate&) const = default;
    };

    // The outcome of the last check.
    struct Outcome {
        enum class Kind { idle, checking, upToDate, found, required, failed, unreachable };
        Kind kind = Kind::idle;
        // The version found or required, or the failure's message.
        QString text;
        // When it was found to be up to date.
        std::optional<Date> checked;

        bool operator==(const Outcome&) const = default;
    };

    // Made while the application runs, it finishes its settings file's writes when the
    // application quits.
    explicit Updater(QObject* parent = nullptr);

    // The program's updater, made on first use.
    static Updater& shared();

    // The user defaults file the updater's records live in: Pellorin/Pellorin.conf under
    // $XDG_CONFIG_HOME.
    static QString defaultSettingsPath();

    // Start-up: forgets "DeclinedUpdateVersion" and restores "RequiredUpdate" from the
    // settings file while `runningBuild` is older than its build, else removes it.
    void restore(const QString& settingsPath, const QString& runningBuild);
    // The engine that checks; its endings drive this updater from now on.
    void setEngine(UpdateEngine* engine);
    // Asks the engine for a quiet check now and then again a day after each check ends; a
    // newer build a quiet check finds starts next time.
    void startDailyChecks(int intervalMs = 24 * 60 * 60 * 1000);
    // The clock for `upToDate` dates and the last check (tests give their own).
    void setClock(std::function<Date()> clock) { clock_ = std::move(clock); }

    const std::optional<RequiredUpdate>& required() const { return required_; }
    // Publishes a new required update and mirrors it into the settings file; nothing happens
    // when it equals the current one.
    void setRequired(std::optional<RequiredUpdate> required);
    const std::optional<AvailableUpdate>& available() const { return available_; }
    const Outcome& outcome() const { return outcome_; }
    void setOutcome(Outcome outcome);
    const QString& runningBuild() const { return runningBuild_; }

    // When updates were last looked for ("LastUpdateCheck" in the settings file, ISO 8601);
    // none until a check has run.
    const std::optional<Date>& lastCheck() const { return lastCheck_; }
    void setLastCheck(std::optional<Date> lastCheck);

    // A check the user asked for: `checking` until the engine reports. A newer build it finds
    // is put in place and started instead of this copy. Without an engine the check fails at
    // once with the sentence that updates are not set up.
    void checkNow();
    // The panel's "Install now": the available update is no longer announced, and a check the
    // user asked for starts, after which the engine installs what it finds and starts it. The
    // build being installed is not announced again in this run unless its install fails.
    void installNow();
    // Puts the available update off for the rest of this run.
    void later();

    // The engine's endings. An ordinary update found is announced as available only once its
    // build is in place (handleStaged), so the panel never offers a build that will not come.
    void handleNoUpdate();
    void handleFound(const QString& version, const QString& build, bool critical, const QStringList& highlights);
    void handleAborted(const UpdateError& error);
    // The engine put `build` (or found it) in place for the next start.
    void handleStaged(const QString& build);
    // The engine could not put `build` in place: the outcome says why, nothing stays
    // announced, and the build may be announced again.
    void handleInstallFailed(const QString& build, const UpdateError& error);

    // Waits until the settings file holds what was recorded in it so far: each check's time is
    // written off the main thread (the file is flushed to the disk as it is written). Done when
    // the application quits and when the updater goes away.
    void finishSettingsWrites();

    // The sentence Settings shows for the outcome of the last check; none while idle.
    std::optional<QString> statusText() const { return statusText(outcome_); }
    static std::optional<QString> statusText(const Outcome& outcome);
    // Whether that sentence is a warning (drawn in orange): a required update, a failure, no
    // server.
    static bool statusIsWarning(const Outcome& outcome);

    // A pretend update of `version` and `build` with the newest release note's titles as its
    // highlights, announced as a real one would be; only while the debug log is on.
    void previewAvailableUpdate(const QString& version, const QString& build);

    // At most `limit` short lines from release-note HTML: one a paragraph, list item, heading
    // or line break, tags removed, a leading bullet or hyphen dropped, control characters as
    // placeholders (visibleText).
    static QStringList highlights(const std::optional<QString>& notes, int limit);

signals:
    void changed();

private:
    void setAvailable(std::optional<AvailableUpdate> available);
    void handleItem(const UpdateItem& item);
    void recordCheck();

    std::optional<RequiredUpdate> required_;
    std::optional<AvailableUpdate> available_;
    // The ordinary update found last, announced once its build is in place.
    std::optional<AvailableUpdate> found_;
    std::optional<QString> declined_;
    // The build "Install now" is installing.
    std::optional<QString> installing_;
    Outcome outcome_;
    std::optional<Date> lastCheck_;
    QString settingsPath_;
    QString runningBuild_ = QStringLiteral("0");
    QPointer<UpdateEngine> engine_;
    QTimer* dailyCheck_ = nullptr;
    std::function<Date()> clock_ = [] { return Date::now(); };
    // One thread: the settings file's writes, in the order they were asked for. Its end waits
    // for them.
    QThreadPool writes_;
};

} // namespace pellorin
