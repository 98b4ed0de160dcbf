// The watcher over the real CLIPBOARD selection on an X server of the test's own: another
// program owns the selection with the targets a case asks for, then exits.

#include "features/clipboard/ClipboardWatcher.h"
#include "platform/ClipboardPasteboard.h"
#include "support/ChildProcess.h"
#include "support/PrivateDisplay.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kX11Variable = "PELLORIN_CLIPBOARD_X11_CHILD";
constexpr auto kOwnerVariable = "PELLORIN_CLIPBOARD_OWNER_CHILD";

TEST(ClipboardX11Test, OnlyPlainTextCopiesOfOtherProgramsAreKept)
{
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is missing";
    runInPrivateDisplay(kX11Variable, "ClipboardX11Child");
}

// The other program: owns CLIPBOARD (or PRIMARY) with what its case names until told to exit.
class ClipboardOwnerChild : public ::testing::Test {
public:
    void TestBody() override
    {
        const QString which = qEnvironmentVariable("PELLORIN_CLIPBOARD_OWNER_CASE");
        auto* data = new QMimeData;
        data->setText(QStringLiteral("owned ") + which);
        QClipboard::Mode mode = QClipboard::Clipboard;
        if (which == QStringLiteral("hint"))
            data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
        else if (which == QStringLiteral("image"))
            data->setImageData(QImage(4, 4, QImage::Format_ARGB32));
        else if (which == QStringLiteral("files"))
            data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl::fromLocalFile(QStringLiteral("/tmp/b"))});
        else if (which == QStringLiteral("remote cut")) {
            // A file manager cutting a file of a remote folder: its address, also as the text.
            data->setText(QStringLiteral("sftp://host.example/home/a/report.txt"));
            data->setData(QStringLiteral("text/uri-list"), "sftp://host.example/home/a/report.txt\r\n");
            data->setData(QStringLiteral("application/x-kde-cutselection"), "1");
        } else if (which == QStringLiteral("primary"))
            mode = QClipboard::Selection;
        QGuiApplication::clipboard()->setMimeData(data, mode);
        QFile ready(qEnvironmentVariable("PELLORIN_CLIPBOARD_OWNER_READY"));
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
        ready.close();
        const QString exitFile = qEnvironmentVariable("PELLORIN_CLIPBOARD_OWNER_EXIT");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exitFile); }, 60000));
    }
};

class ClipboardX11Child : public ::testing::Test {
public:
    void TestBody() override;

protected:
    // Starts the owner for `which`; returns once it owns the selection.
    void startOwner(QProcess& owner, const QString& which)
    {
        const QString ready = folder.filePath(which + QStringLiteral(".ready"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QString::fromLatin1(kX11Variable));
        environment.insert(QString::fromLatin1(kOwnerVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("PELLORIN_CLIPBOARD_OWNER_CASE"), which);
        environment.insert(QStringLiteral("PELLORIN_CLIPBOARD_OWNER_READY"), ready);
        environment.insert(QStringLiteral("PELLORIN_CLIPBOARD_OWNER_EXIT"), folder.filePath(which + QStringLiteral(".exit")));
        owner.setProcessEnvironment(environment);
        owner.setProcessChannelMode(QProcess::ForwardedChannels);
        endWithParent(owner);
        owner.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ClipboardOwnerChild.*")});
        ASSERT_TRUE(owner.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ready); }, 30000));
    }
    void stopOwner(QProcess& owner, const QString& which)
    {
        QFile exit(folder.filePath(which + QStringLiteral(".exit")));
        ASSERT_TRUE(exit.open(QIODevice::WriteOnly));
        exit.close();
        ASSERT_TRUE(owner.waitForFinished(30000));
        EXPECT_EQ(owner.exitCode(), 0);
    }

    QTemporaryDir folder;
};

const bool x11Registered =
    registerChildTest<ClipboardX11Child>(kX11Variable, "ClipboardX11Child", __FILE__, __LINE__);
const bool ownerRegistered =
    registerChildTest<ClipboardOwnerChild>(kOwnerVariable, "ClipboardOwnerChild", __FILE__, __LINE__);

void ClipboardX11Child::TestBody()
{
    ClipboardPasteboard pasteboard(QGuiApplication::clipboard(), nullptr);
    ClipboardWatcher watcher(pasteboard, &Date::now, {});
    watcher.setWatching(true);
    // Other programs' copies are read once the reader follows the selection.
    ASSERT_NE(pasteboard.reader(), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(pasteboard.reader()->isWatching(), 30000);
    // Every copy here must be read, however busy the machine: an owner slowed past the real
    // deadline would have its change skipped.
    constexpr int patientDeadlineMs = 20000;
    pasteboard.reader()->setDeadlineMs(patientDeadlineMs);

    const std::pair<const char*, bool> cases[] = {
        {"text", true}, {"hint", false}, {"image", false}, {"files", false}, {"remote cut", false}, {"primary", false},
    };
    for (const auto& [name, kept] : cases) {
        const QString which = QString::fromLatin1(name);
        const std::size_t before = watcher.clips().size();
        const qint64 count = pasteboard.changeCount();
        QProcess owner;
        ASSERT_NO_FATAL_FAILURE(startOwner(owner, which));
        if (which != QStringLiteral("primary"))
            QTRY_VERIFY_WITH_TIMEOUT(pasteboard.changeCount() != count, 3 * patientDeadlineMs);
        watcher.tick();
        EXPECT_EQ(watcher.clips().size(), before + (kept ? 1 : 0)) << name;

        // The owner going away adds nothing.
        ASSERT_NO_FATAL_FAILURE(stopOwner(owner, which));
        // The selection is empty once the owner's leaving has been read.
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard.types().isEmpty(), 30000);
        watcher.tick();
        EXPECT_EQ(watcher.clips().size(), before + (kept ? 1 : 0)) << name << " after the owner left";
    }
    ASSERT_EQ(watcher.clips().size(), 1u);
    EXPECT_EQ(watcher.clips().front().text(), QStringLiteral("owned text"));

    // A copy back is on the selection and is not recorded again.
    watcher.copy(watcher.clips().front());
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("owned text"));
    QCoreApplication::processEvents();
    watcher.tick();
    EXPECT_EQ(watcher.clips().size(), 1u);
}

} // namespace
