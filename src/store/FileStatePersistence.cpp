#include "store/FileStatePersistence.h"

#include "platform/files/AtomicFile.h"
#include "store/PersistenceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimeZone>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace pellorin {

namespace {

const QString kOutsidePrefix = QStringLiteral("state.outside-");
const QString kUnreadablePrefix = QStringLiteral("state.unreadable-");
const QString kTimedSuffix = QStringLiteral(".json");

// The directory entry at `path` itself (a link, not what it leads to): device and inode.
std::optional<std::pair<std::uint64_t, std::uint64_t>> entryAt(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return std::pair<std::uint64_t, std::uint64_t>(status.st_dev, status.st_ino);
}

} // namespace

FileStatePersistence::FileStatePersistence(QString path, Clock clock, std::int64_t readCap)
    : path_(std::move(path))
    , clock_(std::move(clock))
    , readCap_(readCap)
{
}

QString FileStatePersistence::defaultURL()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Pellorin/state.json");
}

QString FileStatePersistence::backupPath() const
{
    return QFileInfo(path_).absolutePath() + QStringLiteral("/state.backup.json");
}

QString FileStatePersistence::corruptPath() const
{
    return QFileInfo(path_).absolutePath() + QStringLiteral("/state.corrupt.json");
}

QStringList FileStatePersistence::outsidePaths() const
{
    const QDir folder(QFileInfo(path_).absolutePath());
    QStringList paths;
    // Named by the time they were kept, so the order of names is the order of keeping.
    for (const QString& name : folder.entryList({kOutsidePrefix + QLatin1Char('*') + kTimedSuffix},
                                                QDir::Files | QDir::System | QDir::Hidden, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

std::optional<QByteArray> FileStatePersistence::lastGood() const
{
    const std::lock_guard guard(lock_);
    return lastGood_;
}

QByteArray FileStatePersistence::encode(const AppState& state)
{
    try {
        return QByteArray::fromStdString(dumpJson(state.toJson()));
    } catch (const EncodingError& error) {
        throw PersistenceError(error.what());
    } catch (const nlohmann::json::exception& error) {
        throw PersistenceError(error.what());
    }
}

std::optional<AppState> FileStatePersistence::decode(const QByteArray& bytes, AppState::DecodeReport* report) const
{
    try {
        return AppState::decode(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), clock_(),
                                report);
    } catch (const DecodingError&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void FileStatePersistence::keepCorruptCopy(const QByteArray& bytes) const
{
    // The bytes just read, not the file again: it may have changed or grown since. Through a
    // temporary file, so a failed copy leaves the older corrupt copy whole.
    writeFileAtomically(corruptPath(), bytes);
}

std::optional<AppState> FileStatePersistence::load()
{
    try {
        return loadFile();
    } catch (const PersistenceError&) {
        throw;
    } catch (const std::exception& error) {
        // Whatever failed (memory for a large but regular file, say), the file is the user's:
        // it stays as it is and is never saved over in this run.
        unreadable_ = true;
        logStateFileUnreadable();
        throw PersistenceError(error.what());
    }
}

std::optional<AppState> FileStatePersistence::loadFile()
{
    // A state file kept elsewhere through a link is written through to where the link
    // leads; a link that leads nowhere a save could write is never replaced by a file.
    const bool linkNotWritable = QFileInfo(path_).isSymLink() && !replaceableTarget(path_);
    const auto refuseLink = [&] {
        if (linkNotWritable) {
            unreadable_ = true;
            logLinkTargetNotWritable();
        }
    };

    // A FIFO, a device or a folder is never waited on or read without end, nor is a file
    // larger than any state read at all.
    const RegularFile::Reading reading = QFileInfo::exists(path_) ? RegularFile::read(path_, readCap_)
                                                                  : RegularFile::Reading{};
    if (reading.outcome == RegularFile::Outcome::missing) {
        refuseLink();
        return std::nullopt;
    }
    if (reading.outcome != RegularFile::Outcome::read) {
        // A file behind a link that cannot be opened nor written (in a folder closed to the
        // user, say) is the user's setting as much as a link to nowhere.
        if (reading.outcome == RegularFile::Outcome::unreadable && linkNotWritable) {
            refuseLink();
        } else {
            // Anything else is no state file at all: it stays as it is until the first save
            // moves it aside.
            refusedEntry_ = entryAt(path_);
            logStateFileRefused(RegularFile::describe(reading.outcome));
        }
        throw PersistenceError("the state file could not be read");
    }
    refuseLink();
    const QByteArray& bytes = reading.bytes;
    {
        const std::lock_guard guard(lock_);
        onDisk_ = reading.identity;
    }

    AppState::DecodeReport report;
    if (auto state = decode(bytes, &report)) {
        {
            const std::lock_guard guard(lock_);
            lastGood_ = bytes;
        }
        if (report.droppedExpenses) {
            // The readable part goes on; the file as loaded is kept for the rest.
            logStateFilePartlyRead();
            keepCorruptCopy(bytes);
        }
        return state;
    }

    logStateFileUndecodable();
    keepCorruptCopy(bytes);

    const RegularFile::Reading backup = RegularFile::read(backupPath(), readCap_);
    if (backup.outcome == RegularFile::Outcome::notRegular || backup.outcome == RegularFile::Outcome::tooLarge)
        logBackupRefused(RegularFile::describe(backup.outcome));
    std::optional<AppState> recovered =
        backup.outcome == RegularFile::Outcome::read ? decode(backup.bytes) : std::nullopt;
    if (!recovered) {
        logNoReadableBackup();
        return std::nullopt;
    }
    logRecoveredFromBackup();
    const std::lock_guard guard(lock_);
    lastGood_ = backup.bytes;
    return recovered;
}

void FileStatePersistence::keepOutsideVersion(const QString& target)
{
    const std::optional<FileIdentity> current = RegularFile::identify(target);
    std::optional<FileIdentity> known;
    {
        const std::lock_guard guard(lock_);
        known = onDisk_;
    }
    if (!current || current == known)
        return;

    const RegularFile::Reading outside = RegularFile::read(target, readCap_);
    if (outside.outcome == RegularFile::Outcome::missing)
        return;
    if (outside.outcome != RegularFile::Outcome::read) {
        logOutsideVersionNotKept(RegularFile::describe(outside.outcome));
        throw PersistenceError("another program's state file cannot be kept; it is not saved over");
    }
    const QDir folder(QFileInfo(path_).absolutePath());
    const QString name = freeTimedName(kOutsidePrefix);
    QString error;
    if (!writeFileAtomically(folder.filePath(name), outside.bytes, &error)) {
        logOutsideVersionNotKept("not copied");
        throw PersistenceError(error.toStdString());
    }
    logOutsideVersionKept(name);
    {
        const std::lock_guard guard(lock_);
        onDisk_ = outside.identity;
    }
    pruneOutsideCopies();
}

QString FileStatePersistence::freeTimedName(const QString& prefix) const
{
    const QDir folder(QFileInfo(path_).absolutePath());
    // Named by the time, to the nanosecond, so that names sort as the files were kept.
    std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
    for (;; ++ns) {
        const QString name = prefix
            + QDateTime::fromSecsSinceEpoch(ns / 1'000'000'000, QTimeZone::utc()).toString(QStringLiteral("yyyyMMdd'T'HHmmss"))
            + QStringLiteral(".%1Z").arg(ns % 1'000'000'000, 9, 10, QLatin1Char('0')) + kTimedSuffix;
        const QFileInfo taken(folder.filePath(name));
        if (!taken.exists() && !taken.isSymLink())
            return name;
    }
}

void FileStatePersistence::moveRefusedEntryAside()
{
    const std::optional<std::pair<std::uint64_t, std::uint64_t>> refused = std::exchange(refusedEntry_, std::nullopt);
    // Gone or replaced since: whatever is there now is saved over or kept as any other file.
    if (!refused || entryAt(path_) != refused)
        return;
    // The entry itself is renamed: a link stays a link to the same place, a FIFO or a device
    // is never opened, a folder or a large file is never copied.
    const QString name = freeTimedName(kUnreadablePrefix);
    const QString aside = QDir(QFileInfo(path_).absolutePath()).filePath(name);
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) != 0) {
        unreadable_ = true;
        logRefusedStateFileNotMoved(std::strerror(errno));
        throw PersistenceError("the state file that could not be read cannot be moved aside; it is not saved over");
    }
    logRefusedStateFileMoved(name);
}

void FileStatePersistence::pruneOutsideCopies() const
{
    QStringList kept = outsidePaths();
    while (kept.size() > kKeptOutsideCopies)
        QFile::remove(kept.takeFirst());
}

void FileStatePersistence::save(const AppState& state)
{
    if (unreadable_)
        throw PersistenceError("the state file could not be read or written at start; it is not saved over");

    const QByteArray bytes = encode(state);
    if (!decode(bytes)) {
        logRefusedSave();
        throw PersistenceError("the encoded state does not decode again");
    }

    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw PersistenceError("the state folder could not be created");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // What stood in place of the state file at load goes aside untouched; the save then makes
    // a new file (with no backup of bytes it never read).
    moveRefusedEntryAside();

    // Through a link, the target is replaced in its own folder and the link stays as it is;
    // nothing is written through a link to anything but a regular file.
    const std::optional<QString> target = replaceableTarget(path_);
    if (!target) {
        if (QFileInfo(path_).isSymLink())
            logLinkTargetNotWritable();
        else
            logStateFileNotReplaceable();
        throw PersistenceError("the state file is no file a save could replace; it is not saved over");
    }
    // Another program's version, put in place since the last read or write, is kept first.
    keepOutsideVersion(*target);

    std::optional<QByteArray> previous;
    {
        const std::lock_guard guard(lock_);
        previous = std::exchange(lastGood_, bytes);
    }
    if (previous)
        writeFileAtomically(backupPath(), *previous);

    QString error;
    FileIdentity written;
    if (!writeFileAtomically(*target, bytes, &error, &written))
        throw PersistenceError(error.toStdString());
    const std::lock_guard guard(lock_);
    onDisk_ = written;
}

} // namespace pellorin
