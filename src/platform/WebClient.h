#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// GET requests over HTTP and HTTPS. The network stack (Qt's, with TLS, proxies and their
// libraries) lives in a module of its own that is loaded at the first request, so that a dock
// that never sends one never maps it.
namespace pellorin {

// One GET, over HTTP/1.1 on a connection of its own, which closes when the request ends, however
// it ends. It ends after `transferTimeoutMs` without progress and, slow or not, after
// `deadlineMs` in all (when above 0); both end it as `WebError::timedOut`. It follows redirects,
// none from https to an address that is not (`WebError::insecureRedirect`).
struct WebGet {
    QUrl url;
    QByteArray userAgent{};          // none sent when empty
    int transferTimeoutMs = 30000;
    qint64 deadlineMs = 0;
    bool alwaysNetwork = false;       // never answered from a cache
    QByteArray extraAuthorities{};    // PEM certificates trusted beside the system's
};

enum class WebError {
    none,
    hostNotFound,
    connectionRefused,
    remoteClosed,
    timedOut,
    temporaryFailure,
    unknownNetwork,
    proxy,
    tlsHandshake,
    insecureRedirect,
    tooManyRedirects,
    undecodable, // a body in an encoding that could not be undone (a broken or unknown Content-Encoding)
    other,
    unavailable, // the network module could not be loaded
};

struct WebEnd {
    WebError error = WebError::none;
    QString description{}; // the network stack's own words for the error, which may quote the address
    QUrl url{};            // where the request ended, after redirects
    int status = 0;        // the HTTP status; 0 when none came
};

// What a request tells as it goes, on the thread that started it. `headers` may come more than
// once (after each redirect), with the HTTP status (0 before any) and the announced length (-1
// when none); `data` brings the body as it arrives; `finished` comes once, last. Any of them may
// destroy the request, which then calls nothing more.
struct WebHandlers {
    std::function<void(int status, qint64 length)> headers;
    std::function<void(const QByteArray& bytes)> data;
    std::function<void(const WebEnd& end)> finished;
};

// A running request: destroying it ends it at once, without another call.
class WebRequest {
public:
    virtual ~WebRequest() = default;
};

class WebClient {
public:
    virtual ~WebClient() = default;
    virtual std::unique_ptr<WebRequest> get(const WebGet& request, WebHandlers handlers) = 0;
};

// The process's client, on the main thread. Its module is loaded at the first call; when it
// cannot be, every request finishes with `WebError::unavailable` from the event loop.
WebClient& webClient();

// Ends the process's client, and with it every transfer still running (its request is never
// answered) and Qt's network thread; the next webClient() makes a new one. Runs as the
// application object is destroyed.
void endWebClient();

// Whether the network module has been loaded (by the first webClient()).
bool webClientLoaded();

} // namespace pellorin

// The type of the module's one entry point, `pellorin_make_web_client`: a new client, owned by
// the caller.
using PellorinMakeWebClient = pellorin::WebClient* (*)();
