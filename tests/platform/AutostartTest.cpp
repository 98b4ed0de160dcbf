/*
 * Checks the desktop entry that starts the app at login: how its Exec value is quoted, how it is
 * written, read and removed, and which program path it should name. In a release folder that path
 * goes through the `current` link, and an entry naming one particular build is mended to use the
 * link. The tests work on real files in temporary folders, and enable() and disable() report
 * success by returning no value.
 */
#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Makes the folders on the way and replaces what the file held. The ASSERT leaves just this
// helper; the calling test goes on.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A file that cannot be opened reads as empty, the same as an empty one.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two layers of escaping apply. Inside the quotes a backslash goes before `"`, `$` and a
// backslash, and then each backslash is doubled again for the entry's string value: one in the
// path becomes four, and `$` gets two in front. A percent sign is doubled because it starts a
// field code, but needs no quotes; a space or an apostrophe needs quotes and no backslash.
TEST(AutostartTest, ExecValueQuotesByTheDesktopEntryRules)
{
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/pellorin", "/usr/bin/pellorin"},
        {"/home/al/My Apps/pellorin", "\"/home/al/My Apps/pellorin\""},
        {"/opt/100%/pellorin", "/opt/100%%/pellorin"},
        {"/opt/a \"b\"/pellorin", "\"/opt/a \\\\\"b\\\\\"/pellorin\""},
        {"/opt/$HOME/pellorin", "\"/opt/\\\\$HOME/pellorin\""},
        {"/opt/back\\slash/pellorin", "\"/opt/back\\\\\\\\slash/pellorin\""},
        {"/opt/it's/pellorin", "\"/opt/it's/pellorin\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Autostart::execValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
}

TEST(AutostartTest, EnableWritesTheEntryAndDisableRemovesIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop"));
    // No entry at all counts as disabled, not as unknown.
    EXPECT_EQ(Autostart::standing(path), Autostart::Standing::disabled);
    // The autostart folder does not exist yet, so enable() has to create it.
    EXPECT_FALSE(Autostart::enable(path, QStringLiteral("/home/al/My Apps/pellorin")).has_value());
    EXPECT_EQ(read(path), QByteArray("[Desktop Entry]\nType=Application\nName=Pellorin\nIcon=pellorin\n"
                                     "Exec=\"/home/al/My Apps/pellorin\"\nX-GNOME-Autostart-enabled=true\n"));
    // The desktop's own checker takes it as it is (scripts/setup installs it).
    QProcess validate;
    // Errors and warnings then arrive in one stream, and the empty output expected below rules out
    // both.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {path});
    // This also fails when the tool is not installed, and the error text then says so.
    ASSERT_TRUE(validate.waitForFinished(60000)) << "desktop-file-validate: " << validate.errorString().toStdString();
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll(), QByteArray());
    EXPECT_EQ(Autostart::standing(path), Autostart::Standing::enabled);
    EXPECT_FALSE(Autostart::disable(path).has_value());
    EXPECT_FALSE(QFile::exists(path));
    // Absent is removed already.
    EXPECT_FALSE(Autostart::disable(path).has_value());
}

// An entry without the enabled key is on, whatever program it starts. Either Hidden=true or the
// GNOME key set to false turns it off. The keys count only in the [Desktop Entry] group; without
// that group the answer is unknown.
TEST(AutostartTest, StandingReadsTheEntry)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("entry.desktop"));
    const struct {
        QByteArray text;
        Autostart::Standing standing;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=other\n", Autostart::Standing::enabled},
        {"[Desktop Entry]\nHidden=true\n", Autostart::Standing::disabled},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", Autostart::Standing::disabled},
        {"[Other]\nHidden=true\n", Autostart::Standing::unknown},
    };
    for (const auto& c : cases) {
        write(path, c.text);
        EXPECT_EQ(Autostart::standing(path), c.standing) << c.text.constData();
    }
    QFile::remove(path);
    QDir().mkpath(path); // a folder where the file should be cannot be read
    EXPECT_EQ(Autostart::standing(path), Autostart::Standing::unknown);
}

TEST(AutostartTest, AFailedWriteGivesTheFileErrorText)
{
    QTemporaryDir folder;
    // The entry's place is taken by a folder.
    const QString path = folder.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop"));
    QDir().mkpath(path);
    const std::optional<QString> failure = Autostart::enable(path, QStringLiteral("/usr/bin/pellorin"));
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
}

// A release folder `<root>/versions/171/bin/pellorin` with `<root>/current` linking to the build.
struct ReleaseFolder {
    // Declared before root and build, whose initial values are made from it.
    QTemporaryDir dir;
    QString root = dir.filePath(QStringLiteral("R"));
    QString build = root + QStringLiteral("/versions/171/bin/pellorin");

