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

WeatherFailure badServerResponse()
{
    return {.offline = false,
            .description = QCoreApplication::translate("WeatherService", "The server gave a bad answer.")};
}

} // namespace

WeatherHttpRequest::WeatherHttpRequest(QNetworkAccessManager& network, const QUrl& url,
                                       std::function<void(Result)> done, QObject* parent, int transferTimeoutMs)
    : QObject(parent), done_(std::move(done))
{
    QNetworkRequest request(url);
    request.setTransferTimeout(transferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Pellorin"));
    reply_ = network.get(request);
    connect(reply_, &QNetworkReply::metaDataChanged, this, &WeatherHttpRequest::headersArrived);
    connect(reply_, &QNetworkReply::finished, this, &WeatherHttpRequest::finished);
}

WeatherHttpRequest::~WeatherHttpRequest()
{
    cancel();
}

void WeatherHttpRequest::cancel()
{
    done_ = nullptr;
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
}

void WeatherHttpRequest::headersArrived()
{
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299))
        return;
    // The body of a refusal is of no use: stop reading it.
    badStatus_ = true;
    reply_->disconnect(this);
    reply_->abort();
    finish(badServerResponse());
}

void WeatherHttpRequest::finished()
{
    const QNetworkReply::NetworkError error = reply_->error();
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (badStatus_ || (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))) {
        finish(badServerResponse());
        return;
    }
    if (error != QNetworkReply::NoError) {
        finish(WeatherFailure{.offline = looksOffline(error), .description = reply_->errorString()});
        return;
    }
    if (!status.isValid()) {
        finish(badServerResponse());
        return;
    }
    finish(reply_->readAll());
}

void WeatherHttpRequest::finish(Result result)
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->deleteLater();
        reply_ = nullptr;
    }
    if (auto done = std::exchange(done_, nullptr))
        done(std::move(result));
}

} // namespace pellorin
