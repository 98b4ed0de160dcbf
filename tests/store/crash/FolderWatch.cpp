/*
 * Turns the kernel's inotify queue into a queue of named, timed events. Reading drains the
 * descriptor into pending_, from which next() hands out one event at a time, sleeping in ppoll
 * only when both are empty. A failed setup leaves the descriptor at -1, so isValid() should be
 * checked before waiting.
 */
#include "store/crash/FolderWatch.h"

#include <QFile>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <cstring>

namespace pellorin::test {

FolderWatch::FolderWatch(const QString& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_MOVED_FROM) < 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FolderWatch::~FolderWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FolderWatch::readAvailable()
{
    alignas(inotify_event) std::array<char, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t size = ::read(fd_, buffer.data(), buffer.size());
        if (size <= 0)
            return;
        // One time serves the whole batch: it is when the events were read, not when they
        // happened.
        const auto at = Clock::now();
        for (ssize_t offset = 0; offset < size;) {
            inotify_event header{};
            std::memcpy(&header, buffer.data() + offset, sizeof header);
            const char* name = buffer.data() + offset + sizeof header;
            // Events about the watched folder itself carry no name and are skipped.
            if (header.len > 0)
                pending_.push_back({(header.mask & IN_MOVED_FROM) ? Event::Kind::renamedAway : Event::Kind::opened,
                                    QByteArray(name, static_cast<qsizetype>(::strnlen(name, header.len))), at});
            // Steps by the padded length, not the trimmed name's, or the next header would be read
            // from the wrong place.
            offset += static_cast<ssize_t>(sizeof header + header.len);
        }
    }
}

std::optional<FolderWatch::Event> FolderWatch::next(std::chrono::microseconds timeout)
{
    // Fixed once, so that early wake-ups don't lengthen the wait.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (pending_.empty())
            readAvailable();
        if (!pending_.empty()) {
            Event event = pending_.front();
            pending_.pop_front();
            return event;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        // Tested only after a read, so a zero timeout still returns events already queued.
        if (left.count() <= 0)
            return std::nullopt;
        const timespec wait{static_cast<time_t>(left.count() / 1'000'000'000),
                            static_cast<long>(left.count() % 1'000'000'000)};
        pollfd watched{fd_, POLLIN, 0};
        if (::ppoll(&watched, 1, &wait, nullptr) > 0)
            readAvailable();
    }
}

void FolderWatch::clear()
{
    readAvailable();
    pending_.clear();
}

} // namespace pellorin::test
