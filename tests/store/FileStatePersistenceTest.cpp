#include "store/FileStatePersistence.h"

#include "support/Literals.h"
#include "support/StoreFixtures.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>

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

TEST_F(FileStatePersistenceTest, UnreadableFileIsNeverSavedOver)
{
    QDir().mkpath(path); // exists, but cannot be read as a file
    LogCapture log;
    auto persistence = make();
    EXPECT_THROW(persistence->load(), PersistenceError);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_THROW(persistence->save(stateWithTask(QStringLiteral("x"))), PersistenceError);
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_FALSE(QFileInfo::exists(backup()));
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
    const struct {
        const char* name;
        std::string leadsTo;
        bool applies;
    } rows[] = {
        {"a folder that does not exist", "../missing/state.json", true},
        {"itself", "state.json", true},
        {"a file that may not be written", readOnly.toStdString(), !QFileInfo(readOnly).isWritable()},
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
        persistence->load();
        EXPECT_EQ(log.lines,
                  QStringList{QStringLiteral("error: State file is a link whose target cannot be written; not saving over it")});
        EXPECT_THROW(persistence->save(stateWithTask(QStringLiteral("new"))), PersistenceError);
        EXPECT_TRUE(QFileInfo(path).isSymLink());
        EXPECT_EQ(QFileInfo(path).symLinkTarget(),
                  QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromStdString(row.leadsTo))));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{QStringLiteral("state.json")});
    }
    EXPECT_EQ(read(readOnly), kept);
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
