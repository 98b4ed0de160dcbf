/*
 * Checks a log writer on real files in a temporary folder with a fixed time, then the path and the
 * on/off switch of the program-wide log. The fixture hands out writers that share one path and one
 * count of clock readings. The later tests change environment variables through a scope guard, so
 * one case does not leak into the next.
 */
#include "store/DebugLog.h"

#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellorin {
namespace {

// The small numbers show the zero padding: this time is written as 09:05:03.042.
const QTime kNineOhFive(9, 5, 3, 42);

class DebugLogWriterTest : public ::testing::Test {
protected:
    // A path whose folder (and the folder above it) does not exist yet.
    QString logPath() const { return dir.path() + QStringLiteral("/state/Pellorin/debug.log"); }

    // The clock captures this fixture, so a writer must not outlive it. The count goes up as the
    // time is asked for, which lets a test prove that no time was read.
    DebugLogWriter writer(bool enabled = true) const
    {
        return DebugLogWriter(enabled, logPath(), [this] {
            ++clockReadings;
            return kNineOhFive;
        });
    }

    // A missing file and an empty one both give an empty result; where the difference matters, the
    // tests ask whether the path exists.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Returns void because the ASSERT macros need it. The file is closed on leaving, so its full
    // size is in place before the next log write.
    static void fill(const QString& path, qint64 size)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(QByteArray(size, 'x')), size);
    }

    QTemporaryDir dir;
    mutable int clockReadings = 0;
};

TEST_F(DebugLogWriterTest, FirstLineCreatesPrivateFolderAndFileHoldingJustThatLine)
{
    writer().write(QStringLiteral("toggleFlyout battery"));

    EXPECT_EQ(contents(logPath()), QByteArray("09:05:03.042 toggleFlyout battery\n"));
    const QString folder = QFileInfo(logPath()).absolutePath();
    // The mask drops Qt's separate owner bits and keeps user, group and other, so equality also
    // proves that group and others have no access.
    EXPECT_EQ(QFile::permissions(folder) & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    EXPECT_EQ(QFile::permissions(logPath()) & 0x0777, QFile::ReadUser | QFile::WriteUser);
}

TEST_F(DebugLogWriterTest, LinesAppendAndMessagesAreWrittenUnchanged)
{
    const DebugLogWriter log = writer();
    log.write(QStringLiteral("first"));
    // A line break inside a message is not escaped, so the second physical line carries no time.
    log.write(QStringLiteral("two\nphysical lines"));
    log.write(QStringLiteral("Grüße \u20ac \U0001F4A7"));
    log.write(QString());

    EXPECT_EQ(contents(logPath()),
        QByteArray("09:05:03.042 first\n"
                   "09:05:03.042 two\nphysical lines\n")
            + QStringLiteral("09:05:03.042 Grüße \u20ac \U0001F4A7\n").toUtf8()
            + QByteArray("09:05:03.042 \n"));
}

TEST_F(DebugLogWriterTest, FileLargerThanHalfAMebibyteIsEmptiedBeforeTheWrite)
{
    const QByteArray line("09:05:03.042 next\n");
    struct Case {
        qint64 sizeBefore;
        bool emptied;
    };
    // The limit itself is still allowed: a file of exactly maxSize grows by the 18 bytes of the
    // new line, while one byte more gets it emptied first.
    for (const Case& c : {Case{0, false}, Case{DebugLogWriter::maxSize - 1, false},
             Case{DebugLogWriter::maxSize, false}, Case{DebugLogWriter::maxSize + 1, true},
             Case{3 * DebugLogWriter::maxSize, true}}) {
        SCOPED_TRACE(c.sizeBefore);
        const DebugLogWriter log = writer();
        // This write makes the folder that fill needs, and it means the size has to be checked
        // again by a writer already in use.
        log.write(QStringLiteral("first"));
        fill(logPath(), c.sizeBefore);

        log.write(QStringLiteral("next"));

        const QByteArray after = contents(logPath());
        if (c.emptied) {
            EXPECT_EQ(after, line);
        } else {
            EXPECT_EQ(after.size(), c.sizeBefore + line.size());
            EXPECT_TRUE(after.endsWith(line));
        }
    }
}

TEST_F(DebugLogWriterTest, SwitchedOffTouchesNothingAndReadsNoClock)
{
    const DebugLogWriter log = writer(false);
    log.write(QStringLiteral("ignored"));

    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/state")));
    EXPECT_EQ(clockReadings, 0);
}

TEST_F(DebugLogWriterTest, FileErrorsAreSwallowed)
{
    // The folder cannot be made: a plain file stands where it should be.
    QFile blocker(dir.path() + QStringLiteral("/state"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const DebugLogWriter log = writer();
    log.write(QStringLiteral("lost"));
    log.write(QStringLiteral("lost too"));

    EXPECT_FALSE(QFileInfo::exists(logPath()));
}

// A FIFO in place of the log, or a link to one, is never waited on nor written to: here it has
// a reader, so a line written would be there to read.
TEST_F(DebugLogWriterTest, AFifoInPlaceOfTheLogIsNotWrittenTo)
{
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "a link to a FIFO" : "a FIFO");
        QDir(dir.path() + QStringLiteral("/state")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(logPath()).absolutePath()));
        const QString fifo = throughLink ? dir.path() + QStringLiteral("/pipe") : logPath();
        QFile::remove(fifo);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        if (throughLink) {
            ASSERT_TRUE(QFile::link(fifo, logPath()));
        }
        // Opened before the write, since a non-blocking writer cannot open a FIFO without a reader
        // and the test would then prove nothing. O_NONBLOCK lets this open return although there
        // is no writer.
        const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);

        writer().write(QStringLiteral("not through a FIFO"));
        char byte = 0;
        // 0 means that no writer has the FIFO open and -1 that there is nothing to read; 1 would
        // mean that a byte got through.
        EXPECT_LE(::read(reader, &byte, 1), 0);
        ::close(reader);
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode));
    }
}

