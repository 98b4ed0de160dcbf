/*
 * Works out from the program's own path whether it runs inside a release folder, and reads and
 * tidies that folder. The one stored value is the root; each other path is built from it by
 * appending fixed names. A caller gets an object from ofProgram, or makes one from a known root,
 * and then asks currentBuild which build the link names. removeOldBuilds relies on that answer
 * before it deletes anything, and isSafeBuild decides which folder names count as builds
 * throughout.
 */
#include "updates/engine/UpdateReleaseFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "updates/model/ReleaseVersion.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pellorin {

UpdateReleaseFolder::UpdateReleaseFolder(QString root)
    : root_(std::move(root))
{
}

std::optional<UpdateReleaseFolder> UpdateReleaseFolder::ofProgram(const QString& programPath)
{
    // Links are resolved first, so a start through `current/bin/pellorin` becomes
    // `versions/171/bin/pellorin`. The steps below then peel off `bin`, `171` and `versions`. A
    // path that does not exist gives an empty string.
    const QString program = QFileInfo(programPath).canonicalFilePath();
    if (program.isEmpty())
        return std::nullopt;
    const QFileInfo bin(QFileInfo(program).absolutePath());
    const QFileInfo build(bin.absolutePath());
    const QFileInfo versions(build.absolutePath());
    if (bin.fileName() != QLatin1String("bin") || versions.fileName() != QLatin1String("versions")
        || !isSafeBuild(build.fileName()))
        return std::nullopt;
    UpdateReleaseFolder folder(versions.absolutePath());
    const QFileInfo root(folder.root());
    // Both folders must be writable because the link is swapped in the root while builds are
    // unpacked in `versions`.
    if (!QFileInfo(folder.current()).isSymLink() || !root.isWritable() || !versions.isWritable())
        return std::nullopt;
    return folder;
}

QString UpdateReleaseFolder::versions() const
{
    return root_ + QStringLiteral("/versions");
}

QString UpdateReleaseFolder::current() const
{
    return root_ + QStringLiteral("/current");
}

QString UpdateReleaseFolder::buildFolder(const QString& build) const
{
    return versions() + QLatin1Char('/') + build;
}

QString UpdateReleaseFolder::currentProgram() const
{
    return current() + QStringLiteral("/bin/pellorin");
}

std::optional<QString> UpdateReleaseFolder::currentBuild() const
{
    std::error_code error;
    // Reads only the link's own text, so the build name is taken as written, even when it is
    // itself a link.
    const std::filesystem::path target = std::filesystem::read_symlink(current().toStdString(), error);
    if (error)
        return std::nullopt;
    const QString name = QString::fromStdString(target.filename().string());
    const QString parent = QString::fromStdString(target.parent_path().string());
    // A relative target such as `versions/171` has the parent `versions`, which is resolved
    // against the root and not against the working directory. Comparing canonical paths lets
    // relative and absolute targets both match.
    if (!isSafeBuild(name)
        || QFileInfo(QDir(root_).absoluteFilePath(parent)).canonicalFilePath()
            != QFileInfo(versions()).canonicalFilePath())
        return std::nullopt;
    return name;
}

void UpdateReleaseFolder::removeOldBuilds(const QString& runningBuild) const
{
    // An unreadable or foreign link gives none, which also differs from any build, so nothing is
    // deleted then.
    if (currentBuild() != runningBuild)
        return;
    const QDir folder(versions());
    for (const QFileInfo& left : folder.entryInfoList({QStringLiteral(".download-*"), QStringLiteral(".unpack-*")},
             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        // A link to a folder is removed as a link; its target is not emptied.
        if (left.isDir() && !left.isSymLink())
            QDir(left.filePath()).removeRecursively();
        else
            QFile::remove(left.filePath());
    }
    const QDir rootFolder(root_);
    for (const QFileInfo& link :
        rootFolder.entryInfoList({QStringLiteral(".current-*")}, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        if (link.isSymLink())
            QFile::remove(link.filePath());
    }

    QStringList older;
    for (const QString& build : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (isSafeBuild(build) && isVersion(runningBuild, build))
            older.append(build);
    }
    // Newest first.
    std::sort(older.begin(), older.end(), [](const QString& a, const QString& b) { return isVersion(a, b); });
    // With 171 running and 168, 169, 170 and 172 present, `older` is 170, 169, 168. Index 0 is
    // skipped, so 170 stays and 169 and 168 go; 172 never entered the list.
    for (qsizetype i = 1; i < older.size(); ++i) // the newest older build stays
        QDir(folder.filePath(older[i])).removeRecursively();
}

bool UpdateReleaseFolder::isSafeBuild(const QString& build)
{
    // At most 18 digits a piece keeps each number inside the 64-bit range that isVersion compares;
    // a longer one would count as 0 there.
    static const QRegularExpression wholeNumbers(QStringLiteral("^[0-9]{1,18}(\\.[0-9]{1,18}){0,3}$"));
    return wholeNumbers.match(build).hasMatch();
}

} // namespace pellorin
