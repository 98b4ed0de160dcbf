#pragma once

#include "platform/WebClient.h"
#include "updates/engine/UpdateError.h"

#include <QByteArray>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace pellorin {

// How the engine asks for one https resource of the update server: these trusted
// certificates beside the system's, no redirect to a less safe address, a timeout after
// `timeoutMs` without progress and, slow or not, an end after `deadlineMs`; both end it as the
// transfer time-out does.
WebGet updateRequest(const QUrl& url, const QByteArray& extraAuthorities, int timeoutMs, qint64 deadlineMs);

// Gets `request`'s body, at most `maxBytes`: a longer one is cut off. Calls `done` once, with
// the body or the error, unless the returned request is destroyed first.
std::unique_ptr<WebRequest> readUpdateResource(
    const WebGet& request, qint64 maxBytes, std::function<void(const std::variant<QByteArray, UpdateError>&)> done);

// The error of a finished request in the engine's terms (none when it succeeded): unreachable
// for a server that could not be reached or did not answer in time, failed with a plain
// sentence for HTTP and TLS errors and broken transfers.
std::optional<UpdateError> updateRequestError(const WebEnd& end);

} // namespace pellorin
