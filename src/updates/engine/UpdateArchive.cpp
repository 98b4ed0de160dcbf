#include "updates/engine/UpdateArchive.h"

#include "platform/LazyLibrary.h"

#include <QCoreApplication>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

namespace pellorin {

namespace {

// libarchive's functions this needs. The library (and what it loads: libxml2, nettle, the
// compressors) is loaded when an update is first unpacked, so that a dock which never installs
// one does not map it.
#define PELLORIN_ARCHIVE_FUNCTIONS(F) \
    F(archive_entry_filetype) \
    F(archive_entry_hardlink) \
    F(archive_entry_pathname) \
    F(archive_entry_pathname_utf8) \
    F(archive_entry_perm) \
    F(archive_entry_set_hardlink_utf8) \
    F(archive_entry_set_pathname_utf8) \
    F(archive_entry_set_perm) \
    F(archive_entry_size) \
    F(archive_entry_symlink) \
    F(archive_read_data_block) \
    F(archive_read_free) \
    F(archive_read_new) \
    F(archive_read_next_header) \
    F(archive_read_open_filename) \
    F(archive_read_support_filter_bzip2) \
    F(archive_read_support_filter_gzip) \
    F(archive_read_support_filter_xz) \
    F(archive_read_support_filter_zstd) \
    F(archive_read_support_format_tar) \
    F(archive_write_close) \
    F(archive_write_data_block) \
    F(archive_write_disk_new) \
    F(archive_write_disk_set_options) \
    F(archive_write_finish_entry) \
    F(archive_write_free) \
    F(archive_write_header)

struct ArchiveLibrary {
#define PELLORIN_ARCHIVE_MEMBER(name) decltype(&::name) name = nullptr;
    PELLORIN_ARCHIVE_FUNCTIONS(PELLORIN_ARCHIVE_MEMBER)
#undef PELLORIN_ARCHIVE_MEMBER
};

// Null when the library or one of its functions is missing.
const ArchiveLibrary* archiveLibrary()
{
    static ArchiveLibrary functions;
#define PELLORIN_ARCHIVE_FUNCTION(name) {#name, &functions.name},
    static LazyLibrary library({{QStringLiteral("archive"), 13}}, {PELLORIN_ARCHIVE_FUNCTIONS(PELLORIN_ARCHIVE_FUNCTION)});
#undef PELLORIN_ARCHIVE_FUNCTION
    return library.load() ? &functions : nullptr;
}

QString archiveText(const char* text)
{
    return QCoreApplication::translate("UpdateArchive", text);
}

struct ReaderClose {
    void operator()(archive* reader) const { archiveLibrary()->archive_read_free(reader); }
};
struct WriterClose {
    void operator()(archive* writer) const { archiveLibrary()->archive_write_free(writer); }
};

// The entry's path with "." steps and a leading "./" dropped, none when it is absolute, empty
// or climbs with "..".
std::optional<QString> insidePath(const QString& path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList steps;
    for (const QString& step : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String(".."))
            return std::nullopt;
        if (step != QLatin1String("."))
            steps.append(step);
    }
    if (steps.isEmpty())
        return QString();
    return steps.join(QLatin1Char('/'));
}

// Whether a symbolic link at `entryPath` to `target` stays inside the archive's folder.
bool linkStaysInside(const QString& entryPath, const QString& target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return false;
    QStringList steps = entryPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    steps.removeLast(); // the link itself
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("..")) {
            if (steps.isEmpty())
                return false;
            steps.removeLast();
        } else if (step != QLatin1String(".")) {
            steps.append(step);
        }
    }
    return true;
}

namespace fs = std::filesystem;

// Whether `path`, with every link in it that exists now followed, names `root` or a place
// beneath it. `root` is canonical. A part of `path` that does not exist yet is read by name.
bool resolvesBeneath(const fs::path& root, const fs::path& path)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error)
        return false; // a loop, or a folder that cannot be read
    return std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

