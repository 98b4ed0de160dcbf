/*
 * Builds a gzip-compressed tar wholly in memory from a list of entry descriptions and returns its
 * bytes. updateTestArchive turns each UpdateTestEntry into a header, followed by data for a file
 * that has content, in the order of the list. updateTestRelease is a ready-made list passed
 * through the same function.
 */
#pragma once

// Tar archives (gzip compressed) for update tests, written with libarchive entry by entry, so
// a test can also make the entries no update may hold.

#include <QByteArray>
#include <QList>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>

namespace pellorin::test {

struct UpdateTestEntry {
    enum class Kind { file, folder, symlink, hardlink, fifo };
    QByteArray path;
    Kind kind = Kind::file;
    QByteArray content{}; // a file's bytes, or a link's target
    // Permission bits only; the entry's type comes from kind.
    int mode = 0644;
};

inline QByteArray updateTestArchive(const QList<UpdateTestEntry>& entries)
{
    // The writer fills this buffer in place and cannot grow it, so a compressed archive has to fit
    // in 1 << 20 = 1,048,576 bytes. The buffer must not be resized before the writer is closed.
    QByteArray bytes(1 << 20, '\0');
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    archive_write_set_format_pax_restricted(writer);
    if (archive_write_open_memory(writer, bytes.data(), static_cast<size_t>(bytes.size()), &used) != ARCHIVE_OK)
        std::abort();
    for (const UpdateTestEntry& e : entries) {
        archive_entry* entry = archive_entry_new();
        // Passed as a C string, so a path ends at its first zero byte; link targets do too.
        archive_entry_set_pathname(entry, e.path.constData());
        archive_entry_set_perm(entry, static_cast<mode_t>(e.mode));
        switch (e.kind) {
        case UpdateTestEntry::Kind::file:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The tar header carries the size, so it must be set before the header is written and
            // match the data that follows.
            archive_entry_set_size(entry, e.content.size());
            break;
        case UpdateTestEntry::Kind::folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case UpdateTestEntry::Kind::symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.content.constData());
            break;
        case UpdateTestEntry::Kind::hardlink:
            // A hard link is a regular file entry with a target set; it gets no size and no data.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, e.content.constData());
            break;
        case UpdateTestEntry::Kind::fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        }
        archive_write_header(writer, entry);
        if (e.kind == UpdateTestEntry::Kind::file && !e.content.isEmpty())
            archive_write_data(writer, e.content.constData(), static_cast<size_t>(e.content.size()));
        archive_entry_free(entry);
    }
    // Closing flushes what gzip still holds and the end of the archive. Only then is `used` final,
    // so the truncation has to come after it.
    archive_write_close(writer);
    archive_write_free(writer);
    bytes.truncate(static_cast<qsizetype>(used));
    return bytes;
}

// The archive of a release whose program is the shell script `script`.
inline QByteArray updateTestRelease(const QByteArray& script)
{
    return updateTestArchive({{"bin", UpdateTestEntry::Kind::folder, {}, 0755},
                              {"bin/pellorin", UpdateTestEntry::Kind::file, script, 0755},
                              {"share/notes.txt", UpdateTestEntry::Kind::file, "1.7.2"}});
}

} // namespace pellorin::test
