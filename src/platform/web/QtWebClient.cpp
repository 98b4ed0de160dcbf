// The network module: WebClient over Qt's network access manager. Built as a library of its own
// and loaded at the first request (platform/WebClient.cpp).
#include "platform/WebClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace pellorin {

namespace {

WebError errorOf(QNetworkReply::NetworkError error, int status)
{
    switch (error) {
    case QNetworkReply::NoError:
        return WebError::none;
    case QNetworkReply::HostNotFoundError:
        return WebError::hostNotFound;
    case QNetworkReply::ConnectionRefusedError:
        return WebError::connectionRefused;
    case QNetworkReply::RemoteHostClosedError:
        return WebError::remoteClosed;
    // Qt's transfer time-out ends a request by cancelling it.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return WebError::timedOut;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return WebError::temporaryFailure;
    case QNetworkReply::UnknownNetworkError:
        return WebError::unknownNetwork;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return WebError::proxy;
    case QNetworkReply::SslHandshakeFailedError:
        return WebError::tlsHandshake;
    case QNetworkReply::InsecureRedirectError:
        return WebError::insecureRedirect;
    case QNetworkReply::TooManyRedirectsError:
        return WebError::tooManyRedirects;
    // With a success, a body whose Content-Encoding is broken or unknown (Qt's text for it has
    // no detail); else a status Qt has no error of its own for.
    case QNetworkReply::UnknownContentError:
        return status >= 200 && status <= 299 ? WebError::undecodable : WebError::other;
    default:
        return WebError::other;
    }
}

constexpr qint64 kReadAheadBytes = 256 * 1024;

QString webText(const char* text)
{
    return QCoreApplication::translate("WebClient", text);
}

class QtWebRequest final : public WebRequest {
public:
    // `released` runs once the reply has been let go (its transfer ended), from the event loop.
    QtWebRequest(QNetworkAccessManager& network, const WebGet& get, WebHandlers handlers, std::function<void()> released)
        : handlers_(std::move(handlers)), released_(std::move(released))
    {
        QNetworkRequest request(get.url);
        at_ = get.url;
        request.setTransferTimeout(get.transferTimeoutMs);
        if (!get.userAgent.isEmpty())
            request.setHeader(QNetworkRequest::UserAgentHeader, get.userAgent);
        // One connection per request, closed by the server after its answer: the program's
        // requests are few and far between, and any may be given up at its deadline. A
        // connection kept for reuse would outlive the request it served, and dropping a request
        // ends only its own connection. So HTTP/1.1 only: over HTTP/2 every request to a server
        // shares one connection, and a request given up while another runs would end its stream
        // but leave the connection open.
        request.setRawHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // Each redirect is followed from here, only while the request runs: one its owner has
        // refused at its status, or that comes once the request has ended, never is.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        if (get.alwaysNetwork)
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (!get.extraAuthorities.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(QSslCertificate::fromData(get.extraAuthorities));
            request.setSslConfiguration(tls);
        }
        QNetworkReply* reply = network.get(request);
        // Qt's network thread reads no further ahead than this: a fast answer never piles up
        // in memory, and that thread stays free to hear that a reply was dropped.
        reply->setReadBufferSize(kReadAheadBytes);
        reply_ = reply;
        if (get.deadlineMs > 0) {
            deadline_.setSingleShot(true);
            QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] {
                end({.error = WebError::timedOut,
                     .description = webText("The answer did not come in time."),
                     .url = at_,
                     .status = reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0});
            });
            deadline_.start(static_cast<int>(std::min<qint64>(get.deadlineMs, std::numeric_limits<int>::max())));
        }

