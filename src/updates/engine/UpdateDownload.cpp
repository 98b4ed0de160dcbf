/*
 * Reads small resources of the update server into memory and turns the way a request ended into
 * the engine's errors. The body gathers in a shared record that the returned handle keeps alive,
 * while the request's callbacks hold it only weakly. One closure gives every answer: it ends the
 * request, then passes on the body or an error. The engine also uses updateRequestError by itself,
 * for the archive it streams to disk.
 */
#include "updates/engine/UpdateDownload.h"

#include <QCoreApplication>

#include <algorithm>

namespace pellorin {

namespace {

QString downloadText(const char* text)
{
    return QCoreApplication::translate("UpdateDownload", text);
}

} // namespace

// A zero or negative `deadlineMs` becomes 1, so the request gets a positive limit whatever the
// caller worked out.
WebGet updateRequest(const QUrl& url, const QByteArray& extraAuthorities, int timeoutMs, qint64 deadlineMs)
{
    return {.url = url,
            .transferTimeoutMs = timeoutMs,
            .deadlineMs = std::max<qint64>(deadlineMs, 1),
            .alwaysNetwork = true,
            .extraAuthorities = extraAuthorities};
}

std::unique_ptr<WebRequest> readUpdateResource(
    const WebGet& request, qint64 maxBytes, std::function<void(const std::variant<QByteArray, UpdateError>&)> done)
{
    struct Read {
        QByteArray bytes;
        std::unique_ptr<WebRequest> request;
        std::function<void(const std::variant<QByteArray, UpdateError>&)> done;
    };
    // Shared by the handlers and the handle given back, which ends the read when destroyed.
    auto read = std::make_shared<Read>();
    read->done = std::move(done);
    const std::weak_ptr<Read> weak = read;
    // The local `reading` keeps the record alive until the call is over, even when `done` destroys
    // the handle, as the engine does when it assigns its next request to the same member.
    const auto answer = [weak](const std::variant<QByteArray, UpdateError>& result) {
        const std::shared_ptr<Read> reading = weak.lock();
        if (!reading)
            return;
        auto finished = std::move(reading->done);
        reading->request.reset();
        if (finished)
            finished(result);
    };
    read->request = webClient().get(request,
        {.headers = {},
         .data = [weak, maxBytes, answer](const QByteArray& bytes) {
             const std::shared_ptr<Read> reading = weak.lock();
             if (!reading)
                 return;
             // The bytes are added before the test, so a body of exactly `maxBytes` passes: with a
             // limit of 16384, 16000 bytes and then 384 are kept, and one byte more ends the read
             // with an error.
             reading->bytes += bytes;
             if (reading->bytes.size() > maxBytes)
                 answer(UpdateError::failed(downloadText("The update server's answer is too long.")));
         },
         .finished = [weak, answer](const WebEnd& end) {
             const std::shared_ptr<Read> reading = weak.lock();
             if (!reading)
                 return;
             // An error drops the bytes gathered so far, so the caller does not get part of a
             // body.
             if (const auto error = updateRequestError(end))
                 answer(*error);
             else
                 answer(std::exchange(reading->bytes, {}));
         }});
    // The handle keeps the read alive; the read keeps the request.
    struct Handle final : WebRequest {
        std::shared_ptr<Read> read;
    };
    auto handle = std::make_unique<Handle>();
    handle->read = std::move(read);
    return handle;
}

std::optional<UpdateError> updateRequestError(const WebEnd& end)
{
    // Tested before `end.error`, so a 404 is reported by its number whatever error came with it.
    if (end.status >= 300)
        return UpdateError::failed(downloadText("The update server answered with HTTP error %1.").arg(end.status));

    switch (end.error) {
    case WebError::none:
        return std::nullopt;
    case WebError::connectionRefused:
    case WebError::hostNotFound:
    case WebError::timedOut:
    case WebError::temporaryFailure:
    case WebError::unknownNetwork:
    case WebError::proxy:
    case WebError::unavailable:
        return UpdateError::unreachable(downloadText("The update server could not be reached."));
    case WebError::tlsHandshake:
        return UpdateError::failed(downloadText("The update server's certificate is not trusted."));
    case WebError::insecureRedirect:
    case WebError::tooManyRedirects:
        return UpdateError::failed(downloadText("The update server redirected to an address that is not safe."));
    case WebError::remoteClosed:
        return UpdateError::failed(downloadText("The update server closed the connection before it had answered."));
    case WebError::undecodable:
    case WebError::other:
        break;
    }
    return UpdateError::failed(downloadText("The update could not be downloaded."));
}

} // namespace pellorin
