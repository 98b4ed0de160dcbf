#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace pellorin {

// What identifies one version of a file on disk: a rewrite in place changes its change time
// even when size and modification time come out the same, a replacement its inode.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Reads files that come from outside (the user's folders) without letting one of them block
// or exhaust the program: only regular files, after links, opened without blocking (a FIFO
// or a device never waits), and at most `cap` bytes.
class RegularFile {
public:
    enum class Outcome { read, missing, notRegular, tooLarge, unreadable };

    struct Reading {
        Outcome outcome = Outcome::missing;
        QByteArray bytes; // the whole file when `outcome` is `read`
        FileIdentity identity; // of the file opened (the target of a link)
    };

    // The identity of what `path` leads to, without opening it; none when there is nothing.
    static std::optional<FileIdentity> identify(const QString& path);
    // The identity of an open file.
    static std::optional<FileIdentity> identify(int descriptor);

    static Reading read(const QString& path, std::int64_t cap);

    // What `read` would find, without reading: for a file another library opens itself, the
    // check it passes first (`read` when it may be opened, and its identity).
    static Reading inspect(const QString& path, std::int64_t cap);

    // The file opened for reading after the same checks as `read`, for a reader that takes it
    // in parts (an image); none unless `outcome` is `read`.
    static std::unique_ptr<QFile> open(const QString& path, std::int64_t cap, Outcome* outcome = nullptr);

    // Words for a log line.
    static const char* describe(Outcome outcome);
};

} // namespace pellorin
