#pragma once

#include <QString>

#include <optional>

namespace pellorin {

// Unpacks the tar archive at `archivePath` (gzip, xz, zstd or bzip2 compressed, or plain) into
// the folder `destination`, which must exist and be empty. Only folders, regular files and
// links stay inside it: an absolute path, a ".." step, a link pointing outside (followed through
// the links the archive makes, in any order), a hard link through a link or a device entry
// refuses the whole archive. File modes keep their permission bits less set-id bits;
// owners are not restored. Returns none when it unpacked, else a plain sentence (the
// destination may then hold a part, for the caller to remove). Any thread.
std::optional<QString> unpackUpdateArchive(const QString& archivePath, const QString& destination);

} // namespace pellorin
