#pragma once

#include <QString>

#include <optional>

namespace pellorin {

// The folder a self-replacing copy runs from: every build unpacked in `<root>/versions/<build>/`
// (the program at `bin/pellorin` in it) and the link `<root>/current` naming the build that
// starts. Only a copy running from such a folder, with the folder writable by its user,
// replaces itself; any other copy (built from source, installed by a package) does not.
class UpdateReleaseFolder {
public:
    // The release folder the program at `programPath` runs from, when it runs from one that
    // its user may change.
    static std::optional<UpdateReleaseFolder> ofProgram(const QString& programPath);
    // The release folder at `root` as it stands (for tests and the installer).
    explicit UpdateReleaseFolder(QString root);

    const QString& root() const { return root_; }
    QString versions() const;
    QString current() const;
    // Where build `build` is (or would be) unpacked.
    QString buildFolder(const QString& build) const;
    // The program that `current` starts.
    QString currentProgram() const;
    // The build `current` names: its target's folder name, none when it is no link to a
    // folder in `versions`.
    std::optional<QString> currentBuild() const;

    // Tidies the folder once `runningBuild` runs as `current`: removes what an interrupted
    // install left (hidden download, unpack and link files) and every build older than the
    // newest build before the running one, which stays as the way back. Newer builds stay.
    // Does nothing while `current` names another build. Blocks: run it on a worker.
    void removeOldBuilds(const QString& runningBuild) const;

    // A build can be a folder name here: whole numbers joined by dots.
    static bool isSafeBuild(const QString& build);

private:
    QString root_;
};

} // namespace pellorin
