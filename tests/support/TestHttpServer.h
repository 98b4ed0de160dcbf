#pragma once

// A local HTTP or HTTPS server for tests, on 127.0.0.1 at a free port. It answers each path
// with the response a test gave it (a status, headers and a body, after a delay, cut short or
// not at all), 404 for any other path, and keeps every request it got.
//
//     TestHttpServer server(TestHttpServer::Scheme::Https);
//     ASSERT_TRUE(server.start()) << server.errorString();
//     server.serve("/feed.json", {.status = 200, .body = R"({"ok":true})"});
//     server.serve("/slow", {.body = "late", .delayMs = 5000});
//     server.serve("/cut", {.body = QByteArray(1000, 'x'), .truncateAfter = 10});
//     server.serve("/gone", {.drop = true});
//     server.serve("/trickle", {.body = "never quite silent", .trickleMs = 20});
//     server.serve("/endless", {.endless = true});
//     QNetworkRequest request(server.url("/feed.json"));
//     request.setSslConfiguration(server.clientConfiguration()); // trusts the server's certificate
//
// The server runs on the thread that made it: the test waits with QTRY_*, QSignalSpy::wait or
// an event loop, never with a blocking call. Every answer closes its connection, but one
// served with `keepAlive` to a client that does not ask for the close.
// HTTPS uses a certificate for 127.0.0.1 and localhost made with openssl when first needed.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace pellorin::test {

class TestHttpServer : public QTcpServer {
    Q_OBJECT
public:
    enum class Scheme { Http, Https };

    struct Response {
        int status = 200;
        QByteArray body{};
        // Headers besides Content-Length and Connection, which the server sets.
        QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
        int delayMs = 0;           // waits this long before answering
        qint64 truncateAfter = -1; // sends only this many bytes of the body and closes
        bool drop = false;         // closes the connection without an answer
        int trickleMs = 0;         // sends the body one byte at a time, this many ms apart
        // Over HTTP, sends the head at once and the body this many ms later from a thread of its
        // own, whatever the test's thread is doing meanwhile.
        int bodyLaterMs = 0;
        bool sendLength = true;    // false: no Content-Length, the body ends when the connection does
        // Sends the body in chunks (Transfer-Encoding: chunked, without a Content-Length): a
        // trickle's every byte a chunk of its own, then the last, empty chunk.
        bool chunked = false;
        // A body of 'x' that never ends, sent as fast as the client reads it: announced as a
        // terabyte long, or without sendLength chunked. Over HTTP a thread of its own writes it,
        // as a server elsewhere would, whatever the test's thread is doing.
        bool endless = false;
        // Answered as a server that keeps connections does: the connection stays open for the
        // client's next request once the answer is sent, unless the request asked for it to
        // close ("Connection: close"). Not with `endless`.
        bool keepAlive = false;
    };

    struct Request {
        QByteArray method;
        QByteArray target; // the path with its query, as sent
        QByteArray path;   // the path without the query
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body{};
    };

    explicit TestHttpServer(Scheme scheme = Scheme::Http, QObject* parent = nullptr);
    ~TestHttpServer() override;

    // Serves HTTPS with this certificate and key instead of one made with openssl (call
    // before start()), for a program under test that trusts a certificate built into it.
    void setIdentity(const QSslCertificate& certificate, const QSslKey& key)
    {
        certificate_ = certificate;
        key_ = key;
    }

    // The HTTPS server offers HTTP/2 in its handshake beside HTTP/1.1, as servers elsewhere do
    // (call before start()). It answers HTTP/1.1 only: a client that takes HTTP/2 sends its
    // preface, which is kept as a request of method "PRI" and answered 404.
    void setOffersHttp2(bool offers) { offersHttp2_ = offers; }

    // Listens on 127.0.0.1 at a free port; false, with errorString(), when it cannot (for
    // HTTPS also when no certificate could be made).
    bool start();
    QString errorString() const { return error_.isEmpty() ? QTcpServer::errorString() : error_; }
    quint16 port() const { return serverPort(); }
    // The URL of `path` (which may carry a query) on this server.
    QUrl url(const QString& path = QStringLiteral("/")) const;

    // Answers requests for `path` with `response`: an exact target with a query when `path`
    // has one, else any query.
    void serve(const QByteArray& path, const Response& response);

    QList<Request> requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

    // The connections not yet closed, by either side, and the bytes written to every
    // connection so far (heads and bodies).
    int openConnections() const { return openConnections_; }
    qint64 bytesSent() const { return bytesSent_ + *floodedBytes_; }

    // The HTTPS server's certificate (null for HTTP), and a client configuration (the default
    // one) that trusts it; QSslConfiguration::setDefaultConfiguration(clientConfiguration())
    // makes every request of the test program trust it.
    QSslCertificate certificate() const { return certificate_; }
    QSslConfiguration clientConfiguration() const;

signals:
    // A request was read completely (before its answer is sent).
    void requestReceived();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readRequest(QTcpSocket* socket);
    // Ends an answer: the connection closes, or waits for another request when `keep`.
    void answered(QTcpSocket* socket, bool keep);
    void answer(QTcpSocket* socket, const Request& request);
    void send(QTcpSocket* socket, const QByteArray& bytes);
    void sendEndlessly(QTcpSocket* socket, bool chunked);
    void flood(QTcpSocket* socket, const QByteArray& head, bool chunked);
    void sendLater(QTcpSocket* socket, const QByteArray& bytes, int delayMs);
    const Response* responseFor(const Request& request) const;

    Scheme scheme_;
    QSslCertificate certificate_;
    QSslKey key_;
    QList<QPair<QByteArray, Response>> responses_;
    QList<Request> requests_;
    QHash<QTcpSocket*, QByteArray> buffers_;
    QString error_;
    bool offersHttp2_ = false;
    int openConnections_ = 0;
    qint64 bytesSent_ = 0;
    std::shared_ptr<std::atomic<qint64>> floodedBytes_ = std::make_shared<std::atomic<qint64>>(0);
    std::shared_ptr<std::atomic<bool>> stopFloods_ = std::make_shared<std::atomic<bool>>(false);
    std::vector<std::thread> floods_;
};

} // namespace pellorin::test
