#include "store/FileStatePersistence.h"

#include "support/Literals.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

using namespace pellorin;
using pellorin::test::kNow;

namespace {

// Collects the "persistence" log lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        instance() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        instance() = nullptr;
    }
    QStringList lines;

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (instance() && QByteArray(context.category) == "persistence")
            instance()->lines << (type == QtInfoMsg ? QStringLiteral("default: ") : QStringLiteral("error: ")) + message;
    }
    QtMessageHandler previous_ = nullptr;
};

class FileStatePersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        folder = dir_.path() + QStringLiteral("/Pellorin");
        path = folder + QStringLiteral("/state.json");
    }

    std::unique_ptr<FileStatePersistence> make()
    {
        return std::make_unique<FileStatePersistence>(path, [] { return kNow; });
    }
    void write(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(folder);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QString backup() const { return folder + QStringLiteral("/state.backup.json"); }
    QString corrupt() const { return folder + QStringLiteral("/state.corrupt.json"); }
    // Every entry in the folder: files, links, FIFOs, folders.
    QStringList entries() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The entries a save moved aside because they could not be read as the state file.
    QStringList movedAside() const
    {
        QStringList paths;
        for (const QString& name : entries().filter(QRegularExpression(QStringLiteral("^state\\.unreadable-\\d{8}T\\d{6}\\.\\d{9}Z\\.json$"))))
            paths << folder + QLatin1Char('/') + name;
        return paths;
    }

    static AppState stateWithTask(const QString& title)
    {
        AppState state = AppState::defaultState(kNow);
        state.tasks.front().title = title;
        // Whole seconds only, so a trip through the file compares equal.
        state.hydrationTimer.dueDate = kNow;
        return state;
    }

    QTemporaryDir dir_;
    QString folder;
    QString path;
};

TEST_F(FileStatePersistenceTest, MissingFileIsNothingStored)
{
    LogCapture log;
    EXPECT_FALSE(make()->load());
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(FileStatePersistenceTest, UndecodableFileIsKeptCopiedAndTheBackupTried)
{
    const QByteArray good = FileStatePersistence::encode(stateWithTask(QStringLiteral("from backup")));
    const struct {
        const char* name;
        QByteArray file;
        std::optional<QByteArray> backupFile;
        bool recovers;
    } rows[] = {
        {"empty", "", std::nullopt, false},
        {"garbage", "not json at all", std::nullopt, false},
        {"no tasks", "{}", std::nullopt, false},
        {"bad with good backup", "{\"tasks\": 5}", good, true},
        {"bad with bad backup", "[", QByteArray("also bad"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(folder).removeRecursively();
        write(path, row.file);
        if (row.backupFile)
            write(backup(), *row.backupFile);
        LogCapture log;
        auto persistence = make();
        const auto loaded = persistence->load();
        EXPECT_EQ(read(path), row.file); // the undecodable file stays where it is
        EXPECT_EQ(read(corrupt()), row.file);
        ASSERT_GE(log.lines.size(), 2);
        EXPECT_EQ(log.lines[0], "error: State file could not be read; keeping it and trying the backup");
        if (row.recovers) {
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->tasks.front().title, "from backup");
            EXPECT_EQ(log.lines[1], "default: Recovered the previous save from the backup");
            EXPECT_EQ(persistence->lastGood(), good);
            // The next save writes the same backup bytes again and replaces the bad file.
            persistence->save(stateWithTask(QStringLiteral("next")));
            EXPECT_EQ(read(backup()), good);
            EXPECT_EQ(make()->load()->tasks.front().title, "next");
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(log.lines[1], "error: No readable backup either, starting fresh");
            EXPECT_FALSE(persistence->lastGood());
        }
    }
}

TEST_F(FileStatePersistenceTest, ASecondBadLoadReplacesTheCorruptCopyButAFailedCopyKeepsIt)
{
    write(path, "first bad");
    make()->load();
    write(path, "second bad");
    make()->load();
    EXPECT_EQ(read(corrupt()), "second bad");

    // The copy cannot be made (its temporary file is blocked): the older copy survives.
    QDir().mkpath(corrupt() + QStringLiteral(".tmp"));
    write(path, "third bad");
    make()->load();
    EXPECT_EQ(read(corrupt()), "second bad");
}

// A state file this user may not open is moved aside by the first save, unread and unchanged
// (its mode too), and a new one is saved.
TEST_F(FileStatePersistenceTest, AStateFileThatCannotBeOpenedIsMovedAsideUnread)
{
    write(path, "private");
    ASSERT_TRUE(QFile::setPermissions(path, {}));
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user may read every file (root)";

    LogCapture log;
    auto persistence = make();
    EXPECT_THROW(persistence->load(), PersistenceError);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral(
                             "error: State file is unreadable; starting fresh without reading it, and moving it aside at the first save")});
    const AppState first = stateWithTask(QStringLiteral("first"));
    persistence->save(first);
    const QStringList aside = movedAside();
    ASSERT_EQ(aside.size(), 1) << entries().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QFileInfo(aside.front()).permissions(), QFileDevice::Permissions{});
    ASSERT_TRUE(QFile::setPermissions(aside.front(), QFileDevice::ReadOwner));
    EXPECT_EQ(read(aside.front()), "private");
    EXPECT_EQ(read(path), FileStatePersistence::encode(first));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("state.json"), QFileInfo(aside.front()).fileName()}));
}

