#include "store/FileStatePersistence.h"

#include "platform/files/AtomicFile.h"
#include "store/PersistenceLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace pellorin {

namespace {

QByteArray readWhole(const QString& path, bool* ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return {};
    }
    QByteArray bytes = file.readAll();
    *ok = file.error() == QFileDevice::NoError;
    return bytes;
}

// Links followed at most, as the system's own limit on a chain of links.
constexpr int kMaxLinkHops = 40;

// The file at the end of the chain of symbolic links that starts at `path` (`path` itself
// when it is no link); none when the chain loops or runs too long.
std::optional<QString> followLinks(const QString& path)
{
    QString current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            return std::nullopt;
        current = QDir::cleanPath(next);
    }
    return std::nullopt;
}

// Whether a save can replace `target` through a temporary file beside it: its folder exists
// and takes new files, and the target, if there, is a file that may be written.
bool canReplace(const QString& target)
{
    const QFileInfo file(target);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return false;
    return !file.exists() || (file.isFile() && file.isWritable());
}

} // namespace

FileStatePersistence::FileStatePersistence(QString path, Clock clock)
    : path_(std::move(path))
    , clock_(std::move(clock))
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

void FileStatePersistence::keepCorruptCopy() const
{
    // Through a temporary file, so a failed copy leaves the older corrupt copy whole.
    copyFileAtomically(path_, corruptPath());
}

std::optional<QString> FileStatePersistence::writeTarget() const
{
    return followLinks(path_);
}

std::optional<AppState> FileStatePersistence::load()
{
    // A state file kept elsewhere through a link is written through to where the link
    // leads; a link that leads nowhere a save could write is never replaced by a file.
    if (QFileInfo(path_).isSymLink()) {
        const std::optional<QString> target = writeTarget();
        if (!target || !canReplace(*target)) {
            unreadable_ = true;
            logLinkTargetNotWritable();
        }
    }

    if (!QFileInfo::exists(path_))
        return std::nullopt;

    bool readable = false;
    const QByteArray bytes = readWhole(path_, &readable);
    if (!readable) {
        unreadable_ = true;
        logStateFileUnreadable();
        throw PersistenceError("the state file could not be read");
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
            keepCorruptCopy();
        }
        return state;
    }

    logStateFileUndecodable();
    keepCorruptCopy();

    bool backupReadable = false;
    const QByteArray backup = readWhole(backupPath(), &backupReadable);
    std::optional<AppState> recovered = backupReadable ? decode(backup) : std::nullopt;
    if (!recovered) {
        logNoReadableBackup();
        return std::nullopt;
    }
    logRecoveredFromBackup();
    const std::lock_guard guard(lock_);
    lastGood_ = backup;
    return recovered;
}

void FileStatePersistence::save(const AppState& state)
{
    if (unreadable_)
        throw PersistenceError("the state file could not be read or written at start; it is not saved over");
    const std::optional<QString> target = writeTarget();
    if (!target) {
        logLinkTargetNotWritable();
        throw PersistenceError("the state file is a link that leads nowhere; it is not saved over");
    }

    const QByteArray bytes = encode(state);
    if (!decode(bytes)) {
        logRefusedSave();
        throw PersistenceError("the encoded state does not decode again");
    }

    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw PersistenceError("the state folder could not be created");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    std::optional<QByteArray> previous;
    {
        const std::lock_guard guard(lock_);
        previous = std::exchange(lastGood_, bytes);
    }
    if (previous)
        writeFileAtomically(backupPath(), *previous);

    // Through a link, the target is replaced in its own folder; the link stays as it is.
    QString error;
    if (!writeFileAtomically(*target, bytes, &error))
        throw PersistenceError(error.toStdString());
}

} // namespace pellorin
