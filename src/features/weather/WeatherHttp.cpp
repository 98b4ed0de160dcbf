#include "features/weather/WeatherHttp.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace pellorin {

namespace {

bool looksOffline(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    // Our own cancellations never reach the answer, so this is the transfer time-out.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return true;
    default:
        return false;
    }
}

QString httpText(const char* text)
{
    return QCoreApplication::translate("WeatherService", text);
}

WeatherFailure badServerResponse()
{
    return {.offline = false, .description = httpText("The server gave a bad answer.")};
}

WeatherFailure timedOut()
{
    return {.offline = true, .description = httpText("The request timed out.")};
}

WeatherFailure tooLarge()
{
    return {.offline = false, .description = httpText("The answer of the weather service is too large.")};
}

// The platform's description of a failed request, without the request's query (what the user
// typed, where the place is) should it quote the address.
QString describedWithoutQuery(const QNetworkReply& reply)
{
    QString text = reply.errorString();
    for (const QUrl& url : {reply.request().url(), reply.url()}) {
        const QString bare = url.adjusted(QUrl::RemoveQuery).toString();
        for (const QString& form : {url.toString(), url.toDisplayString(), QString::fromUtf8(url.toEncoded())})
            text.replace(form, bare);
    }
    return text;
}

bool isSuccess(const QVariant& status)
{
    return status.toInt() >= 200 && status.toInt() <= 299;
}

} // namespace

WeatherHttpRequest::WeatherHttpRequest(QNetworkAccessManager& network, const QUrl& url,
                                       std::function<void(Result)> done, QObject* parent, Limits limits)
    : QObject(parent), done_(std::move(done)), maxBodyBytes_(limits.maxBodyBytes)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(limits.transferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Pellorin"));
    reply_ = network.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &WeatherHttpRequest::headersArrived);
    connect(reply_, &QNetworkReply::readyRead, this, &WeatherHttpRequest::bodyArrived);
    connect(reply_, &QNetworkReply::finished, this, &WeatherHttpRequest::finished);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(timedOut()); });
    deadline_.start(limits.deadlineMs);
}

WeatherHttpRequest::~WeatherHttpRequest()
{
    cancel();
}

void WeatherHttpRequest::cancel()
{
    done_ = nullptr;
    finish(Result{});
}

void WeatherHttpRequest::headersArrived()
{
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status)) {
        // The body of a refusal is of no use: stop reading it.
        finish(badServerResponse());
        return;
    }
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBodyBytes_)
        finish(tooLarge());
}

void WeatherHttpRequest::bodyArrived()
{
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status))
        return; // answered already
    // Read as it comes, so that no more than the limit is ever held.
    body_ += reply_->read(maxBodyBytes_ + 1 - body_.size());
    if (body_.size() > maxBodyBytes_)
        finish(tooLarge());
}

void WeatherHttpRequest::finished()
{
    const QNetworkReply::NetworkError error = reply_->error();
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && !isSuccess(status)) {
        finish(badServerResponse());
        return;
    }
    if (error != QNetworkReply::NoError) {
        finish(WeatherFailure{.offline = looksOffline(error), .description = describedWithoutQuery(*reply_)});
        return;
    }
    if (!status.isValid()) {
        finish(badServerResponse());
        return;
    }
    bodyArrived();
    if (reply_)
        finish(std::exchange(body_, {}));
}

void WeatherHttpRequest::finish(Result result)
{
    deadline_.stop();
    if (QNetworkReply* reply = reply_.data()) {
        reply_ = nullptr;
        reply->disconnect(this);
        // Not aborted inside one of the reply's own signals: from the event loop, unless it has
        // gone by then.
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (reply->isRunning())
                    reply->abort();
                reply->deleteLater();
            },
            Qt::QueuedConnection);
    }
    body_.clear();
    if (auto done = std::exchange(done_, nullptr))
        done(std::move(result));
}

} // namespace pellorin
