// Files the program keeps in the user's folders (its settings, its autostart entry) with odd
// things in their place: nothing is waited on, read without end, or written through a link to
// anything but a regular file.

#include "platform/Autostart.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellorin;

namespace {

QString kind(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    if (S_ISREG(status.st_mode))
        return QStringLiteral("file of %1 bytes").arg(status.st_size);
    return QStringLiteral("other");
}

// Everything in `folder`, with its kind.
QStringList contents(const QString& folder)
{
    QStringList all;
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        all << name + QStringLiteral(": ") + kind(QDir(folder).filePath(name));
    return all;
}

struct Oddity {
    const char* name;
    // Makes the odd thing at `path`, with `scratch` as a folder for what a link leads to.
    std::function<void(const QString& path, const QString& scratch)> make;
    // A regular file, only too large to read.
    bool regular = false;
};

std::vector<Oddity> oddities()
{
    const auto fifo = [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); };
    return {
        {"a FIFO", [fifo](const QString& p, const QString&) { fifo(p); }},
        {"a link to a FIFO",
         [fifo](const QString& p, const QString& scratch) {
             fifo(scratch + QStringLiteral("/pipe"));
             std::filesystem::create_symlink((scratch + QStringLiteral("/pipe")).toStdString(), p.toStdString());
         }},
        {"a link to /dev/zero",
         [](const QString& p, const QString&) { std::filesystem::create_symlink("/dev/zero", p.toStdString()); }},
        {"a folder", [](const QString& p, const QString&) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a sparse file of 1 GiB",
         [](const QString& p, const QString&) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(qint64(1) << 30));
         },
         true},
        {"a link into a folder that does not exist",
         [](const QString& p, const QString& scratch) {
             std::filesystem::create_symlink((scratch + QStringLiteral("/missing/Pellorin.conf")).toStdString(),
                                             p.toStdString());
         }},
    };
}

// The odd thing made in place of `fileName` in a folder of its own, with a scratch folder for
// what a link leads to.
struct OddPlace {
    OddPlace(const Oddity& oddity, const QString& fileName)
    {
        EXPECT_TRUE(folder.isValid() && scratch.isValid());
        path = folder.filePath(fileName);
        oddity.make(path, scratch.path());
        before = contents(folder.path()) + contents(scratch.path());
    }
    // Whether both folders hold what they held when it was made: nothing was written through
    // the odd thing, over it or beside it.
    bool untouched() const { return contents(folder.path()) + contents(scratch.path()) == before; }

    QTemporaryDir folder;
    QTemporaryDir scratch;
    QString path;
    QStringList before;
};

// Whatever stands in place of the settings file, opening the settings returns at once with
// every value at its default, and a change is never written: not through a link, not over
// the thing itself, not beside it.
TEST(SettingsFile, AnythingButARegularFileIsLeftAsItIsAndTheDefaultsHold)
{
    for (const Oddity& oddity : oddities()) {
        SCOPED_TRACE(oddity.name);
        const OddPlace place(oddity, QStringLiteral("Pellorin.conf"));
        {
            const auto settings = openSettings(place.path);
            EXPECT_EQ(settings->value(QStringLiteral("LastUpdateCheck"), QStringLiteral("never")).toString(), "never");
            settings->setValue(QStringLiteral("LastUpdateCheck"), QStringLiteral("now"));
            settings->sync();
            EXPECT_NE(settings->status(), QSettings::NoError);
        }
        EXPECT_TRUE(place.untouched());
    }
}