// Sets an environment variable (or removes it) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value)
        : name_(name)
    {
        // The old value is kept only if the variable was set, so an empty value and no value are
        // each restored as they were.
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        value ? qputenv(name, *value) : qunsetenv(name);
    }
    ~ScopedEnv() { old_ ? qputenv(name_, *old_) : qunsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<QByteArray> old_;
};

TEST(DebugLogPathTest, FollowsXdgStateHomeWithTheHomeFallback)
{
    const QString home = test::testHome();
    struct Case {
        std::optional<QByteArray> stateHome;
        QString expected;
    };
    // Of these values only the absolute path is used: unset, empty and relative ones fall back to
    // the home folder.
    for (const Case& c : {
             Case{QByteArray("/srv/state"), QStringLiteral("/srv/state/Pellorin/debug.log")},
             Case{std::nullopt, home + QStringLiteral("/.local/state/Pellorin/debug.log")},
             Case{QByteArray(""), home + QStringLiteral("/.local/state/Pellorin/debug.log")},
             Case{QByteArray("relative/state"), home + QStringLiteral("/.local/state/Pellorin/debug.log")},
         }) {
        SCOPED_TRACE(c.stateHome.value_or("<unset>").constData());
        const ScopedEnv env("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(defaultDebugLogPath(), c.expected);
    }
}

TEST(DebugLogTest, SwitchIsReadOnceAndOffWritesNothing)
{
    if (qEnvironmentVariableIsSet("PELLORIN_DEBUG_LOG"))
        GTEST_SKIP() << "the test program was started with PELLORIN_DEBUG_LOG";

    // Asked before the variable is set below, so the later answer must repeat this one.
    EXPECT_FALSE(debugLogEnabled());
    {
        const ScopedEnv env("PELLORIN_DEBUG_LOG", QByteArray(""));
        EXPECT_FALSE(debugLogEnabled());
        debugLog(QStringLiteral("not written"));
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(defaultDebugLogPath()).absolutePath()));
}

} // namespace
} // namespace pellorin
