#include "support/TestHttpServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace pellorin::test {

namespace {

struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};

// A self-signed certificate for 127.0.0.1 and localhost with its P-256 key, made once per test
// program with openssl.
const Identity& identity()
{
    static const Identity made = [] {
        Identity result;
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        QTemporaryDir folder;
        if (openssl.isEmpty() || !folder.isValid()) {
            result.error = QStringLiteral("openssl is not installed");
            return result;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                                QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                                QStringLiteral("-keyout"), folder.filePath(QStringLiteral("key.pem")),
                                QStringLiteral("-out"), folder.filePath(QStringLiteral("cert.pem"))});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            result.error = QStringLiteral("openssl could not make a certificate: ") +
                           QString::fromUtf8(process.readAll());
            return result;
        }
        QFile key(folder.filePath(QStringLiteral("key.pem")));
        QFile certificate(folder.filePath(QStringLiteral("cert.pem")));
        if (key.open(QIODevice::ReadOnly) && certificate.open(QIODevice::ReadOnly)) {
            result.key = QSslKey(key.readAll(), QSsl::Ec);
            result.certificate = QSslCertificate(certificate.readAll());
        }
        if (result.key.isNull() || result.certificate.isNull())
            result.error = QStringLiteral("the certificate openssl made could not be read");
        return result;
    }();
    return made;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

TestHttpServer::TestHttpServer(Scheme scheme, QObject* parent)
    : QTcpServer(parent)
    , scheme_(scheme)
{
}

bool TestHttpServer::start()
{
    error_.clear();
    if (scheme_ == Scheme::Https && (certificate_.isNull() || key_.isNull())) {
        if (!QSslSocket::supportsSsl()) {
            error_ = QStringLiteral("Qt has no TLS backend here");
            return false;
        }
        const Identity& made = identity();
        if (!made.error.isEmpty()) {
            error_ = made.error;
            return false;
        }
        certificate_ = made.certificate;
        key_ = made.key;
    }
    return listen(QHostAddress::LocalHost, 0);
}

QUrl TestHttpServer::url(const QString& path) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(scheme_ == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort())
                    .arg(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
}

void TestHttpServer::serve(const QByteArray& path, const Response& response)
{
    for (auto& [served, existing] : responses_) {
        if (served == path) {
            existing = response;
            return;
        }
    }
    responses_.append({path, response});
}

QSslConfiguration TestHttpServer::clientConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!certificate_.isNull())
        configuration.addCaCertificate(certificate_);
    return configuration;
}

void TestHttpServer::incomingConnection(qintptr descriptor)
{
    QTcpSocket* socket = nullptr;
    if (scheme_ == Scheme::Https) {
        auto* secure = new QSslSocket(this);
        if (secure->setSocketDescriptor(descriptor)) {
            secure->setLocalCertificate(certificate_);
            secure->setPrivateKey(key_);
            secure->startServerEncryption();
        }
        socket = secure;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        buffers_.remove(socket);
        socket->deleteLater();
    });
}

void TestHttpServer::readRequest(QTcpSocket* socket)
{
    QByteArray& buffer = buffers_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.path = request.target.left(request.target.indexOf('?') < 0 ? request.target.size()
                                                                       : request.target.indexOf('?'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    requests_.append(request);
    emit requestReceived();
    answer(socket, request);
}

const TestHttpServer::Response* TestHttpServer::responseFor(const Request& request) const
{
    for (const auto& [served, response] : responses_) {
        if (served == request.target)
            return &response;
    }
    for (const auto& [served, response] : responses_) {
        if (!served.contains('?') && served == request.path)
            return &response;
    }
    return nullptr;
}

void TestHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    static const Response notFound{.status = 404, .body = {}, .headers = {}};
    const Response response = responseFor(request) ? *responseFor(request) : notFound;
    const auto send = [this, socket, response] {
        if (response.drop) {
            buffers_.remove(socket);
            socket->abort();
            socket->deleteLater();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                          "\r\nConnection: close\r\n";
        if (response.sendLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        socket->write(head + "\r\n");
        if (response.trickleMs > 0) {
            auto* trickle = new QTimer(socket);
            connect(socket, &QTcpSocket::disconnected, trickle, &QTimer::stop);
            connect(trickle, &QTimer::timeout, socket, [socket, trickle, body = response.body, sent = qsizetype{0}]() mutable {
                if (sent < body.size())
                    socket->write(body.mid(sent++, 1));
                if (sent >= body.size()) {
                    trickle->stop();
                    socket->disconnectFromHost();
                }
            });
            trickle->start(response.trickleMs);
            return;
        }
        if (response.truncateAfter >= 0)
            socket->write(response.body.left(response.truncateAfter));
        else
            socket->write(response.body);
        socket->disconnectFromHost();
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, send);
    else
        send();
}

} // namespace pellorin::test
