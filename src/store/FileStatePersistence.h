#pragma once

#include "platform/files/RegularFile.h"
#include "store/StatePersistence.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace pellorin {

// Keeps the state in "state.json", the previous good save in "state.backup.json" beside
// it, and sets a file that cannot be decoded aside as "state.corrupt.json" before falling
// back to the backup. Every file is replaced atomically and created readable by the user
// alone. When "state.json" is a symbolic link, saves replace the file it leads to (in that
// file's folder) and the link stays; the backup and corrupt copies stay beside the link.
//
// Only regular files are read, opened without blocking and up to a cap: a FIFO, a device, a
// folder or a file over the cap in place of the state file is left as it is and never saved
// over (nor the backup read). A state file that another program put in place since this one
// last read or wrote it is kept beside the others as "state.outside-<time>.json" (the
// newest few) before a save replaces it.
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

    QString path_;
    Clock clock_;
    std::int64_t readCap_;
    mutable std::mutex lock_;
    std::optional<QByteArray> lastGood_;
    // The state file as this persistence last read or wrote it (the file its links lead to).
    std::optional<FileIdentity> onDisk_;
    // Set when the state file exists but could not be read, or is a link to somewhere a
    // save cannot write: it is never saved over in this run, so whatever it holds (and the
    // link) survives until the user can look at it.
    bool unreadable_ = false;
};

} // namespace pellorin
