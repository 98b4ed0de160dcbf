#pragma once

#include "platform/WebClient.h"
#include "updates/engine/UpdateError.h"
#include "updates/engine/UpdateFeed.h"
#include "updates/engine/UpdateReleaseFolder.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

class QTemporaryFile;

namespace pellorin {

// Looks for a newer build in the signed feed and puts it in place. Everything it trusts comes
// in here, so tests can give it their own key, certificates, server and folder.
struct UpdateEngineSetup {
    QByteArray publicKey;    // raw Ed25519 key; empty: updates are not set up
    QUrl feedUrl;            // https only; the signature is at the same address + ".sig"
    // Certificate authorities (PEM) trusted beside the system's. The network and TLS libraries
    // are loaded at the first request, so that a copy that never checks never loads them.
    QByteArray extraAuthorities = {};
    QString runningBuild;
    int timeoutMs = 30000;   // per request, without progress
    int deadlineMs = 60000;  // per request in all; the archive's grows with its size
    qint64 slowestArchiveBytesPerSecond = 16 * 1024;
    // The release folder this copy runs from; none: it cannot replace itself, and its checks
    // fail as not set up.
    std::optional<UpdateReleaseFolder> releaseFolder;
};

// A check is quiet (in the background: a newer build found is downloaded and put in place for
// the next start) or asked for by the user (the same, and then the new build is started in
// place of this one).
enum class UpdateCheckKind { quiet, user };

// One check at a time, each ending in exactly one of noUpdateFound, updateFound or aborted. A
// check asked for while one runs joins it. After updateFound the engine downloads the build's
// archive, checks its size and signature and unpacks it on a worker, then switches the
// release folder's `current` link to it (updateInstalled) or gives up (installFailed). Once a
// build is in place, a check the user asked for that finds it asks for the relaunch. Nothing
// is started, unpacked or switched for a build that is not newer than the running one. Main
// thread.
class UpdateEngine : public QObject {
    Q_OBJECT

public:
    // The longest feed and signature read: far above real ones.
    static constexpr qint64 kFeedBodyLimit = 1 << 20;
    static constexpr qint64 kSignatureBodyLimit = 16 << 10;

    explicit UpdateEngine(UpdateEngineSetup setup, QObject* parent = nullptr);
    ~UpdateEngine() override;

    void check(UpdateCheckKind kind = UpdateCheckKind::quiet);
    // Once this build runs as the release folder's `current`: removes builds older than the one
    // before it and what an interrupted install left, on a worker (UpdateReleaseFolder).
    void tidyReleaseFolder();
    bool isChecking() const { return checking_; }
    bool isInstalling() const { return installing_.has_value(); }

signals:
    void noUpdateFound();
    void updateFound(const pellorin::UpdateItem& item);
    void aborted(const pellorin::UpdateError& error);
    // The build is in place and starts next time.
    void updateInstalled(const pellorin::UpdateItem& item);
    // The build found is in place for the next start: just put there, or already there.
    void updateStaged(const pellorin::UpdateItem& item);
    void installFailed(const pellorin::UpdateItem& item, const pellorin::UpdateError& error);
    // A check the user asked for found a build that is in place: start `program` in place of
    // this copy.
    void relaunchRequested(const QString& program);
    void releaseFolderTidied();

private:
    void fetchSignature(const QByteArray& feed);
    void readFeed(const QByteArray& feed, const QByteArray& signature);
    void finishWith(const std::variant<UpdateItem, UpdateError>& result);
    void abortWith(const UpdateError& error);
    void installOrStart(const UpdateItem& item, bool user);
    void install(const UpdateItem& item);
    void unpack(const UpdateItem& item);
    void finishInstall(const UpdateItem& item, const std::optional<UpdateError>& error);
    void downloadArrived(const UpdateItem& item, const QByteArray& bytes);
    void downloadFinished(const UpdateItem& item, const WebEnd& end);
    WebGet request(const QUrl& url, qint64 deadlineMs) const;

    UpdateEngineSetup setup_;
    bool checking_ = false;
    bool userAsked_ = false;
    // The build being downloaded and unpacked, and the last one put in place in this run.
    std::optional<QString> installing_;
    bool relaunchWhenInstalled_ = false;
    bool tidying_ = false;
    // The feed's or its signature's request, and the archive's.
    std::unique_ptr<WebRequest> fetch_;
    std::unique_ptr<WebRequest> download_;
    std::unique_ptr<QTemporaryFile> archive_;
};

} // namespace pellorin
