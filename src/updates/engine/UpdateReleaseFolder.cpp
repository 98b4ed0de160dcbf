#include "updates/engine/UpdateReleaseFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>
#include <system_error>

namespace pellorin {

UpdateReleaseFolder::UpdateReleaseFolder(QString root)
    : root_(std::move(root))
{
}

std::optional<UpdateReleaseFolder> UpdateReleaseFolder::ofProgram(const QString& programPath)
{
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
    const std::filesystem::path target = std::filesystem::read_symlink(current().toStdString(), error);
    if (error)
        return std::nullopt;
    const QString name = QString::fromStdString(target.filename().string());
    const QString parent = QString::fromStdString(target.parent_path().string());
    if (!isSafeBuild(name)
        || QFileInfo(QDir(root_).absoluteFilePath(parent)).canonicalFilePath()
            != QFileInfo(versions()).canonicalFilePath())
        return std::nullopt;
    return name;
}

bool UpdateReleaseFolder::isSafeBuild(const QString& build)
{
    static const QRegularExpression wholeNumbers(QStringLiteral("^[0-9]{1,18}(\\.[0-9]{1,18}){0,3}$"));
    return wholeNumbers.match(build).hasMatch();
}

} // namespace pellorin
