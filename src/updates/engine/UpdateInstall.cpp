/*
 * Puts a downloaded archive in place as the build that starts next. installUpdate checks the
 * archive, unpacks it into a temporary folder under versions(), looks for the program in it,
 * renames the folder to its final name and last of all moves the `current` link. Until that last
 * step `current` still names the earlier build, so a failure on the way leaves it the one that
 * starts.
 */
#include "updates/engine/UpdateInstall.h"

#include "updates/engine/UpdateArchive.h"
#include "updates/engine/UpdateSignature.h"
#include "updates/model/ReleaseVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace pellorin {

namespace {

QString installText(const char* text)
{
    return QCoreApplication::translate("UpdateInstall", text);
}

UpdateError installFailure(const char* text)
{
    return UpdateError::failed(installText(text));
}

// Whether `bin/pellorin` in the unpacked build at `build` is an executable regular file inside
// it, reached through links that stay inside it.
bool holdsProgram(const QString& build)
{
    std::error_code error;
    const std::filesystem::path root = std::filesystem::canonical(build.toStdString(), error);
    if (error)
        return false;
    // Resolves every link on the way and fails when the file does not exist, so the comparison
    // below sees where the program really lies.
    const std::filesystem::path program = std::filesystem::canonical(root / "bin" / "pellorin", error);
    if (error || !std::filesystem::is_regular_file(std::filesystem::symlink_status(program, error)) || error)
        return false;
    // Compares whole path steps, not letters: /v/a holds /v/a/bin/pellorin, but /v/ab/bin/pellorin
    // differs at the second step and is refused.
    const auto [rootEnd, programEnd] = std::mismatch(root.begin(), root.end(), program.begin(), program.end());
    return rootEnd == root.end() && programEnd != program.end()
        && QFileInfo(QString::fromStdString(program.string())).isExecutable();
}

// Points `current` at versions/<build> with one rename of a new link over it.
bool switchCurrent(const UpdateReleaseFolder& folder, const QString& build)
{
    const std::filesystem::path root = folder.root().toStdString();
    const std::filesystem::path fresh
        = root / (".current-" + QUuid::createUuid().toString(QUuid::Id128).toStdString());
    std::error_code error;
    // The link's target is relative, such as versions/42, so it is resolved from the folder that
    // holds the link. It is made under a fresh name because create_symlink fails on a name that
    // exists.
    std::filesystem::create_symlink(std::filesystem::path("versions") / build.toStdString(), fresh, error);
    if (error)
        return false;
    std::filesystem::rename(fresh, root / "current", error);
    if (error) {
        std::filesystem::remove(fresh, error);
        return false;
    }
    return true;
}

} // namespace

std::optional<UpdateError> installUpdate(const UpdateReleaseFolder& folder, const QString& archivePath,
    const UpdateItem& item, const QByteArray& publicKey, const QString& runningBuild)
{
    // Comes first because the build's name becomes a folder name and a link target further down.
    if (!UpdateReleaseFolder::isSafeBuild(item.build) || !isVersion(item.build, runningBuild))
        return installFailure("The update is not newer than this copy.");
    if (QFileInfo(archivePath).size() != item.size)
        return installFailure("The downloaded update is not the size the update feed gives.");
    // Must come before the unpacking, so that no archive with a wrong signature is opened by the
    // unpacker.
    if (!UpdateSignature(publicKey).verifiesFile(archivePath, item.signature))
        return installFailure("The downloaded update's signature does not check out.");

    // Unpacked beside its final place, so the rename that puts it there cannot fail half-way.
    QTemporaryDir unpacked(folder.versions() + QStringLiteral("/.unpack-XXXXXX"));
    if (!unpacked.isValid())
        return installFailure("The update could not be unpacked: its folder is not writable.");
    if (const auto error = unpackUpdateArchive(archivePath, unpacked.path()))
        return UpdateError::failed(*error);
    if (!holdsProgram(unpacked.path()))
        return installFailure("The update archive holds no program to start.");

    const QString target = folder.buildFolder(item.build);
    // Must precede the removal below, which would otherwise delete the very folder `current`
    // points to.
    if (folder.currentBuild() == item.build)
        return installFailure("The update is already in place.");
    if (QFileInfo::exists(target) && !QDir(target).removeRecursively())
        return installFailure("An earlier copy of the update could not be replaced.");
    if (!QDir().rename(unpacked.path(), target))
        return installFailure("The update could not be put in place.");
    // The folder now lives under its final name, so the temporary one has nothing left to remove.
    unpacked.setAutoRemove(false);
    // When the link cannot be moved, `current` still names the earlier build, and the new folder
    // is removed again.
    if (!switchCurrent(folder, item.build)) {
        QDir(target).removeRecursively();
        return installFailure("The update could not be made the one that starts.");
    }
    return std::nullopt;
}

} // namespace pellorin
