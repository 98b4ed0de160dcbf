#include "updates/engine/UpdateArchive.h"

#include <QCoreApplication>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace pellorin {

namespace {

QString archiveText(const char* text)
{
    return QCoreApplication::translate("UpdateArchive", text);
}

struct ReaderClose {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
struct WriterClose {
    void operator()(archive* writer) const { archive_write_free(writer); }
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

QString entryName(archive_entry* entry)
{
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name)
        name = archive_entry_pathname(entry);
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

std::optional<QString> unpackUpdateArchive(const QString& archivePath, const QString& destination)
{
    const QString unreadable = archiveText("The update archive could not be unpacked.");
    const QString unsafe = archiveText("The update archive holds an entry outside its own folder.");

    std::unique_ptr<archive, ReaderClose> reader(archive_read_new());
    std::unique_ptr<archive, WriterClose> writer(archive_write_disk_new());
    if (!reader || !writer)
        return unreadable;
    archive_read_support_format_tar(reader.get());
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_filter_zstd(reader.get());
    archive_read_support_filter_bzip2(reader.get());
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME
            | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
    if (archive_read_open_filename(reader.get(), archivePath.toLocal8Bit().constData(), 64 * 1024) != ARCHIVE_OK)
        return unreadable;

    const QString base = destination.endsWith(QLatin1Char('/')) ? destination : destination + QLatin1Char('/');
    archive_entry* entry = nullptr;
    for (;;) {
        const int next = archive_read_next_header(reader.get(), &entry);
        if (next == ARCHIVE_EOF)
            break;
        if (next != ARCHIVE_OK)
            return unreadable;

        const std::optional<QString> path = insidePath(entryName(entry));
        if (!path)
            return unsafe;
        if (path->isEmpty()) // the folder itself
            continue;
        const auto type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(*path, QString::fromUtf8(target)))
                return unsafe;
        } else if (const char* hardlink = archive_entry_hardlink(entry)) {
            const std::optional<QString> linked = insidePath(QString::fromUtf8(hardlink));
            if (!linked || linked->isEmpty())
                return unsafe;
            archive_entry_set_hardlink_utf8(entry, (base + *linked).toUtf8().constData());
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return unsafe;
        }
        archive_entry_set_pathname_utf8(entry, (base + *path).toUtf8().constData());
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);

        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK)
            return unreadable;
        if (archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int read = archive_read_data_block(reader.get(), &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read != ARCHIVE_OK
                    || archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK)
                    return unreadable;
            }
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK)
            return unreadable;
    }
    if (archive_write_close(writer.get()) != ARCHIVE_OK)
        return unreadable;
    return std::nullopt;
}

} // namespace pellorin
