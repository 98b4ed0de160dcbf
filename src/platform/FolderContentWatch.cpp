/*
 * Keeps one inotify instance and a map from its watch descriptors to paths, and turns its events
 * into changed() signals. setPaths() and the functions from adder() change the map under a mutex,
 * possibly on different threads, while readEvents() runs when the notifier finds the descriptor
 * readable. The instance is held by shared pointer, so it stays open while an adder still exists.
 */
#include "platform/FolderContentWatch.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(folderWatchLog, "calendar", QtInfoMsg)

constexpr std::uint32_t kContentEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;

} // namespace

// The inotify instance and its watches, shared with the threads that add to them.
struct FolderContentWatch::Watches {
    // Stays negative when inotify cannot start; setPaths() and the adders then return early and no
    // notifier is made.
    int fd = -1;
    QMutex mutex;
    QHash<int, QString> paths; // watch descriptor -> path

    // Non-blocking, so that readEvents() can read until nothing is left without hanging its
    // thread.
    Watches() : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    Watches(const Watches&) = delete;
    Watches& operator=(const Watches&) = delete;
    ~Watches()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // With the mutex held.
    void addLocked(const QString& path)
    {
        // Added again even when known: a folder replaced by another of the same name needs a
        // new watch, and inotify hands back the same descriptor for the same one.
        const int wd = inotify_add_watch(fd, QFile::encodeName(path).constData(), kContentEvents);
        if (wd < 0)
            return;
        // Drops an older watch under the same path: if a folder had descriptor 3 and its
        // replacement gets 4, entry 3 goes and one entry per path remains.
        for (auto it = paths.begin(); it != paths.end();) {
            if (it.value() == path && it.key() != wd) {
                inotify_rm_watch(fd, it.key());
                it = paths.erase(it);
            } else {
                ++it;
            }
        }
        paths.insert(wd, path);
    }
};

FolderContentWatch::FolderContentWatch(QObject* parent) : QObject(parent), watches_(std::make_shared<Watches>())
{
    if (watches_->fd < 0) {
        qCWarning(folderWatchLog) << "Cannot watch calendar folders:" << qt_error_string(errno);
        return;
    }
    notifier_ = new QSocketNotifier(watches_->fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderContentWatch::readEvents);
}

// The notifier goes before the descriptor it reads, which closes with the last holder of the
// watches.
FolderContentWatch::~FolderContentWatch()
{
    delete notifier_;
}

void FolderContentWatch::setPaths(const QStringList& paths)
{
    if (watches_->fd < 0)
        return;
    const QMutexLocker lock(&watches_->mutex);
    // erase() already returns the next entry, so the iterator is advanced by hand only for paths
    // that stay.
    for (auto it = watches_->paths.begin(); it != watches_->paths.end();) {
        if (paths.contains(it.value())) {
            ++it;
            continue;
        }
        inotify_rm_watch(watches_->fd, it.key());
        it = watches_->paths.erase(it);
    }
    for (const QString& path : paths)
        watches_->addLocked(path);
}

QStringList FolderContentWatch::paths() const
{
    const QMutexLocker lock(&watches_->mutex);
    return watches_->paths.values();
}

FolderContentWatch::Adder FolderContentWatch::adder() const
{
    // Captures the shared watches rather than this object, so a call after its destruction still
    // finds an open descriptor and a live mutex.
    return [watches = watches_](const QString& path) {
        if (watches->fd < 0)
            return;
        const QMutexLocker lock(&watches->mutex);
        watches->addLocked(path);
    };
}

void FolderContentWatch::readEvents()
{
    // Aligned because events are read in place through a cast pointer.
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    QStringList touched;
    {
        const QMutexLocker lock(&watches_->mutex);
        for (;;) {
            const ssize_t got = ::read(watches_->fd, buffer.data(), buffer.size());
            // An interrupted read is retried; an empty queue also returns an error, which ends the
            // loop.
            if (got <= 0) {
                if (got < 0 && errno == EINTR)
                    continue;
                break;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                // Events vary in length: a 16-byte header with a 16-byte name field moves on by
                // 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Looked up before IN_IGNORED, which says the watch is gone, removes the entry. A
                // queue overflow has descriptor -1 and so reports an empty path.
                const QString path = watches_->paths.value(event->wd);
                if (event->mask & IN_IGNORED)
                    watches_->paths.remove(event->wd);
                if (event->mask & (kContentEvents | IN_Q_OVERFLOW))
                    if (!touched.contains(path))
                        touched.append(path);
            }
        }
    }
    // Emitted after the mutex is released, since a receiver calling setPaths() would otherwise
    // deadlock, and once per path however many events it had.
    for (const QString& path : std::as_const(touched))
        emit changed(path);
}

} // namespace pellorin