        connections_[0] = QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [this, reply] {
            // A copy: the handler may destroy the request, and with it the handlers.
            const auto headers = handlers_.headers;
            if (!headers)
                return;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            headers(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    length.isValid() ? length.toLongLong() : -1);
        });
        connections_[1] = QObject::connect(reply, &QNetworkReply::redirected, reply, [this, reply](const QUrl& target) {
            if (at_.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https")) {
                end({.error = WebError::insecureRedirect,
                     .description = webText("The answer redirected from a secure address to one that is not."),
                     .url = reply->url(),
                     .status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()});
                return;
            }
            at_ = target;
            emit reply->redirectAllowed();
        });
        connections_[2] = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { deliver(); });
        connections_[3] = QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            // What is still buffered comes before the end.
            if (!deliver())
                return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            WebEnd ending{.error = errorOf(reply->error(), status),
                          .description = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString(),
                          .url = reply->url(),
                          .status = status};
            if (ending.error == WebError::none && cutShort(*reply, ending.status)) {
                ending.error = WebError::remoteClosed;
                ending.description = webText("The connection closed before the whole answer came.");
            }
            end(ending);
        });
    }

    ~QtWebRequest() override
    {
        *alive_ = false;
        release();
    }

private:
    // Lets the reply go and tells the end, once.
    void end(const WebEnd& ending)
    {
        release();
        if (auto finished = std::move(handlers_.finished))
            finished(ending);
    }

    // Hands over the bytes that have arrived; false when the request was destroyed meanwhile.
    bool deliver()
    {
        if (!reply_ || !reply_->isOpen())
            return true;
        const QByteArray bytes = reply_->readAll();
        received_ += bytes.size();
        if (bytes.isEmpty() || !handlers_.data)
            return true;
        const std::shared_ptr<bool> alive = alive_;
        const auto data = handlers_.data; // the handler may destroy the request
        data(bytes);
        return *alive;
    }

    // Lets the reply go: its handlers at once, the reply itself from the event loop (never
    // inside one of its own signals). Destroying a reply whose transfer still runs ends that
    // transfer: Qt's reply asks its network thread to drop the connection. The reply is never
    // aborted: an abort is an error of its own, and Qt's network thread may have reported the
    // answer's end and error already, still on their way to this thread, which would then arrive
    // as a second error. Only the request's own connections are cut. The request counts as let
    // go once the reply is destroyed: until then Qt's network thread may still report on it, and
    // ending that thread meanwhile (the client does once no request runs) reports a second error
    // to a reply that has one already.
    void release()
    {
        deadline_.stop();
        QNetworkReply* reply = reply_.data();
        if (!reply)
            return;
        reply_ = nullptr;
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
        if (auto released = std::move(released_))
            QObject::connect(reply, &QObject::destroyed, [released = std::move(released)] { released(); });
        reply->deleteLater();
    }

    // Whether a body that ended without an error is shorter than its announced length. Qt ends
    // an answer whose connection closes early either way, depending on which of the socket's
    // signals comes first. A compressed body is announced at its compressed length, so only an
    // uncompressed one is measured.
    bool cutShort(const QNetworkReply& reply, int status) const
    {
        if (status == 204 || status == 304)
            return false;
        const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            return false;
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() && received_ < length.toLongLong();
    }

    WebHandlers handlers_;
    std::function<void()> released_;
    QPointer<QNetworkReply> reply_;
    std::array<QMetaObject::Connection, 4> connections_; // the request's own connections to the reply
    QUrl at_;                                            // where the request stands, after the redirects followed
    QTimer deadline_;
    qint64 received_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class QtWebClient final : public WebClient {
public:
    std::unique_ptr<WebRequest> get(const WebGet& request, WebHandlers handlers) override
    {
        if (!network_)
            network_ = std::make_unique<QNetworkAccessManager>();
        ++running_;
        return std::make_unique<QtWebRequest>(*network_, request, std::move(handlers), [this] { released(); });
    }

    ~QtWebClient() override
    {
        // The manager deletes the replies it still holds, each of which counts itself let go:
        // reset() empties network_ before it deletes the manager, so none of them clears its cache.
        network_.reset();
    }

private:
    // Once no request runs, no connection is kept: Qt may have opened one for a request that was
    // ended before it was sent (the connection then idles, open, until Qt's cache lets it go
    // minutes later). Clearing the cache ends Qt's network thread too, so only when idle.
    void released()
    {
        if (--running_ == 0 && network_)
            network_->clearConnectionCache();
    }

    std::unique_ptr<QNetworkAccessManager> network_;
    int running_ = 0; // requests whose reply has not been let go
};

} // namespace

} // namespace pellorin

extern "C" __attribute__((visibility("default"))) pellorin::WebClient* pellorin_make_web_client()
{
    return new pellorin::QtWebClient;
}
