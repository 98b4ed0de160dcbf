#pragma once

#include <QString>
#include <QTime>

#include <functional>
#include <mutex>

namespace pellorin {

// A developer's trace of what the dock and its panels do: one line a call, the local
// time as "HH:mm:ss.zzz", a blank, the message unchanged and a line feed. Every file
// error is swallowed.
class DebugLogWriter {
public:
    using Clock = std::function<QTime()>;

    // Before a write the file is emptied when it is larger than this.
    static constexpr qint64 maxSize = 512 * 1024;

    DebugLogWriter(bool enabled, QString path, Clock clock = &QTime::currentTime);

    bool enabled() const { return enabled_; }
    const QString& path() const { return path_; }

    // Appends one line when enabled; does nothing at all (no clock reading, no file or
    // folder) when not. The first enabled write creates the folder (mode 0700); the file
    // is created with mode 0600.
    void write(const QString& message) const;

private:
    bool enabled_;
    QString path_;
    Clock clock_;
    mutable std::once_flag folderMade_;
};

// `$XDG_STATE_HOME/Pellorin/debug.log`, with `~/.local/state` when the variable is unset,
// empty or not an absolute path.
QString defaultDebugLogPath();

// True when the process was started with "PELLORIN_DEBUG_LOG" in its environment, with
// any value, the empty one included. Read once per process.
bool debugLogEnabled();

// Appends `message` to the process's debug log when `debugLogEnabled()`; otherwise costs
// one check of a flag. Never fails; may be called before anything else exists.
void debugLog(const QString& message);

} // namespace pellorin
