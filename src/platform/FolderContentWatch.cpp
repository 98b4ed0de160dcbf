#include "platform/FolderContentWatch.h"

#include <QFile>
#include <QLoggingCategory>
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

FolderContentWatch::FolderContentWatch(QObject* parent) : QObject(parent)
{
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        qCWarning(folderWatchLog) << "Cannot watch calendar folders:" << qt_error_string(errno);
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderContentWatch::readEvents);
}

FolderContentWatch::~FolderContentWatch()
{
    if (fd_ >= 0) {
        delete notifier_;
        ::close(fd_);
    }
}

void FolderContentWatch::setPaths(const QStringList& paths)
{
    if (fd_ < 0)
        return;
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (paths.contains(it.value())) {
            ++it;
            continue;
        }
        inotify_rm_watch(fd_, it.key());
        it = watches_.erase(it);
    }
    for (const QString& path : paths) {
        // Added again even when known: a folder replaced by another of the same name needs a
        // new watch, and inotify hands back the same descriptor for the same one.
        const int wd = inotify_add_watch(fd_, QFile::encodeName(path).constData(), kContentEvents);
        if (wd < 0)
            continue;
        for (auto it = watches_.begin(); it != watches_.end();) {
            if (it.value() == path && it.key() != wd) {
                inotify_rm_watch(fd_, it.key());
                it = watches_.erase(it);
            } else {
                ++it;
            }
        }
        watches_.insert(wd, path);
    }
}

void FolderContentWatch::readEvents()
{
    alignas(inotify_event) std::array<char, 16 * 1024> buffer{};
    QStringList touched;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer.data(), buffer.size());
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const QString path = watches_.value(event->wd);
            if (event->mask & IN_IGNORED)
                watches_.remove(event->wd);
            if (event->mask & (kContentEvents | IN_Q_OVERFLOW))
                if (!touched.contains(path))
                    touched.append(path);
        }
    }
    for (const QString& path : std::as_const(touched))
        emit changed(path);
}

} // namespace pellorin