// When what stood in place of the state file cannot be moved aside (here its new name is too
// long for the system: the folder is so deep that the state file's path just fits), nothing
// is saved over it in that run.
TEST_F(FileStatePersistenceTest, ARefusedStateFileThatCannotBeMovedAsideIsNeverSavedOver)
{
    QString deep = dir_.path();
    while (deep.size() < 4060)
        deep += QLatin1Char('/') + QString(std::clamp<qsizetype>(4060 - deep.size() - 1, 1, 200), u'd');
    const QString deepPath = deep + QStringLiteral("/state.json");
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_EQ(::mkfifo(QFile::encodeName(deepPath).constData(), 0600), 0);
    LogCapture log;
    FileStatePersistence deepPersistence(deepPath, [] { return kNow; });
    EXPECT_THROW(deepPersistence.load(), PersistenceError);
    const AppState state = stateWithTask(QStringLiteral("new"));
    EXPECT_THROW(deepPersistence.save(state), PersistenceError);
    EXPECT_THROW(deepPersistence.save(state), PersistenceError);
    ASSERT_EQ(log.lines.size(), 2) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.lines[1].startsWith(QStringLiteral("error: State file that could not be read cannot be moved aside (")))
        << log.lines[1].toStdString();
    EXPECT_TRUE(log.lines[1].endsWith(QStringLiteral("); not saving over it"))) << log.lines[1].toStdString();
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(deepPath).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(QDir(deep).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), QStringList{QStringLiteral("state.json")});
}

TEST_F(FileStatePersistenceTest, SavesKeepThePreviousGoodSaveAsBackup)
{
    auto persistence = make();
    EXPECT_FALSE(persistence->load());
    const AppState first = stateWithTask(QStringLiteral("first"));
    const AppState second = stateWithTask(QStringLiteral("second"));

    persistence->save(first); // the folder is made on the way
    EXPECT_FALSE(QFileInfo::exists(backup()));
    persistence->save(second);
    EXPECT_EQ(read(backup()), FileStatePersistence::encode(first));
    EXPECT_EQ(read(path), FileStatePersistence::encode(second));
    EXPECT_EQ(make()->load(), second);

    for (const QString& file : {path, backup()})
        EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << file.toStdString(); // no group or other bits
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));

    // A run that starts from a good file backs up the loaded bytes first.
    auto next = make();
    ASSERT_TRUE(next->load());
    next->save(first);
    EXPECT_EQ(read(backup()), FileStatePersistence::encode(second));
}

TEST_F(FileStatePersistenceTest, AStateThatCannotBeWrittenWritesNothing)
{
    auto persistence = make();
    persistence->save(stateWithTask(QStringLiteral("kept")));
    const QByteArray before = read(path);
    AppState bad = stateWithTask(QStringLiteral("bad"));
    bad.appearance.dockScale = std::nan("");
    EXPECT_THROW(persistence->save(bad), PersistenceError);
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(persistence->lastGood(), before);
    EXPECT_FALSE(QFileInfo::exists(backup()));
}

