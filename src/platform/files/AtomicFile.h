#pragma once

#include "platform/files/RegularFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pellorin {

// Replaces the file at `path` with `bytes` so that a reader (or a crash at any moment)
// sees either the old content or the new, never a mixture: the bytes go to a temporary
// file beside it (mode 0600), are flushed to the disk, the temporary file is renamed over
// `path`, and the folder's entry is flushed too. `path` names the file itself: a symbolic
// link there is replaced, not followed. Returns false and fills `error` when any step
// fails; `path` is then unchanged. `written`, when given, receives the identity of the file
// now at `path`.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                         FileIdentity* written = nullptr);

// The file that replacing `path` through its links would write: `path` itself, or where its
// chain of symbolic links leads. None unless that is a regular file (at the end of a link, one
// the user may write), or no file at all in an existing folder that takes new files (at the
// end of a link, one the user owns); none too for a chain that loops or runs too long. So nothing is ever
// written through a link to a device, a FIFO or a folder, nor into another user's folder.
std::optional<QString> replaceableTarget(const QString& path);

} // namespace pellorin
