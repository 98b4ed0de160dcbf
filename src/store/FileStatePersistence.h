#pragma once

#include "platform/files/RegularFile.h"
#include "store/StatePersistence.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

namespace pellorin {

// Keeps the state in "state.json", the previous good save in "state.backup.json" beside
// it, and sets a file that cannot be decoded aside as "state.corrupt.json" before falling
// back to the backup. Every file is replaced atomically and created readable by the user
// alone. When "state.json" is a symbolic link, saves replace the file it leads to (in that
// file's folder) and the link stays; the backup and corrupt copies stay beside the link.
//
// Only regular files are read, opened without blocking and up to a cap. A FIFO, a device, a
// folder, a file over the cap or one that cannot be opened in place of the state file (or a
// link to one) is neither read nor written through, nor is the backup read: the first save
// moves that entry itself aside, by renaming it in its folder to
// "state.unreadable-<time>.json", and writes a new state file. A link that leads nowhere a
// save could write is the user's own setting and is never saved over. A state file that
// another program put in place since this one last read or wrote it is kept beside the others
// as "state.outside-<time>.json" (the newest few) before a save replaces it.
class FileStatePersistence final : public StatePersistence {
public:
    using Clock = std::function<Date()>;

    // Bytes read at most from the state file or its backup: far above what years of heavy
    // use write (a few megabytes), so only something that is no state file is refused.
    static constexpr std::int64_t kDefaultReadCap = std::int64_t(1) << 30;
    // Versions put in place by other programs that are kept, the newest first.
    static constexpr int kKeptOutsideCopies = 3;

    // `clock` gives the moment that decoding uses for its derived values and trimming.
    explicit FileStatePersistence(QString path, Clock clock = &Date::now, std::int64_t readCap = kDefaultReadCap);

    // "$XDG_DATA_HOME/Pellorin/state.json" (by default "~/.local/share/Pellorin/state.json").
    static QString defaultURL();

    std::optional<AppState> load() override;
    void save(const AppState& state) override;
    std::optional<QString> url() const override { return path_; }

    QString backupPath() const;
    QString corruptPath() const;
    // The kept versions that other programs put in place, oldest first.
    QStringList outsidePaths() const;

    // The bytes of the last state known to decode, if any.
    std::optional<QByteArray> lastGood() const;

    // Encodes a state as the file holds it.
    static QByteArray encode(const AppState& state);

private:
    std::optional<AppState> loadFile();
    std::optional<AppState> decode(const QByteArray& bytes, AppState::DecodeReport* report = nullptr) const;
    void keepCorruptCopy(const QByteArray& bytes) const;
    // Keeps the file at `target` aside when it is not the one this persistence last read or
    // wrote. Throws PersistenceError when it would be lost and cannot be kept.
    void keepOutsideVersion(const QString& target);
    void pruneOutsideCopies() const;
    // Renames the entry refused at load aside, when it is still the one at the state file's
    // path. Throws PersistenceError when it is there and cannot be moved.
    void moveRefusedEntryAside();
    // A name in the state file's folder, `prefix` + the time + ".json", that nothing has yet.
    QString freeTimedName(const QString& prefix) const;

    QString path_;
    Clock clock_;
    std::int64_t readCap_;
    mutable std::mutex lock_;
    std::optional<QByteArray> lastGood_;
    // The state file as this persistence last read or wrote it (the file its links lead to).
    std::optional<FileIdentity> onDisk_;
    // The entry at the state file's path (device and inode, the link itself for a link) that
    // load refused to read as a state file; the first save moves it aside.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> refusedEntry_;
    // Set when the state file is a link to somewhere a save cannot write, when it could not be
    // read for another reason, or when the refused entry could not be moved aside: it is never
    // saved over in this run, so whatever it holds (and the link) survives until the user can
    // look at it.
    bool unreadable_ = false;
};

} // namespace pellorin
