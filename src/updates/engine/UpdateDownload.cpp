#include "updates/engine/UpdateDownload.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace pellorin {

namespace {

QString downloadText(const char* text)
{
    return QCoreApplication::translate("UpdateDownload", text);
}

} // namespace

QNetworkReply* startUpdateRequest(
    QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(timeoutMs);
    return network.get(request);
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
