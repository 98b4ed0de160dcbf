#include "platform/KeptFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pellorin {

namespace {

// Room for /proc/stat of a few dozen processors and /proc/meminfo in one read; more is made
// when a file fills it.
constexpr qsizetype kFirstRoom = 16384;

} // namespace

KeptFile::KeptFile(const QString& path, Removal removal) : path_(QFile::encodeName(path)), removal_(removal) {}

KeptFile::~KeptFile()
{
    close();
}

void KeptFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

QByteArrayView KeptFile::read()
{
    if (fd_ >= 0 && removal_ == Removal::noticed) {
        // No name left: whatever stands at the path now (or nothing) is another file.
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || info.st_nlink == 0)
            close();
    }
    if (fd_ < 0)
        fd_ = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return {};
    if (buffer_.isEmpty())
        buffer_.resize(kFirstRoom);
    qsizetype got = 0;
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer_.data() + got, static_cast<size_t>(buffer_.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Gone or broken (a device removed): opened again at the next look.
            close();
            return {};
        }
        got += n;
        // A read that leaves room reached the end: the kernel fills what it is asked for.
        if (got < buffer_.size())
            break;
        buffer_.resize(buffer_.size() * 2);
    }
    return QByteArrayView(buffer_.constData(), got);
}

} // namespace pellorin
