/*
 * Accepts HTTP or HTTPS connections on the loopback address, reads one request at a time from each
 * and writes back the response registered for it, with whatever delay, cut or flood that response
 * asks for. Bytes collect per socket until a request is whole; it is then recorded, announced and
 * answered, and reading resumes only if the connection is kept. Most work runs on the server's own
 * thread through socket signals and timers. Endless and late bodies over plain HTTP are written by
 * extra threads, which share just a stop flag and a byte counter with the server and are joined
 * when it is destroyed.
 */
#include "support/TestHttpServer.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pellorin::test {

namespace {

// An empty `error` means that both the certificate and the key were read; otherwise start()
// reports the text.
struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QString error;
};

// A self-signed certificate for 127.0.0.1 and localhost with its P-256 key, made once per test
// program with openssl.
const Identity& identity()
{
    // The static runs the lambda on the first call only, so a failure is kept as well and later
    // servers get the same error without running openssl again.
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
        // waitForFinished() is also false when the process could not start or ran past 30 seconds.
        // The merged channels put openssl's own error text into the message.
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            result.error = QStringLiteral("openssl could not make a certificate: ") +
                           QString::fromUtf8(process.readAll());
            return result;
        }
        QFile key(folder.filePath(QStringLiteral("key.pem")));
        QFile certificate(folder.filePath(QStringLiteral("cert.pem")));
        if (key.open(QIODevice::ReadOnly) && certificate.open(QIODevice::ReadOnly)) {
            // Both files are read into memory here because the temporary folder is deleted when
            // the lambda returns.
            result.key = QSslKey(key.readAll(), QSsl::Ec);
            result.certificate = QSslCertificate(certificate.readAll());
        }
        if (result.key.isNull() || result.certificate.isNull())
            result.error = QStringLiteral("the certificate openssl made could not be read");
        return result;
    }();
    return made;
}

// A status not listed still gets a well-formed line: 418 is sent as "HTTP/1.1 418 Status".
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

TestHttpServer::~TestHttpServer()
{
    *stopFloods_ = true;
    // The flag is set before the joins, or a flood whose client keeps reading would never end.
    // Each thread must be joined, since destroying a joinable std::thread terminates the program.
    for (std::thread& thread : floods_)
        thread.join();
}

bool TestHttpServer::start()
{
    // An old message would hide the one from QTcpServer, which errorString() falls back to when
    // this is empty.
    error_.clear();
    // An identity given by setIdentity() is used only if both halves are set; then openssl is not
    // needed.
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
    // Port 0 lets the system choose a free port, so url() and port() are meaningful only after
    // this succeeds.
    return listen(QHostAddress::LocalHost, 0);
}

QUrl TestHttpServer::url(const QString& path) const
{
    // The path is filled in last so that an escape in it, such as the "%20" of "/a%20b", is not
    // taken for a place marker of a later arg().
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(scheme_ == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(serverPort())
                    .arg(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
}

// Keeps one entry per exact path: serving a path again replaces its response for later requests,
// while an answer already under way keeps its own copy.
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
    // Null for plain HTTP, and for HTTPS before start() unless setIdentity() was called; the
    // result is then just the default configuration.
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
            // Certificate, key and protocol list must all be in place before
            // startServerEncryption() begins the handshake.
            secure->setLocalCertificate(certificate_);
            secure->setPrivateKey(key_);
            if (offersHttp2_) {
                QSslConfiguration configuration = secure->sslConfiguration();
                configuration.setAllowedNextProtocols({QByteArrayLiteral("h2"), QSslConfiguration::NextProtocolHttp1_1});
                secure->setSslConfiguration(configuration);
            }
            secure->startServerEncryption();
        }
        socket = secure;
    } else {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
    ++openConnections_;
    connect(socket, &QObject::destroyed, this, [this] { --openConnections_; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // Buffers are keyed by the socket's address, which a later socket may get again, so the
    // leftover bytes go with the connection. The deletion is deferred because this runs inside the
    // socket's own signal.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        buffers_.remove(socket);
        socket->deleteLater();
    });
}

