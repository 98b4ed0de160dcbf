#pragma once

#include <QByteArray>
#include <QString>

namespace pellorin {

// Replaces the file at `path` with `bytes` so that a reader (or a crash at any moment)
// sees either the old content or the new, never a mixture: the bytes go to a temporary
// file beside it (mode 0600), are flushed to the disk, the temporary file is renamed over
// `path`, and the folder's entry is flushed too. `path` names the file itself: a symbolic
// link there is replaced, not followed. Returns false and fills `error` when any step
// fails; `path` is then unchanged.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies `from` over `to` the same way, so a failed copy never loses the old `to`.
bool copyFileAtomically(const QString& from, const QString& to, QString* error = nullptr);

} // namespace pellorin
