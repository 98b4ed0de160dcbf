#include "updates/engine/UpdateDownload.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

namespace pellorin {

namespace {

QString downloadText(const char* text)
{
    return QCoreApplication::translate("UpdateDownload", text);
}

} // namespace

QNetworkReply* startUpdateRequest(
    QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls, int timeoutMs, qint64 deadlineMs)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network.get(request);
    // Aborted from its own timer, never inside one of the reply's signals; it then finishes as
    // cancelled, which reads as the time-out.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(static_cast<int>(std::clamp<qint64>(deadlineMs, 0, std::numeric_limits<int>::max())));
    return reply;
}

void readUpdateReply(QNetworkReply* reply, qint64 maxBytes, QObject* context,
    std::function<void(const std::variant<QByteArray, UpdateError>&)> done)
{
    struct Body {
        QByteArray bytes;
        bool tooLong = false;
    };
    auto body = std::make_shared<Body>();
    const auto keep = [reply, maxBytes, body] {
        if (body->tooLong || !reply->isOpen())
            return;
        body->bytes += reply->read(maxBytes + 1 - body->bytes.size());
        if (body->bytes.size() > maxBytes) {
            body->tooLong = true;
            body->bytes.clear();
            QTimer::singleShot(0, reply, &QNetworkReply::abort); // ends in finished
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, context, keep);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, body, keep, done = std::move(done)] {
        reply->deleteLater();
        keep();
        if (body->tooLong)
            done(UpdateError::failed(downloadText("The update server's answer is too long.")));
        else if (const auto error = updateReplyError(*reply))
            done(*error);
        else
            done(std::move(body->bytes));
    });
}

std::optional<UpdateError> updateReplyError(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 300)
        return UpdateError::failed(
            downloadText("The update server answered with HTTP error %1.").arg(status.toInt()));

    switch (reply.error()) {
    case QNetworkReply::NoError:
        return std::nullopt;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // how the transfer timeout ends a request
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return UpdateError::unreachable(downloadText("The update server could not be reached."));
    case QNetworkReply::SslHandshakeFailedError:
        return UpdateError::failed(downloadText("The update server's certificate is not trusted."));
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return UpdateError::failed(downloadText("The update server redirected to an address that is not safe."));
    case QNetworkReply::RemoteHostClosedError:
        return UpdateError::failed(downloadText("The update server closed the connection before it had answered."));
    default:
        return UpdateError::failed(downloadText("The update could not be downloaded."));
    }
}

} // namespace pellorin