TEST_F(FileStatePersistenceTest, UnreadableExpensesKeepACopyOfTheFile)
{
    Json file = stateWithTask(QStringLiteral("t")).toJson();
    file["expenseLog"] = parseJson(R"([{"id": "00000000-0000-0000-0000-000000000001", "amount": 5.25,
        "category": "food", "date": "2026-02-28T10:00:00Z"}, {"amount": "lost?"}])");
    const QByteArray bytes = QByteArray::fromStdString(dumpJson(file));
    write(path, bytes);
    auto persistence = make();
    const auto loaded = persistence->load();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->expenseLog.size(), 1u);
    EXPECT_EQ(read(corrupt()), bytes);
    // The first save keeps the file as loaded in the backup too.
    persistence->save(*loaded);
    EXPECT_EQ(read(backup()), bytes);
}

TEST_F(FileStatePersistenceTest, SubSecondDatesComeBackWhole)
{
    auto persistence = make();
    AppState state = stateWithTask(QStringLiteral("t"));
    state.hydrationTimer.dueDate = kNow.addingSeconds(0.75);
    persistence->save(state);
    EXPECT_EQ(make()->load()->hydrationTimer.dueDate, kNow);
}

// A state file kept in another folder through links (here a relative link to a relative
// link) is written through to where they lead; the links stay, and the backup and corrupt
// copies stay beside the state file.
TEST_F(FileStatePersistenceTest, ALinkedStateFileIsWrittenThroughAndStaysALink)
{
    const QString dotfiles = dir_.path() + QStringLiteral("/dotfiles");
    const QString target = dotfiles + QStringLiteral("/pellorin.json");
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    ASSERT_TRUE(QDir().mkpath(folder));
    std::filesystem::create_symlink("pellorin.json", (dotfiles + QStringLiteral("/current")).toStdString());
    std::filesystem::create_symlink("../dotfiles/current", path.toStdString());
    const auto stillLinked = [&] {
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QFileInfo(path).symLinkTarget(), dotfiles + QStringLiteral("/current"));
        EXPECT_TRUE(QFileInfo(dotfiles + QStringLiteral("/current")).isSymLink());
    };

    LogCapture log;
    auto persistence = make();
    EXPECT_FALSE(persistence->load()); // the link leads to no file yet
    const AppState first = stateWithTask(QStringLiteral("first"));
    const AppState second = stateWithTask(QStringLiteral("second"));
    persistence->save(first);
    persistence->save(second);
    stillLinked();
    EXPECT_EQ(read(target), FileStatePersistence::encode(second));
    EXPECT_EQ(read(backup()), FileStatePersistence::encode(first));
    EXPECT_EQ(QDir(dotfiles).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{QStringLiteral("current"), QStringLiteral("pellorin.json")}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden),
              (QStringList{QStringLiteral("state.backup.json"), QStringLiteral("state.json")}));
    EXPECT_EQ(make()->load(), second);

    // A bad file behind the link is copied aside beside the link, and the backup read.
    write(target, "bad");
    EXPECT_EQ(make()->load(), first);
    EXPECT_EQ(read(corrupt()), "bad");
    stillLinked();
    EXPECT_TRUE(log.lines.filter(QStringLiteral("link")).isEmpty());
}

