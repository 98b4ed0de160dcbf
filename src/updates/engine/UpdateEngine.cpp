#include "updates/engine/UpdateEngine.h"

#include "updates/engine/UpdateDownload.h"
#include "updates/model/ReleaseVersion.h"

#include <QCoreApplication>
#include <QTimer>

namespace pellorin {

namespace {

QString engineText(const char* text)
{
    return QCoreApplication::translate("UpdateEngine", text);
}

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

void UpdateEngine::check()
{
    if (checking_)
        return;
    checking_ = true;

    if (!UpdateSignature(setup_.publicKey).isSetUp() || setup_.feedUrl.isEmpty()) {
        // Reported from the event loop, like every other ending, never inside check().
        QTimer::singleShot(0, this, [this] { abortWith(UpdateError::failed(engineText("Updates are not set up for this copy."))); });
        return;
    }
    if (!setup_.feedUrl.isValid() || setup_.feedUrl.scheme() != QLatin1String("https")) {
        QTimer::singleShot(0, this, [this] { abortWith(UpdateError::failed(engineText("The update feed's address is not an https address."))); });
        return;
    }

    QNetworkReply* reply = startUpdateRequest(network_, setup_.feedUrl, setup_.tls, setup_.timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (const auto error = updateReplyError(*reply))
            abortWith(*error);
        else
            fetchSignature(reply->readAll());
    });
}

void UpdateEngine::fetchSignature(const QByteArray& feed)
{
    QNetworkReply* reply = startUpdateRequest(network_, signatureUrl(setup_.feedUrl), setup_.tls, setup_.timeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, feed] {
        reply->deleteLater();
        if (const auto error = updateReplyError(*reply))
            abortWith(*error);
        else
            finishWith(parseUpdateFeed(feed, reply->readAll(), UpdateSignature(setup_.publicKey)));
    });
}

void UpdateEngine::finishWith(const std::variant<UpdateItem, UpdateError>& result)
{
    if (const auto* error = std::get_if<UpdateError>(&result)) {
        abortWith(*error);
        return;
    }
    checking_ = false;
    const auto& item = std::get<UpdateItem>(result);
    if (isVersion(item.build, setup_.runningBuild))
        emit updateFound(item);
    else
        emit noUpdateFound();
}

void UpdateEngine::abortWith(const UpdateError& error)
{
    checking_ = false;
    emit aborted(error);
}

} // namespace pellorin
