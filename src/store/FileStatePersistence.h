#pragma once

#include "store/StatePersistence.h"

#include <QByteArray>

#include <functional>
#include <mutex>
#include <optional>

namespace pellorin {

// Keeps the state in "state.json", the previous good save in "state.backup.json" beside
// it, and sets a file that cannot be decoded aside as "state.corrupt.json" before falling
// back to the backup. Every file is replaced atomically and created readable by the user
// alone. When "state.json" is a symbolic link, saves replace the file it leads to (in that
// file's folder) and the link stays; the backup and corrupt copies stay beside the link.
class FileStatePersistence final : public StatePersistence {
public:
    using Clock = std::function<Date()>;

    // `clock` gives the moment that decoding uses for its derived values and trimming.
    explicit FileStatePersistence(QString path, Clock clock = &Date::now);

    // "$XDG_DATA_HOME/Pellorin/state.json" (by default "~/.local/share/Pellorin/state.json").
    static QString defaultURL();

    std::optional<AppState> load() override;
    void save(const AppState& state) override;
    std::optional<QString> url() const override { return path_; }

    QString backupPath() const;
    QString corruptPath() const;

    // The bytes of the last state known to decode, if any.
    std::optional<QByteArray> lastGood() const;

    // Encodes a state as the file holds it.
    static QByteArray encode(const AppState& state);

private:
    // The file a save replaces: the state file, or where its links lead; none for a chain
    // of links that loops or runs too long.
    std::optional<QString> writeTarget() const;
    std::optional<AppState> decode(const QByteArray& bytes, AppState::DecodeReport* report = nullptr) const;
    void keepCorruptCopy() const;

    QString path_;
    Clock clock_;
    mutable std::mutex lock_;
    std::optional<QByteArray> lastGood_;
    // Set when the state file exists but could not be read, or is a link to somewhere a
    // save cannot write: it is never saved over in this run, so whatever it holds (and the
    // link) survives until the user can look at it.
    bool unreadable_ = false;
};

} // namespace pellorin
