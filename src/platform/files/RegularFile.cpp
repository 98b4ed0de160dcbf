/*
 * Opens, checks and reads files so that only a regular file within a size cap yields bytes or an
 * open handle. The inspect, read and open methods share openChecked, which opens first and then
 * judges the descriptor, so its checks concern the very file that is read, even if the path is
 * replaced meanwhile. A Descriptor closes the file on every way out, unless open has handed it to
 * a QFile. The identify overloads only ask for the file's status.
 */
#include "platform/files/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellorin {

namespace {

FileIdentity identityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    // Widened before multiplying, so the product is computed in 64 bits. 2 s and 5 ns give
    // 2'000'000'005.
    identity.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    identity.changedNs = std::int64_t(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
    return identity;
}

// Sole owner of a file descriptor, where a negative number means none. It can be moved but not
// copied, so that a descriptor is closed once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }
    // Gives the descriptor up without closing it; from then on the caller must see to that.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};


// Opens `path` for reading without blocking (opening a FIFO for reading would otherwise wait
// for a writer) and checks the opened file's kind and size: `reading.outcome` is `read` when
// it may be read. `status` is filled when the file was opened.
Descriptor openChecked(const QString& path, std::int64_t cap, RegularFile::Reading& reading, struct stat& status)
{
    using Outcome = RegularFile::Outcome;
    Descriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        // A link whose target is gone counts as missing too; a refused permission is unreadable.
        reading.outcome = errno == ENOENT ? Outcome::missing : Outcome::unreadable;
        return file;
    }
    if (::fstat(file.get(), &status) != 0) {
        reading.outcome = Outcome::unreadable;
        return file;
    }
    // Set before kind and size are judged, so notRegular and tooLarge come with an identity as
    // well. A file of exactly `cap` bytes still passes.
    reading.identity = identityOf(status);
    if (!S_ISREG(status.st_mode))
        reading.outcome = Outcome::notRegular;
    else if (status.st_size > cap)
        reading.outcome = Outcome::tooLarge;
    else
        reading.outcome = Outcome::read;
    return file;
}

} // namespace

std::optional<FileIdentity> RegularFile::identify(const QString& path)
{
    struct stat status {};
    // Follows links, so the identity is the target's. Any failure, not just a missing file, gives
    // none.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

std::optional<FileIdentity> RegularFile::identify(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

RegularFile::Reading RegularFile::inspect(const QString& path, std::int64_t cap)
{
    Reading reading;
    struct stat status {};
    // The descriptor closes on return, and `bytes` stays empty even when the outcome is `read`.
    const Descriptor file = openChecked(path, cap, reading, status);
    return reading;
}

RegularFile::Reading RegularFile::read(const QString& path, std::int64_t cap)
{
    Reading reading;
    struct stat status {};
    const Descriptor file = openChecked(path, cap, reading, status);
    if (reading.outcome != Outcome::read)
        return reading;
    // The file may grow while it is read: one byte past the cap says it did.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        // A full buffer means the file grew after its size was taken. With cap 100 and size 10,
        // the buffer of 11 fills, grows to 101, and if that fills too the file is too large.
        if (filled == bytes.size()) {
            if (filled > cap) {
                reading.outcome = Outcome::tooLarge;
                return reading;
            }
            // At this point the buffer holds at most `cap` bytes, so it really grows. The read
            // below therefore never asks for 0 bytes, whose result would look like the end of the
            // file.
            bytes.resize(std::min<qsizetype>(qsizetype(cap) + 1, bytes.size() * 2 + 4096));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            reading.outcome = Outcome::unreadable;
            return reading;
        }
        // The end of the file; one that shrank meanwhile simply yields fewer bytes than its status
        // said.
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > cap) {
        reading.outcome = Outcome::tooLarge;
        return reading;
    }
    // Cuts off the part of the buffer that was never filled. The identity dates from before the
    // first read, so a change made during reading can show up against a later identify.
    bytes.truncate(filled);
    reading.bytes = std::move(bytes);
    reading.outcome = Outcome::read;
    return reading;
}

std::unique_ptr<QFile> RegularFile::open(const QString& path, std::int64_t cap, Outcome* outcome)
{
    Reading reading;
    struct stat status {};
    Descriptor file = openChecked(path, cap, reading, status);
    // Reported before the early return, so the caller learns why it got no file.
    if (outcome)
        *outcome = reading.outcome;
    if (reading.outcome != Outcome::read)
        return nullptr;
    // Reads from here on may wait for the disk, as any regular file's do.
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    auto opened = std::make_unique<QFile>();
    // AutoCloseHandle makes the QFile close the descriptor, but only once this succeeds; on
    // failure `file` still owns it and closes it.
    if (!opened->open(file.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (outcome)
            *outcome = Outcome::unreadable;
        return nullptr;
    }
    // Without this both the QFile and `file` would close the same descriptor number.
    file.release();
    return opened;
}

const char* RegularFile::describe(Outcome outcome)
{
    switch (outcome) {
    case Outcome::read:
        return "read";
    case Outcome::missing:
        return "missing";
    case Outcome::notRegular:
        return "not a regular file";
    case Outcome::tooLarge:
        return "too large";
    case Outcome::unreadable:
        return "unreadable";
    }
    // Reached only by a value outside the enumerators.
    return "unreadable";
}

} // namespace pellorin
