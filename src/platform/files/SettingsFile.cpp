#include "platform/files/SettingsFile.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(settingsFileLog, "settings", QtInfoMsg)

// Far above any settings file this program writes (a few kilobytes).
constexpr std::int64_t kMaxSettingsBytes = 16 * 1024 * 1024;
// The lock file QSettings reads when it finds one in place: a line or two.
constexpr std::int64_t kMaxLockBytes = 64 * 1024;

// A settings file that cannot hold anything nor be made: its folder is a device, not a
// folder, so QSettings finds nothing to read there and every save of it fails.
const QString kNowhere = QStringLiteral("/dev/null/Pellorin.conf");

// Why the file at `path` is not used, or nothing when it may be.
const char* refusal(const QString& path)
{
    const RegularFile::Outcome found = RegularFile::inspect(path, kMaxSettingsBytes).outcome;
    if (found != RegularFile::Outcome::read && found != RegularFile::Outcome::missing)
        return RegularFile::describe(found);
    // A file in place: QSettings itself declines to save over one it may not write. No file
    // at the end of a link: a save makes one there, which must land in a folder of the
    // user's. (No file and no link: a save makes the file and its folders where they belong.)
    if (found == RegularFile::Outcome::missing && QFileInfo(path).isSymLink() && !replaceableTarget(path))
        return "a link to nowhere a settings file could be made";
    // QSettings takes its lock beside the file when it saves, and reads a lock it finds.
    const RegularFile::Outcome lock = RegularFile::inspect(path + QStringLiteral(".lock"), kMaxLockBytes).outcome;
    if (lock != RegularFile::Outcome::read && lock != RegularFile::Outcome::missing)
        return "beside a lock file that is no regular file";
    return nullptr;
}

void logRefusal(const QString& path, const char* why)
{
    static std::mutex lock;
    static QSet<QString> logged;
    const std::lock_guard guard(lock);
    if (logged.contains(path))
        return;
    logged.insert(path);
    qCCritical(settingsFileLog, "Settings file %s is %s; using the defaults and leaving it as it is", qUtf8Printable(path),
               why);
}

} // namespace

QString userSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Pellorin/Pellorin.conf");
}

std::unique_ptr<QSettings> openSettings(const QString& path)
{
    if (const char* why = refusal(path)) {
        logRefusal(path, why);
        return std::make_unique<QSettings>(kNowhere, QSettings::IniFormat);
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace pellorin