// Whether the link at `link` (inside `root`) points beneath `root`, following the links its
// target passes through as they stand now.
bool linkResolvesBeneath(const fs::path& root, const fs::path& link)
{
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    if (error || target.empty() || target.is_absolute())
        return false;
    return resolvesBeneath(root, link.parent_path() / target);
}

// Whether a hard link may be made to `target` (a path without ".." steps under the canonical
// folder being unpacked): a regular file reached without passing through any link.
bool hardLinkTargetIsPlain(const fs::path& target)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(target, error)) || error)
        return false;
    const fs::path resolved = fs::canonical(target, error);
    return !error && resolved == target.lexically_normal();
}

// Once everything is unpacked: every link in `root` still resolves beneath it, whatever order
// the archive made them in.
bool everyLinkStaysBeneath(const fs::path& root)
{
    std::error_code error;
    for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
        if (entry->is_symlink(error) && !linkResolvesBeneath(root, entry->path()))
            return false;
    }
    return !error;
}

QString entryName(const ArchiveLibrary& lib, archive_entry* entry)
{
    const char* name = lib.archive_entry_pathname_utf8(entry);
    if (!name)
        name = lib.archive_entry_pathname(entry);
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

std::optional<QString> unpackUpdateArchive(const QString& archivePath, const QString& destination)
{
    const QString unreadable = archiveText("The update archive could not be unpacked.");
    const QString unsafe = archiveText("The update archive holds an entry outside its own folder.");

    const ArchiveLibrary* library = archiveLibrary();
    if (!library)
        return unreadable;
    const ArchiveLibrary& lib = *library;
    std::unique_ptr<archive, ReaderClose> reader(lib.archive_read_new());
    std::unique_ptr<archive, WriterClose> writer(lib.archive_write_disk_new());
    if (!reader || !writer)
        return unreadable;
    lib.archive_read_support_format_tar(reader.get());
    lib.archive_read_support_filter_gzip(reader.get());
    lib.archive_read_support_filter_xz(reader.get());
    lib.archive_read_support_filter_zstd(reader.get());
    lib.archive_read_support_filter_bzip2(reader.get());
    lib.archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME
            | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (lib.archive_read_open_filename(reader.get(), archivePath.toLocal8Bit().constData(), 64 * 1024) != ARCHIVE_OK)
        return unreadable;

    std::error_code rootError;
    const fs::path root = fs::canonical(destination.toStdString(), rootError);
    if (rootError)
        return unreadable;
    const QString base = QString::fromStdString(root.string()) + QLatin1Char('/');
    archive_entry* entry = nullptr;
    for (;;) {
        const int next = lib.archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        if (next != ARCHIVE_OK)
            return unreadable;

        const std::optional<QString> path = insidePath(entryName(lib, entry));
        if (!path)
            return unsafe;
        if (path->isEmpty()) // the folder itself
            continue;
        const auto type = lib.archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* target = lib.archive_entry_symlink(entry);
            if (!target || !linkStaysInside(*path, QString::fromUtf8(target))
                || !resolvesBeneath(root, (root / path->toStdString()).parent_path() / target))
                return unsafe;
        } else if (const char* hardlink = lib.archive_entry_hardlink(entry)) {
            const std::optional<QString> linked = insidePath(QString::fromUtf8(hardlink));
            if (!linked || linked->isEmpty() || !hardLinkTargetIsPlain(root / linked->toStdString()))
                return unsafe;
            lib.archive_entry_set_hardlink_utf8(entry, (base + *linked).toUtf8().constData());
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return unsafe;
        }
        lib.archive_entry_set_pathname_utf8(entry, (base + *path).toUtf8().constData());
        lib.archive_entry_set_perm(entry, lib.archive_entry_perm(entry) & 0777);

        if (lib.archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return unreadable;
        if (lib.archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int read = lib.archive_read_data_block(reader.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK
                    || lib.archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                    return unreadable;
            }
        }
        if (lib.archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return unreadable;
    }
    if (lib.archive_write_close(writer.get()) != ARCHIVE_OK)
        return unreadable;
    if (!everyLinkStaysBeneath(root))
        return unsafe;
    return std::nullopt;
}

} // namespace pellorin
