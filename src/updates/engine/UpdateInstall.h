#pragma once

#include "updates/engine/UpdateError.h"
#include "updates/engine/UpdateFeed.h"
#include "updates/engine/UpdateReleaseFolder.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pellorin {

// Puts a downloaded update in place in `folder`: the archive at `archivePath` must be exactly
// `item.size` bytes and carry `item.signature` by `publicKey`; then it is unpacked into a
// fresh folder in `versions`, which becomes `versions/<build>`, and a new `current` link naming
// it replaces the old one in one rename. `item.build` must be newer than `runningBuild`, and
// the archive must hold `bin/pellorin`. Every build already there stays. Returns none when the
// update is in place, else why not; after a failure nothing new is left behind and `current`
// is unchanged. Blocks: run it on a worker.
std::optional<UpdateError> installUpdate(const UpdateReleaseFolder& folder, const QString& archivePath,
    const UpdateItem& item, const QByteArray& publicKey, const QString& runningBuild);

} // namespace pellorin
