#pragma once

#include "updates/engine/UpdateError.h"
#include "updates/engine/UpdateSignature.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

namespace pellorin {

// One release as the signed feed describes it.
struct UpdateItem {
    QString version;              // for display
    QString build;                // compared with the running build
    bool critical = false;
    std::optional<QString> notes; // release notes (HTML), outside input
    QUrl url;                     // the archive, always https
    qint64 size = 0;              // the archive's exact size in bytes
    QByteArray signature;         // the archive's signature, Base64

    bool operator==(const UpdateItem&) const = default;
};

// Reads a feed after checking `feedSignature` (the Base64 text at the feed's address + ".sig")
// over its exact bytes. Nothing is read from a feed whose signature fails. The feed is one JSON
// object: "version", "build" (text or a whole number), "url" (https), "size", "signature";
// "critical" (false when absent) and "notes" (none when absent or null).
std::variant<UpdateItem, UpdateError> parseUpdateFeed(
    const QByteArray& feed, const QByteArray& feedSignature, const UpdateSignature& key);

} // namespace pellorin