    ReleaseFolder()
    {
        write(build, "#!/bin/sh\n");
        // The target is relative, so it is looked up from the link's own folder and still holds
        // after the whole release folder is renamed, as a later test does.
        QFile::link(QStringLiteral("versions/171"), root + QStringLiteral("/current"));
        // The program's path is resolved: so are the expectations.
        root = QFileInfo(root).canonicalFilePath();
        // Built anew from the resolved root, which differs from the first one if the temporary
        // folder is itself reached through a link.
        build = root + QStringLiteral("/versions/171/bin/pellorin");
    }
};

TEST(AutostartTest, ProgramPathStartsTheReleaseFolderThroughCurrent)
{
    ReleaseFolder release;
    write(release.dir.filePath(QStringLiteral("plain/bin/pellorin")), "#!/bin/sh\n");
    const QString plain = QFileInfo(release.dir.filePath(QStringLiteral("plain/bin/pellorin"))).canonicalFilePath();
    const QString linkedRoot = release.dir.filePath(QStringLiteral("L"));
    ASSERT_TRUE(QFile::link(release.root, linkedRoot));
    // The link stays unresolved in the expected path: an entry naming it starts whatever build
    // `current` points to at that time.
    const QString current = release.root + QStringLiteral("/current/bin/pellorin");
    // A build beside the one `current` names still starts through `current`.
    write(release.root + QStringLiteral("/versions/170/bin/pellorin"), "#!/bin/sh\n");
    const struct {
        const char* name;
        QString executable;
        QString program;
    } cases[] = {
        {"a plain copy", plain, plain},
        {"a build in a release folder", release.build, current},
        {"the build through current", current, current},
        {"an older build of the release folder", release.root + QStringLiteral("/versions/170/bin/pellorin"), current},
        {"a release folder reached through a link", linkedRoot + QStringLiteral("/versions/171/bin/pellorin"), current},
    };
    // Any build under the root, reached directly, through `current` or through the link L, gives
    // the same path; the plain copy gives its own.
    for (const auto& c : cases)
        EXPECT_EQ(Autostart::programPath(c.executable), c.program) << c.name;

    // Without the `current` link the folder is no release folder.
    QFile::remove(release.root + QStringLiteral("/current"));
    EXPECT_EQ(Autostart::programPath(release.build), release.build);
}

// An entry is rewritten when it starts a build under the same root as the `current` path this copy
// would write. Build 160 was never created here, so the match goes by the path and not by what
// exists. Another root, or a copy that does not start through `current`, leaves the entry alone.
TEST(AutostartTest, AnEntryStartingABuildIsMendedToStartCurrent)
{
    ReleaseFolder release;
    const QString path = release.dir.filePath(QStringLiteral("autostart/app.pellorin.Pellorin.desktop"));
    const QString current = release.root + QStringLiteral("/current/bin/pellorin");
    const QString elsewhere = release.dir.filePath(QStringLiteral("other/versions/9/bin/pellorin"));
    const struct {
        const char* name;
        QString written; // what the entry starts
        QString program; // what this copy would write
        bool mended;
    } cases[] = {
        {"an old build of this release folder", release.build, current, true},
        {"a removed build of this release folder", release.root + "/versions/160/bin/pellorin", current, true},
        {"already current", current, current, false},
        {"another release folder", elsewhere, current, false},
        {"a copy outside any release folder", release.build, release.dir.filePath("plain/pellorin"), false},
    };
    for (const auto& c : cases) {
        // Writes the entry afresh for each case, so the line added in the round before is gone.
        ASSERT_FALSE(Autostart::enable(path, c.written).has_value());
        // A line of the user's own stays as it is.
        {
            // The block closes the file, so the added line is on disk before the entry is read.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("Comment=mine\n");
        }
        EXPECT_EQ(Autostart::execProgram(path), c.written) << c.name;
        EXPECT_EQ(Autostart::mendReleaseEntry(path, c.program), c.mended) << c.name;
        // Reads the program back with the quoting undone, so it compares with a plain path.
        EXPECT_EQ(Autostart::execProgram(path), c.mended ? c.program : c.written) << c.name;
        // Mending changes the Exec line and leaves the lines after it in place and in order.
        EXPECT_TRUE(read(path).endsWith("X-GNOME-Autostart-enabled=true\nComment=mine\n")) << c.name;
    }

    // A folder name that needs quoting round-trips.
    ReleaseFolder spaced;
    // The space makes quotes necessary and the `$` a backslash, so finding the root in the entry
    // depends on undoing both.
    const QString root = QFileInfo(spaced.dir.path()).canonicalFilePath() + QStringLiteral("/My Apps $1");
    ASSERT_TRUE(QDir().rename(spaced.root, root));
    ASSERT_FALSE(Autostart::enable(path, root + QStringLiteral("/versions/171/bin/pellorin")).has_value());
    EXPECT_TRUE(Autostart::mendReleaseEntry(path, root + QStringLiteral("/current/bin/pellorin")));
    EXPECT_EQ(Autostart::execProgram(path), root + QStringLiteral("/current/bin/pellorin"));

    // No entry: nothing to mend.
    QFile::remove(path);
    // Mending never creates an entry, or it would turn autostart on for a user who has it off.
    EXPECT_FALSE(Autostart::mendReleaseEntry(path, current));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