// A link to somewhere a save cannot write is treated like an unreadable file: never
// replaced, and the log says why.
TEST_F(FileStatePersistenceTest, ALinkWhoseTargetCannotBeWrittenIsNeverSavedOver)
{
    const QString readOnly = dir_.path() + QStringLiteral("/read-only.json");
    const QByteArray kept = FileStatePersistence::encode(stateWithTask(QStringLiteral("kept")));
    write(readOnly, kept);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    const QString closed = dir_.path() + QStringLiteral("/closed");
    ASSERT_TRUE(QDir().mkpath(closed));
    write(closed + QStringLiteral("/state.json"), kept);
    QFile::setPermissions(closed, {});
    const bool closedToUser = !QFile(closed + QStringLiteral("/state.json")).open(QIODevice::ReadOnly);
    const struct {
        const char* name;
        std::string leadsTo;
        bool applies;
    } rows[] = {
        {"a folder that does not exist", "../missing/state.json", true},
        {"itself", "state.json", true},
        {"a file that may not be written", readOnly.toStdString(), !QFileInfo(readOnly).isWritable()},
        {"a file in a folder closed to the user", (closed + QStringLiteral("/state.json")).toStdString(), closedToUser},
    };
    for (const auto& row : rows) {
        if (!row.applies)
            continue; // a user who may write everything (root) has no read-only file
        SCOPED_TRACE(row.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        std::filesystem::create_symlink(row.leadsTo, path.toStdString());

        LogCapture log;
        auto persistence = make();
        try {
            persistence->load();
        } catch (const PersistenceError&) {
            // Nothing could be read there: the store starts fresh.
        }
        EXPECT_EQ(log.lines,
                  QStringList{QStringLiteral("error: State file is a link whose target cannot be written; not saving over it")});
        EXPECT_THROW(persistence->save(stateWithTask(QStringLiteral("new"))), PersistenceError);
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QFileInfo(path).symLinkTarget(),
                  QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromStdString(row.leadsTo))));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{QStringLiteral("state.json")});
    }
    EXPECT_EQ(read(readOnly), kept);
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(read(closed + QStringLiteral("/state.json")), kept);
}

// What stands in place of a file in the user's folder that must never be opened to wait,
// read without end, or written through.
struct SpecialFile {
    const char* name;
    std::function<void(const QString& path)> make;
    // Whether the thing at `path` is still what `make` put there.
    std::function<bool(const QString& path)> unchanged;
    const char* logged; // why it is refused
};

const qint64 kOverTheCap = FileStatePersistence::kDefaultReadCap + 1;

std::vector<SpecialFile> specialFiles()
{
    return {
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); },
         [](const QString& p) {
             struct stat status {};
             return ::lstat(QFile::encodeName(p).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
         },
         "not a regular file"},
        {"a link to /dev/zero", [](const QString& p) { std::filesystem::create_symlink("/dev/zero", p.toStdString()); },
         [](const QString& p) {
             struct stat status {};
             return QFileInfo(p).symLinkTarget() == QStringLiteral("/dev/zero")
                 && ::stat("/dev/zero", &status) == 0 && S_ISCHR(status.st_mode);
         },
         "not a regular file"},
        {"a sparse file over the cap",
         [](const QString& p) {
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.resize(kOverTheCap));
         },
         [](const QString& p) { return QFileInfo(p).isFile() && !QFileInfo(p).isSymLink() && QFileInfo(p).size() == kOverTheCap; },
         "too large"},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
         [](const QString& p) { return QFileInfo(p).isDir() && !QFileInfo(p).isSymLink(); }, "not a regular file"},
    };
}