// A lock file beside the settings that is no file would be read by the save: the settings
// are then not saved, and the file itself is left alone.
TEST(SettingsFile, ALockThatIsNoFileKeepsTheSettingsFromBeingSaved)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QString path = config.filePath(QStringLiteral("Pellorin.conf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nkept=yes\n");
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(path + QStringLiteral(".lock")).constData(), 0600), 0);
    {
        const auto settings = openSettings(path);
        settings->setValue(QStringLiteral("changed"), true);
        settings->sync();
        EXPECT_NE(settings->status(), QSettings::NoError);
    }
    EXPECT_EQ(kind(path + QStringLiteral(".lock")), QStringLiteral("fifo"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[General]\nkept=yes\n");
}

// An ordinary settings file, or one kept elsewhere through a link, is read and written as
// QSettings always does; through the link, the file it leads to is written and the link stays.
// The first save makes the file and its folder.
TEST(SettingsFile, ARegularFileOrALinkToOneIsReadAndWritten)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir config(home.filePath(QStringLiteral("config/Pellorin")));
    const QString target = config.filePath(QStringLiteral("dotfiles.conf"));
    const QString path = config.filePath(QStringLiteral("Pellorin.conf"));
    openSettings(target)->setValue(QStringLiteral("first"), 1);
    ASSERT_TRUE(QFileInfo(target).isFile());
    std::filesystem::create_symlink(target.toStdString(), path.toStdString());
    {
        const auto settings = openSettings(path);
        EXPECT_EQ(settings->value(QStringLiteral("first")).toInt(), 1);
        settings->setValue(QStringLiteral("second"), 2);
        settings->sync();
        EXPECT_EQ(settings->status(), QSettings::NoError);
    }
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_EQ(openSettings(target)->value(QStringLiteral("second")).toInt(), 2);
}

TEST(ReplaceableTarget, OnlyARegularFileOrANewOneInTheUsersFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    QFile(at("file")).open(QIODevice::WriteOnly);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    QDir().mkpath(at("folder"));
    const auto link = [&](const char* name, const QString& to) {
        std::filesystem::create_symlink(to.toStdString(), at(name).toStdString());
    };
    link("to-file", at("file"));
    link("to-link-to-file", at("to-file"));
    link("to-fifo", at("fifo"));
    link("to-zero", QStringLiteral("/dev/zero"));
    link("to-folder", at("folder"));
    link("to-new", at("folder") + QStringLiteral("/new"));
    link("to-nowhere", at("missing") + QStringLiteral("/new"));
    link("loop", at("loop"));

    EXPECT_EQ(replaceableTarget(at("file")), at("file"));
    EXPECT_EQ(replaceableTarget(at("new")), at("new"));
    EXPECT_EQ(replaceableTarget(at("to-file")), at("file"));
    EXPECT_EQ(replaceableTarget(at("to-link-to-file")), at("file"));
    EXPECT_EQ(replaceableTarget(at("to-new")), at("folder") + QStringLiteral("/new"));
    for (const char* refused : {"fifo", "folder", "to-fifo", "to-zero", "to-folder", "to-nowhere", "loop"})
        EXPECT_EQ(replaceableTarget(at(refused)), std::nullopt) << refused;

    // A link into another user's folder (only root can give one away).
    if (::geteuid() == 0) {
        QDir().mkpath(at("theirs"));
        ASSERT_EQ(::chown(QFile::encodeName(at("theirs")).constData(), 65534, 65534), 0);
        link("to-theirs", at("theirs") + QStringLiteral("/new"));
        EXPECT_EQ(replaceableTarget(at("to-theirs")), std::nullopt);
    }
}

// The autostart entry: a FIFO or a link to a device in its place reads as unknown at once,
// and turning autostart on does not write through it. (A regular file too large for an
// entry is unknown too; turning autostart on replaces it with the entry.)
TEST(Autostart, AnEntryThatIsNoFileIsNeitherWaitedOnNorWrittenThrough)
{
    for (const Oddity& oddity : oddities()) {
        if (oddity.regular)
            continue;
        SCOPED_TRACE(oddity.name);
        const OddPlace place(oddity, QStringLiteral("app.pellorin.Pellorin.desktop"));
        const QString& path = place.path;
        const bool dangling = !QFileInfo::exists(path);
        EXPECT_EQ(Autostart::standing(path), dangling ? Autostart::Standing::disabled : Autostart::Standing::unknown);
        EXPECT_EQ(Autostart::execProgram(path), std::nullopt);
        EXPECT_TRUE(Autostart::enable(path, QStringLiteral("/usr/bin/pellorin")).has_value());
        EXPECT_FALSE(Autostart::mendReleaseEntry(path, QStringLiteral("/opt/Pellorin/current/bin/pellorin")));
        EXPECT_TRUE(place.untouched());
    }
}

} // namespace
