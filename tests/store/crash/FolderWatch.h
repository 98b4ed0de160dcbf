#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <deque>
#include <optional>

namespace pellorin::test {

// Reports the files opened and renamed away in one folder, as they happen (inotify), so a
// test can act at a chosen step of another process's file writes.
class FolderWatch {
public:
    using Clock = std::chrono::steady_clock;

    struct Event {
        enum class Kind { opened, renamedAway };
        Kind kind = Kind::opened;
        QByteArray name;
        Clock::time_point at;
    };

    explicit FolderWatch(const QString& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool isValid() const { return fd_ >= 0; }

    // The next event, waiting up to `timeout` for one; none when nothing happened.
    std::optional<Event> next(std::chrono::microseconds timeout);
    // Drops every event so far.
    void clear();

private:
    void readAvailable();

    int fd_ = -1;
    std::deque<Event> pending_;
};

} // namespace pellorin::test