// A state file that cannot be read as one is refused as it is opened: load returns at once
// (a FIFO would wait for a writer, /dev/zero never ends, the sparse file asks for 1 GiB) and
// the store starts fresh. Nothing is read, copied or written through it: the first save
// renames that entry aside as it is (a link still leads where it led) and writes a new state
// file, with no backup of bytes it never read; later saves go on as any.
TEST_F(FileStatePersistenceTest, ASpecialStateFileIsMovedAsideAsItIsByTheFirstSave)
{
    for (const SpecialFile& special : specialFiles()) {
        SCOPED_TRACE(special.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        special.make(path);
        write(backup(), FileStatePersistence::encode(stateWithTask(QStringLiteral("backup"))));
        const QByteArray backupBefore = read(backup());

        LogCapture log;
        auto persistence = make();
        EXPECT_THROW(persistence->load(), PersistenceError);
        EXPECT_EQ(log.lines, QStringList{QStringLiteral("error: State file is %1; starting fresh without reading it, "
                                                        "and moving it aside at the first save")
                                             .arg(QLatin1String(special.logged))});
        EXPECT_TRUE(special.unchanged(path));

        const AppState first = stateWithTask(QStringLiteral("first"));
        persistence->save(first);
        const QStringList aside = movedAside();
        ASSERT_EQ(aside.size(), 1) << entries().join(QLatin1Char(' ')).toStdString();
        const QString asideName = QFileInfo(aside.front()).fileName();
        EXPECT_TRUE(special.unchanged(aside.front()));
        ASSERT_EQ(log.lines.size(), 2);
        EXPECT_EQ(log.lines[1], QStringLiteral("error: Moved the state file that could not be read aside as %1; saving a new one")
                                    .arg(asideName));
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
        EXPECT_EQ(read(path), FileStatePersistence::encode(first));
        EXPECT_EQ(read(backup()), backupBefore);

        const AppState second = stateWithTask(QStringLiteral("second"));
        persistence->save(second);
        EXPECT_EQ(read(backup()), FileStatePersistence::encode(first));
        EXPECT_EQ(make()->load(), second);
        EXPECT_TRUE(special.unchanged(aside.front()));
        EXPECT_EQ(entries(), (QStringList{QStringLiteral("state.backup.json"), QStringLiteral("state.json"), asideName}));
        EXPECT_EQ(log.lines.size(), 2);
        struct stat zero {};
        ASSERT_EQ(::stat("/dev/zero", &zero), 0);
        EXPECT_TRUE(S_ISCHR(zero.st_mode));
    }
}

// The same things in place of the backup, behind an undecodable state file: the backup is
// not read, the load starts fresh at once, and saves replace the state file only, leaving
// the backup as it is until a save has earlier good bytes for it.
TEST_F(FileStatePersistenceTest, ASpecialBackupIsNotReadAndNotWrittenThrough)
{
    for (const SpecialFile& special : specialFiles()) {
        SCOPED_TRACE(special.name);
        QDir(folder).removeRecursively();
        write(path, "bad");
        special.make(backup());

        LogCapture log;
        auto persistence = make();
        EXPECT_FALSE(persistence->load());
        EXPECT_EQ(log.lines,
                  (QStringList{QStringLiteral("error: State file could not be read; keeping it and trying the backup"),
                               QStringLiteral("error: Backup file is %1; not reading it").arg(QLatin1String(special.logged)),
                               QStringLiteral("error: No readable backup either, starting fresh")}));
        EXPECT_EQ(read(path), "bad");
        EXPECT_EQ(read(corrupt()), "bad");
        EXPECT_TRUE(special.unchanged(backup()));

        const AppState first = stateWithTask(QStringLiteral("first"));
        persistence->save(first);
        EXPECT_EQ(read(path), FileStatePersistence::encode(first));
        EXPECT_TRUE(special.unchanged(backup()));
        // The second save puts a new file in place of the backup's entry, never writing into
        // what stood there (a FIFO would wait, a link's target stays as it is); a folder is not
        // replaced at all, and the backup is then not written.
        persistence->save(stateWithTask(QStringLiteral("second")));
        if (QFileInfo(backup()).isDir() && !QFileInfo(backup()).isSymLink()) {
            EXPECT_TRUE(special.unchanged(backup()));
        } else {
            EXPECT_TRUE(QFileInfo(backup()).isFile() && !QFileInfo(backup()).isSymLink());
            EXPECT_EQ(read(backup()), FileStatePersistence::encode(first));
        }
        struct stat zero {};
        ASSERT_EQ(::stat("/dev/zero", &zero), 0);
        EXPECT_TRUE(S_ISCHR(zero.st_mode));
    }
}

// A heavy user's file loads whole; the cap refuses only what is larger than it. The cap is
// lowered here so that the file need not be hundreds of megabytes.
TEST_F(FileStatePersistenceTest, AFileUpToTheCapLoadsAndOneAboveItIsRefused)
{
    AppState heavy = stateWithTask(QStringLiteral("heavy"));
    for (int n = 0; n < 2000; ++n) {
        Note note;
        note.id = QUuid::createUuid();
        note.text = QStringLiteral("note %1 ").arg(n) + QString(1000, u'x');
        note.createdAt = kNow;
        note.updatedAt = kNow;
        heavy.notes.push_back(note);
    }
    const QByteArray bytes = FileStatePersistence::encode(heavy);
    ASSERT_GT(bytes.size(), 2'000'000);
    write(path, bytes);

    FileStatePersistence atTheCap(path, [] { return kNow; }, bytes.size());
    EXPECT_EQ(atTheCap.load(), heavy);

    LogCapture log;
    FileStatePersistence belowIt(path, [] { return kNow; }, bytes.size() - 1);
    EXPECT_THROW(belowIt.load(), PersistenceError);
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("error: State file is too large; starting fresh without reading it, "
                                                    "and moving it aside at the first save")});
    const AppState fresh = stateWithTask(QStringLiteral("new"));
    belowIt.save(fresh);
    EXPECT_EQ(read(path), FileStatePersistence::encode(fresh));
    ASSERT_EQ(movedAside().size(), 1);
    EXPECT_EQ(read(movedAside().front()), bytes);
}

