#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellorin {

namespace {

bool fail(QString* error, const QString& what)
{
    if (error)
        *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Links followed at most, as the system's own limit on a chain of links.
constexpr int kMaxLinkHops = 40;

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, FileIdentity* written)
{
    const QByteArray target = QFile::encodeName(path);
    // A fixed name beside the target: whatever a crash left there is removed first, and the
    // file is made anew, so nothing found under that name (a link, a FIFO, a device) is
    // ever written through.
    const QByteArray temporary = target + ".tmp";
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create %1").arg(QFile::decodeName(temporary)));
    bool ok = writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    if (!ok) {
        const int failure = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        errno = failure;
        return fail(error, QStringLiteral("cannot write %1").arg(path));
    }
    if (std::rename(temporary.constData(), target.constData()) != 0) {
        const int renameErrno = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        errno = renameErrno;
        return fail(error, QStringLiteral("cannot replace %1").arg(path));
    }
    // Still open: the identity is of the file just put in place, with the change time its
    // renaming gave it.
    if (written)
        *written = RegularFile::identify(fd).value_or(FileIdentity{});
    ::close(fd);
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

std::optional<QString> replaceableTarget(const QString& path)
{
    QString current = path;
    bool throughLink = false;
    for (int hop = 0;; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        const QString next = info.symLinkTarget();
        if (next.isEmpty() || hop == kMaxLinkHops)
            return std::nullopt;
        current = QDir::cleanPath(next);
        throughLink = true;
    }
    const QByteArray encoded = QFile::encodeName(current);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) == 0) {
        // A file in place is replaced, not written: only a link's target must take writes.
        if (!S_ISREG(status.st_mode) || (throughLink && ::access(encoded.constData(), W_OK) != 0))
            return std::nullopt;
        return current;
    }
    if (errno != ENOENT)
        return std::nullopt;
    const QByteArray folder = QFile::encodeName(QFileInfo(current).absolutePath());
    struct stat folderStatus {};
    if (::stat(folder.constData(), &folderStatus) != 0 || !S_ISDIR(folderStatus.st_mode)
        || ::access(folder.constData(), W_OK | X_OK) != 0)
        return std::nullopt;
    if (throughLink && folderStatus.st_uid != ::geteuid())
        return std::nullopt;
    return current;
}

} // namespace pellorin