// May run several times for one request: until the header end and the whole body have arrived it
// returns and leaves the bytes in the buffer for the next readyRead.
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
    // Without a Content-Length the body counts as empty. With a length of 5, the request is
    // complete at headerEnd + 4 + 5 bytes, the 4 being the blank line's "\r\n\r\n".
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length); // what follows is the next request's
    // Stops reading until answered() connects this again, so that a second request cannot be
    // answered in the middle of the first.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    // Recorded before the signal, so a slot of requestReceived() already finds the request in
    // requests().
    requests_.append(request);
    emit requestReceived();
    answer(socket, request);
}

// Looks for the exact target first, then for the bare path, so "/search?q=exact" wins over
// "/search" whichever was served first. The pointer is into responses_ and holds only until that
// list changes.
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
    // Copied because the answer may be sent after a delay, by which time serve() may have changed
    // the list.
    const Response response = responseFor(request) ? *responseFor(request) : notFound;
    const bool keep = response.keepAlive && !response.endless
                      && !request.headers.value("connection").toLower().contains("close");
    const auto respond = [this, socket, response, keep] {
        if (response.drop) {
            buffers_.remove(socket);
            socket->abort();
            socket->deleteLater();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                          "\r\nConnection: " + (keep ? "keep-alive" : "close") + "\r\n";
        // An endless body without a length has to be chunked; an endless one with a length
        // announces 2^40 bytes.
        const bool chunked = response.chunked || (response.endless && !response.sendLength);
        if (chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (response.sendLength)
            head += "Content-Length: " + QByteArray::number(response.endless ? qint64{1} << 40 : response.body.size()) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "\r\n";
        // The thread gets the head as well, so that head and body leave in order through one
        // writer. HTTPS cannot go this way, as its bytes must pass through QSslSocket to be
        // encrypted.
        if (response.endless && scheme_ == Scheme::Http) {
            flood(socket, head, chunked);
            return;
        }
        send(socket, head);
        // sendLater() must duplicate the descriptor before answered() closes the socket's own.
        if (response.bodyLaterMs > 0 && scheme_ == Scheme::Http) {
            sendLater(socket, response.body, response.bodyLaterMs);
            answered(socket, false); // the thread's copy of the connection keeps it open
            return;
        }
        if (response.endless) {
            sendEndlessly(socket, chunked);
            return;
        }
        // Each tick sends one byte, and the tick that sends the last one also ends the answer; an
        // empty body ends at the first tick. The timer belongs to the socket and goes with it.
        if (response.trickleMs > 0) {
            auto* trickle = new QTimer(socket);
            connect(socket, &QTcpSocket::disconnected, trickle, &QTimer::stop);
            connect(trickle, &QTimer::timeout, socket, [this, socket, trickle, keep, chunked, body = response.body,
                                                        sent = qsizetype{0}]() mutable {
                if (sent < body.size())
                    send(socket, chunked ? "1\r\n" + body.mid(sent++, 1) + "\r\n" : body.mid(sent++, 1));
                if (sent >= body.size()) {
                    if (chunked)
                        send(socket, "0\r\n\r\n");
                    trickle->stop();
                    answered(socket, keep);
                }
            });
            trickle->start(response.trickleMs);
            return;
        }
        const QByteArray body = response.truncateAfter >= 0 ? response.body.left(response.truncateAfter) : response.body;
        // An empty body writes no chunk here, because a chunk of size 0 marks the end of the body.
        // Sizes are in hex: 255 bytes are announced as "ff".
        send(socket, chunked && !body.isEmpty() ? QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n" : body);
        if (chunked && response.truncateAfter < 0)
            send(socket, "0\r\n\r\n");
        // A cut answer closes the connection even if it was to be kept, so the client sees that
        // the promised rest is not coming.
        answered(socket, keep && response.truncateAfter < 0);
    };
    // With the socket as context, the delayed answer is dropped if the connection goes away first.
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, respond);
    else
        respond();
}

void TestHttpServer::answered(QTcpSocket* socket, bool keep)
{
    if (!keep) {
        socket->disconnectFromHost();
        return;
    }
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    // A request sent right behind the answer may be waiting already.
    if (socket->bytesAvailable() > 0 || !buffers_.value(socket).isEmpty())
        QMetaObject::invokeMethod(this, [this, socket = QPointer<QTcpSocket>(socket)] {
            // The call is queued, so the socket may have been deleted by now; the QPointer is then
            // null.
            if (socket)
                readRequest(socket);
        }, Qt::QueuedConnection);
}

void TestHttpServer::send(QTcpSocket* socket, const QByteArray& bytes)
{
    const qint64 written = socket->write(bytes);
    bytesSent_ += std::max<qint64>(written, 0);
}

// Keeps a few pieces waiting in the socket, and writes more as they go out, until the
// connection closes.
void TestHttpServer::sendEndlessly(QTcpSocket* socket, bool chunked)
{
    constexpr int size = 32 * 1024;
    const QByteArray piece = chunked ? QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n"
                                     : QByteArray(size, 'x');
    const auto topUp = [this, socket, chunk = piece] {
        const auto* secure = qobject_cast<const QSslSocket*>(socket);
        const auto waiting = [socket, secure] {
            return socket->bytesToWrite() + (secure ? secure->encryptedBytesToWrite() : 0);
        };
        // Tops up to about four pieces, some 128 KiB, to bound memory. The state check ends the
        // loop on a closed connection, where writes no longer raise the waiting count.
        while (socket->state() == QAbstractSocket::ConnectedState && waiting() < 4 * chunk.size())
            send(socket, chunk);
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    if (auto* secure = qobject_cast<QSslSocket*>(socket))
        connect(secure, &QSslSocket::encryptedBytesWritten, socket, topUp);
    topUp();
}

// Writes `head` and an endless body straight to the connection from a thread of its own, as
// fast as the client takes it, until the client closes the connection (which the socket, left
// to read on this thread, then reports) or the server ends.
void TestHttpServer::flood(QTcpSocket* socket, const QByteArray& head, bool chunked)
{
    constexpr int size = 64 * 1024;
    const QByteArray piece = chunked ? QByteArray::number(size, 16) + "\r\n" + QByteArray(size, 'x') + "\r\n"
                                     : QByteArray(size, 'x');
    // The thread owns this duplicate and closes it itself, so the socket can close its own
    // descriptor at any time.
    const int descriptor = ::dup(static_cast<int>(socket->socketDescriptor()));
    if (descriptor < 0)
        return;
    floods_.emplace_back([descriptor, head, piece, sent = floodedBytes_, stop = stopFloods_] {
        QByteArray pending = head;
        while (!*stop) {
            if (pending.isEmpty())
                pending = piece;
            pollfd writable{.fd = descriptor, .events = POLLOUT, .revents = 0};
            // The 50 ms limit makes the thread look at the stop flag regularly even when the
            // client has stopped reading.
            if (::poll(&writable, 1, 50) <= 0)
                continue;
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the test program.
            const ssize_t written = ::send(descriptor, pending.constData(), static_cast<size_t>(pending.size()), MSG_NOSIGNAL);
            if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (written < 0)
                break;
            *sent += written;
            // A write may take only part: 20000 of 65536 bytes leaves 45536 pending, which go out
            // before a new piece, so chunks stay whole.
            pending.remove(0, written);
        }
        ::close(descriptor);
    });
}

void TestHttpServer::sendLater(QTcpSocket* socket, const QByteArray& bytes, int delayMs)
{
    const int descriptor = ::dup(static_cast<int>(socket->socketDescriptor()));
    if (descriptor < 0)
        return;
    floods_.emplace_back([descriptor, bytes, delayMs, sent = floodedBytes_, stop = stopFloods_] {
        // The sleep is not interrupted by the stop flag, so the server's destructor may wait out
        // the rest of the delay.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (!*stop) {
            const ssize_t written =
                ::send(descriptor, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
            *sent += std::max<ssize_t>(written, 0);
        }
        ::close(descriptor);
    });
}

} // namespace pellorin::test