// Another program puts its own state file in place while this one runs (by renaming a file
// over it, or by writing into it, even keeping its size and modification time): the next save
// keeps that version aside before replacing it. The program's own saves are no such change.
TEST_F(FileStatePersistenceTest, AFileReplacedByAnotherProgramIsKeptBeforeASave)
{
    const AppState start = stateWithTask(QStringLiteral("start"));
    make()->save(start);
    auto persistence = make();
    ASSERT_EQ(persistence->load(), start);
    persistence->save(stateWithTask(QStringLiteral("own 1")));
    persistence->save(stateWithTask(QStringLiteral("own 2")));
    EXPECT_TRUE(persistence->outsidePaths().isEmpty());

    // Renamed over it.
    const QByteArray renamed = FileStatePersistence::encode(stateWithTask(QStringLiteral("renamed")));
    write(folder + QStringLiteral("/other.json"), renamed);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/other.json"), path));
    LogCapture log;
    const AppState own3 = stateWithTask(QStringLiteral("own 3"));
    persistence->save(own3);
    ASSERT_EQ(persistence->outsidePaths().size(), 1);
    EXPECT_EQ(read(persistence->outsidePaths().front()), renamed);
    EXPECT_EQ(read(path), FileStatePersistence::encode(own3));
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.front().startsWith(
        QStringLiteral("error: State file was replaced by another program since it was read; kept that version as state.outside-")))
        << log.lines.front().toStdString();

    // Written into, same size and modification time: its change time tells.
    const QByteArray own3Bytes = read(path);
    QByteArray inPlace = own3Bytes;
    inPlace.replace("own 3", "in  3");
    ASSERT_EQ(inPlace.size(), own3Bytes.size());
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(inPlace), inPlace.size());
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    persistence->save(stateWithTask(QStringLiteral("own 4")));
    ASSERT_EQ(persistence->outsidePaths().size(), 2);
    EXPECT_EQ(read(persistence->outsidePaths().back()), inPlace);

    // A few are kept, the newest.
    QByteArray newest;
    for (int n = 0; n < FileStatePersistence::kKeptOutsideCopies + 1; ++n) {
        newest = FileStatePersistence::encode(stateWithTask(QStringLiteral("outside %1").arg(n)));
        write(folder + QStringLiteral("/other.json"), newest);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/other.json"), path));
        persistence->save(stateWithTask(QStringLiteral("own %1").arg(5 + n)));
    }
    const QStringList kept = persistence->outsidePaths();
    ASSERT_EQ(kept.size(), FileStatePersistence::kKeptOutsideCopies);
    EXPECT_EQ(read(kept.back()), newest);
    // The outside versions never reach the loaded state or the backup.
    const std::optional<AppState> backedUp = FileStatePersistence(backup(), [] { return kNow; }).load();
    ASSERT_TRUE(backedUp);
    EXPECT_EQ(backedUp->tasks.front().title, QStringLiteral("own %1").arg(5 + FileStatePersistence::kKeptOutsideCopies - 1));

    // A file that appears where none was read is another program's too.
    QDir(folder).removeRecursively();
    auto fresh = make();
    EXPECT_FALSE(fresh->load());
    write(path, renamed);
    fresh->save(start);
    ASSERT_EQ(fresh->outsidePaths().size(), 1);
    EXPECT_EQ(read(fresh->outsidePaths().front()), renamed);
}

TEST(InMemoryStatePersistence, KeepsTheLastSave)
{
    InMemoryStatePersistence memory;
    EXPECT_FALSE(memory.url());
    EXPECT_FALSE(memory.load());
    const AppState state = AppState::defaultState(kNow);
    memory.save(state);
    EXPECT_EQ(memory.load(), state);
}

} // namespace
