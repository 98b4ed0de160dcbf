#pragma once

#include "updates/engine/UpdateError.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

class QNetworkAccessManager;
class QSslConfiguration;

namespace pellorin {

// The request for one https resource of the update server: the given trusted certificates,
// no redirect to a less safe address, a timeout after `timeoutMs` without progress and, slow
// or not, an end after `deadlineMs`; both end it as the transfer time-out does.
QNetworkReply* startUpdateRequest(
    QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls, int timeoutMs, qint64 deadlineMs);

// Reads `reply`'s body as it arrives, at most `maxBytes`: a longer one is cut off. Calls
// `done` once, with the body or the error, when the reply has finished (and schedules its
// deletion), unless `context` is gone.
void readUpdateReply(QNetworkReply* reply, qint64 maxBytes, QObject* context,
    std::function<void(const std::variant<QByteArray, UpdateError>&)> done);

// The error of a finished reply in the engine's terms (none when it succeeded): unreachable
// for a server that could not be reached or did not answer in time, failed with a plain
// sentence for HTTP and TLS errors and broken transfers.
std::optional<UpdateError> updateReplyError(const QNetworkReply& reply);

} // namespace pellorin
