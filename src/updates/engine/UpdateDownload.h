#pragma once

#include "updates/engine/UpdateError.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QSslConfiguration;

namespace pellorin {

// The request for one https resource of the update server: the given trusted certificates,
// no redirect to a less safe address, and a timeout after `timeoutMs` without progress.
QNetworkReply* startUpdateRequest(
    QNetworkAccessManager& network, const QUrl& url, const QSslConfiguration& tls, int timeoutMs);

// The error of a finished reply in the engine's terms (none when it succeeded): unreachable
// for a server that could not be reached or did not answer in time, failed with a plain
// sentence for HTTP and TLS errors and broken transfers.
std::optional<UpdateError> updateReplyError(const QNetworkReply& reply);

} // namespace pellorin
