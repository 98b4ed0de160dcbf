/*
 * Takes an update from the feed to a build in place, as a chain of callbacks on the engine's
 * thread with the slow steps on a worker. A check fetches the feed, then its signature, has both
 * parsed, and ends in finishWith or abortWith. A newer build goes on to installOrStart, which
 * downloads and unpacks it unless it is in place or on its way, and finishInstall ends each
 * install. `checking_`, `installing_` and `tidying_` keep these jobs from overlapping where they
 * would clash; a new check may still run during an install.
 */
#include "updates/engine/UpdateEngine.h"

#include "updates/engine/UpdateDownload.h"
#include "updates/engine/UpdateInstall.h"
#include "updates/model/ReleaseVersion.h"
#include "store/WorkerResult.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace pellorin {

namespace {

QString engineText(const char* text)
{
    return QCoreApplication::translate("UpdateEngine", text);
}

// The suffix goes on the path, not on the end of the address, so a query stays behind it:
// /feed.json?a=1 becomes /feed.json.sig?a=1.
QUrl signatureUrl(const QUrl& feedUrl)
{
    QUrl url = feedUrl;
    url.setPath(feedUrl.path() + QLatin1String(".sig"));
    return url;
}

} // namespace

UpdateEngine::UpdateEngine(UpdateEngineSetup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
{
}

void UpdateEngine::tidyReleaseFolder()
{
    // Tidying also removes what an interrupted install left, so it must not run beside an install,
    // whose unfinished files lie in the same folder.
    if (!setup_.releaseFolder || tidying_ || installing_)
        return;
    tidying_ = true;
    runOnWorker(
        this, [folder = *setup_.releaseFolder, running = setup_.runningBuild] { folder.removeOldBuilds(running); },
        [this] {
            // Cleared before the signal, so that slots already find the folder free.
            tidying_ = false;
            emit releaseFolderTidied();
        });
}

WebGet UpdateEngine::request(const QUrl& url, qint64 deadlineMs) const
{
    return updateRequest(url, setup_.extraAuthorities, setup_.timeoutMs, deadlineMs);
}

// Destroying the requests ends them without another call.
UpdateEngine::~UpdateEngine() = default;

void UpdateEngine::check(UpdateCheckKind kind)
{
    // Noted before the early return, so a user's check that joins a quiet one turns it into a
    // user's check, and the build it finds is then started. A quiet check that joins a user's one
    // does not undo this.
    userAsked_ = userAsked_ || kind == UpdateCheckKind::user;
    if (checking_)
        return;
    // Set before the setup is tested, so a second check() made before the queued failure arrives
    // joins this one and does not cause a second ending.
    checking_ = true;

    if (!UpdateSignature(setup_.publicKey).isSetUp() || setup_.feedUrl.isEmpty() || !setup_.releaseFolder) {
        // Reported from the event loop, like every other ending, never inside check().
        QTimer::singleShot(0, this, [this] { abortWith(UpdateError::failed(engineText("Updates are not set up for this copy."))); });
        return;
    }
    if (!setup_.feedUrl.isValid() || setup_.feedUrl.scheme() != QLatin1String("https")) {
        QTimer::singleShot(0, this, [this] { abortWith(UpdateError::failed(engineText("The update feed's address is not an https address."))); });
        return;
    }

    fetch_ = readUpdateResource(request(setup_.feedUrl, setup_.deadlineMs), kFeedBodyLimit,
                                [this](const std::variant<QByteArray, UpdateError>& feed) {
        if (const auto* error = std::get_if<UpdateError>(&feed))
            abortWith(*error);
        else
            fetchSignature(std::get<QByteArray>(feed));
    });
}

void UpdateEngine::fetchSignature(const QByteArray& feed)
{
    // Runs inside the feed request's callback and replaces that request in `fetch_`. The closure
    // takes its own copy of `feed`, because the caller's is gone by the time the signature
    // arrives.
    fetch_ = readUpdateResource(request(signatureUrl(setup_.feedUrl), setup_.deadlineMs), kSignatureBodyLimit,
                                [this, feed](const std::variant<QByteArray, UpdateError>& signature) {
        if (const auto* error = std::get_if<UpdateError>(&signature))
            abortWith(*error);
        else
            readFeed(feed, std::get<QByteArray>(signature));
    });
}

void UpdateEngine::readFeed(const QByteArray& feed, const QByteArray& signature)
{
    // The signature is checked and the feed read on a worker; the result comes back queued.
    runOnWorker(
        this, [feed, signature, key = setup_.publicKey] { return parseUpdateFeed(feed, signature, UpdateSignature(key)); },
        [this](const std::variant<UpdateItem, UpdateError>& result) { finishWith(result); });
}

void UpdateEngine::finishWith(const std::variant<UpdateItem, UpdateError>& result)
{
    if (const auto* error = std::get_if<UpdateError>(&result)) {
        abortWith(*error);
        return;
    }
    // Both flags are cleared before any signal, so a slot may start a new check at once.
    checking_ = false;
    const bool user = std::exchange(userAsked_, false);
    const auto& item = std::get<UpdateItem>(result);
    // installUpdate asks the same question again on the worker before it touches the folder.
    if (!isVersion(item.build, setup_.runningBuild)) {
        emit noUpdateFound();
        return;
    }
    emit updateFound(item);
    if (tidying_) { // nothing is put in place while old builds are removed
        // Each check that ends during the tidying adds its own one-time connection. If two found
        // the same build, the first starts the install and the second finds it in `installing_`
        // and only adds its wish to relaunch.
        connect(this, &UpdateEngine::releaseFolderTidied, this, [this, item, user] { installOrStart(item, user); },
            Qt::SingleShotConnection);
        return;
    }
    installOrStart(item, user);
}

// Relies on check() having refused a setup without a release folder, since `releaseFolder` is used
// here untested. For a build already on its way, a user's wish to relaunch is added and a quiet
// check leaves an earlier wish standing.
void UpdateEngine::installOrStart(const UpdateItem& item, bool user)
{
    if (installing_ == item.build) {
        relaunchWhenInstalled_ = relaunchWhenInstalled_ || user;
        return;
    }
    if (installing_) // another build is on its way; the next check looks again
        return;
    if (setup_.releaseFolder->currentBuild() == item.build
        && QFileInfo(setup_.releaseFolder->currentProgram()).isExecutable()) {
        // In place already (from a quiet check, or an earlier run): it starts next time.
        emit updateStaged(item);
        if (user)
            emit relaunchRequested(setup_.releaseFolder->currentProgram());
        return;
    }
    relaunchWhenInstalled_ = user;
    install(item);
}

void UpdateEngine::abortWith(const UpdateError& error)
{
    checking_ = false;
    userAsked_ = false;
    emit aborted(error);
}

void UpdateEngine::install(const UpdateItem& item)
{
    installing_ = item.build;
    // The download streams to a file beside the release's final place.
    archive_ = std::make_unique<QTemporaryFile>(setup_.releaseFolder->versions() + QStringLiteral("/.download-XXXXXX"));
    if (!archive_->open()) {
        finishInstall(item, UpdateError::failed(engineText("The update could not be downloaded: its folder is not writable.")));
        return;
    }
    // A large archive may take longer, but not for ever.
    const qint64 seconds = item.size / std::max<qint64>(setup_.slowestArchiveBytesPerSecond, 1);
    // The time allowed grows with the size: at the default 16384 bytes a second, 104857600 bytes
    // add 6400 seconds to the 60 of `deadlineMs`, 6460000 ms in all. The addition stops at 2147483
    // seconds, nearly 25 days.
    const qint64 deadlineMs = setup_.deadlineMs + std::min<qint64>(seconds, std::numeric_limits<int>::max() / 1000) * 1000;
    download_ = webClient().get(request(item.url, deadlineMs),
                                {.headers = {},
                                 .data = [this, item](const QByteArray& bytes) { downloadArrived(item, bytes); },
                                 .finished = [this, item](const WebEnd& end) { downloadFinished(item, end); }});
}

// Tests the size before writing, so the file does not grow past `item.size`: with 990 of 1000
// bytes stored, 10 more are written and 11 end the download. An archive that is too short is found
// later, by installUpdate.
void UpdateEngine::downloadArrived(const UpdateItem& item, const QByteArray& bytes)
{
    // Ending the download here ends it without another call.
    if (archive_->size() + bytes.size() > item.size) {
        download_.reset();
        finishInstall(item, UpdateError::failed(engineText("The downloaded update is not the size the update feed gives.")));
    } else if (archive_->write(bytes) != bytes.size()) {
        download_.reset();
        finishInstall(item, UpdateError::failed(engineText("The update could not be downloaded: its folder is not writable.")));
    }
}

void UpdateEngine::downloadFinished(const UpdateItem& item, const WebEnd& end)
{
    download_.reset();
    if (const auto error = updateRequestError(end)) {
        finishInstall(item, *error);
        return;
    }
    unpack(item);
}

void UpdateEngine::unpack(const UpdateItem& item)
{
    // The worker opens the archive by its name, so the buffered bytes must have reached the file
    // first. `archive_` is kept until finishInstall, because destroying it deletes the file.
    if (!archive_->flush()) {
        finishInstall(item, UpdateError::failed(engineText("The update could not be downloaded: its folder is not writable.")));
        return;
    }
    archive_->close();
    runOnWorker(
        this,
        [folder = *setup_.releaseFolder, path = archive_->fileName(), item, key = setup_.publicKey,
            running = setup_.runningBuild] { return installUpdate(folder, path, item, key, running); },
        [this, item](const std::optional<UpdateError>& error) { finishInstall(item, error); });
}

// Every install ends here, failed or not. The temporary archive and the state are cleared before
// the signals, so slots see no install running, and a failure also drops the wish to relaunch.
void UpdateEngine::finishInstall(const UpdateItem& item, const std::optional<UpdateError>& error)
{
    archive_.reset();
    download_.reset();
    installing_.reset();
    const bool relaunch = std::exchange(relaunchWhenInstalled_, false);
    if (error) {
        emit installFailed(item, *error);
        return;
    }
    emit updateInstalled(item);
    emit updateStaged(item);
    if (relaunch)
        emit relaunchRequested(setup_.releaseFolder->currentProgram());
}

} // namespace pellorin
