// The clipboard history in the built program, worked as a user would: a text copied in
// another program is listed in the flyout; a password is read and refused, an image is not
// kept; resting on the row previews it, a click copies it back; the preview hook shows the
// newest clip; nothing of it is written to any file.

#include "ProgramChild.h"

#include "store/coding/EnumCoding.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kClipboardChildVariable = "PELLORIN_CLIPBOARD_END_TO_END_CHILD";

TEST(ClipboardEndToEndTest, ATextIsKeptPreviewedAndCopiedBackButNeverWritten)
{
    runProgramChild(kClipboardChildVariable, "ClipboardEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("dbus-send")}, kPrivateScreen,
                    300000);
}

// A copy this process owns, as another program copying would, that notes what the program
// asks it: an X client reading the clipboard first asks its owner for the formats, then for
// the data of those it wants. Read on the main thread, where Qt answers the requests.
class WatchedCopy : public QMimeData {
public:
    int formatRequests() const { return formatRequests_; }
    const QStringList& dataRequests() const { return dataRequests_; }
    // Forgets what was asked so far (this process's own look at the copy, while it is set).
    void forget()
    {
        formatRequests_ = 0;
        dataRequests_.clear();
    }

    QStringList formats() const override
    {
        ++formatRequests_;
        return QMimeData::formats();
    }

protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override
    {
        dataRequests_.append(type);
        return QMimeData::retrieveData(type, preferred);
    }

private:
    mutable int formatRequests_ = 0;
    mutable QStringList dataRequests_;
};

class ClipboardEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    int countInLog(const QString& text) const { return static_cast<int>(debugLog().count(text)); }

    // Sends the preview hook and waits for the preview it shows; the last "clipboard preview"
    // line of the log then.
    QString previewByHook()
    {
        const int shown = countInLog(QStringLiteral("clipboard preview show frame="));
        postNotification(QStringLiteral("PellorinClipboardPreview"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return countInLog(QStringLiteral("clipboard preview show frame=")) > shown; }, kProgramTimeoutMs))
            << debugLog().toStdString();
        return lastLine(QStringLiteral("clipboard preview show frame="));
    }

    // The last line of the log that holds `text`; empty when there is none.
    QString lastLine(const QString& text) const
    {
        const QStringList lines = debugLog().split(QLatin1Char('\n'));
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            if (line->contains(text))
                return *line;
        }
        return {};
    }

    // This process owns CLIPBOARD with `data`, as another program copying would.
    static void own(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard); }

    // Owns CLIPBOARD with `data` and waits until the program has asked for its formats.
    void ownUntilAsked(WatchedCopy* data)
    {
        own(data);
        data->forget();
        ASSERT_TRUE(QTest::qWaitFor([&] { return data->formatRequests() > 0; }, kProgramTimeoutMs))
            << debugLog().toStdString();
    }

    // Every file under the program's home whose content holds `text`.
    QStringList filesHolding(const QByteArray& text) const
    {
        QStringList holding;
        QDirIterator files(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                holding.append(file.fileName());
        }
        return holding;
    }
};

const bool clipboardChildRegistered =
    registerChildTest<ClipboardEndToEndChild>(kClipboardChildVariable, "ClipboardEndToEndChild", __FILE__, __LINE__);

void ClipboardEndToEndChild::TestBody()
{
    // A user with the clipboard card only.
    AppState state;
    state.appearance.cardOrder = {DockCard::clipboard};
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::clipboard)
            state.appearance.hiddenCards.insert(card);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);

    ASSERT_NO_FATAL_FAILURE(start());

    // "ptarmigan" is copied once the watcher runs; it is kept, and the hook then finds a clip (and,
    // with no flyout open, no window to show it by).
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("clipboard watching")) > 0; },
                                kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    auto* kept = new QMimeData;
    kept->setText(QStringLiteral("ptarmigan"));
    own(kept);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("clipboard clips=1")) > 0; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    const QString noOwner = QStringLiteral("clipboard preview: no owner window");
    ASSERT_NO_FATAL_FAILURE(postNotification(QStringLiteral("PellorinClipboardPreview")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(noOwner) > 0; }, kProgramTimeoutMs))
        << debugLog().toStdString();

    // The card opens the flyout: one row; resting on it shows the preview of "ptarmigan".
    const QRect panel = openFlyout(QStringLiteral("clipboard"));
    ASSERT_FALSE(panel.isEmpty());
    std::optional<QRectF> first = placedInFlyout(QStringLiteral("clipboard row 0"));
    ASSERT_TRUE(first) << debugLog().toStdString();
    moveTo(first->center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("clipboard preview show frame=")) > 0; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    EXPECT_TRUE(lastLine(QStringLiteral("clipboard preview show frame=")).endsWith(QStringLiteral(" characters=9")));

    // A password marked secret, copied alone: the program reads the copy's formats and its
    // password hint, never its text, and keeps nothing. The hook, handled after that read,
    // still shows "ptarmigan".
    auto* secret = new WatchedCopy;
    secret->setText(QStringLiteral("hunter2"));
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    ASSERT_NO_FATAL_FAILURE(ownUntilAsked(secret));
    const QString seen = previewByHook();
    EXPECT_TRUE(seen.endsWith(QStringLiteral(" kind=Text characters=9"))) << seen.toStdString();
    EXPECT_TRUE(lastLine(QStringLiteral("clipboard clips=")).endsWith(QStringLiteral("clipboard clips=1")))
        << debugLog().toStdString();
    EXPECT_FALSE(secret->dataRequests().contains(QStringLiteral("text/plain")))
        << secret->dataRequests().join(QLatin1Char(',')).toStdString();

    // An image with a caption is not kept either.
    auto* image = new QMimeData;
    image->setText(QStringLiteral("caption"));
    image->setImageData(QImage(8, 8, QImage::Format_ARGB32));
    own(image);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("copy ignored, not text: ")) > 0; },
                                kProgramTimeoutMs))
        << debugLog().toStdString();

    // Someone else copies "copied elsewhere", which the program keeps above "ptarmigan"; a click
    // on the "ptarmigan" row puts it back on the clipboard.
    const int laidOut = countInLog(QStringLiteral("flyout relayout frame="));
    auto* other = new QMimeData;
    other->setText(QStringLiteral("copied elsewhere"));
    own(other);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return countInLog(QStringLiteral("clipboard clips=2")) > 0
                && countInLog(QStringLiteral("flyout relayout frame=")) > laidOut;
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();
    const std::optional<QRectF> second = placedInFlyout(QStringLiteral("clipboard row 1"));
    ASSERT_TRUE(second) << debugLog().toStdString();
    click(second->center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard) == QStringLiteral("ptarmigan"); },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // The hook shows the newest clip, "copied elsewhere", beside the open flyout.
    const QString newest = previewByHook();
    EXPECT_TRUE(newest.endsWith(QStringLiteral(" kind=Text characters=16"))) << newest.toStdString();

    ASSERT_NO_FATAL_FAILURE(stop());
    EXPECT_TRUE(QFile::exists(statePath()));
    EXPECT_EQ(filesHolding("ptarmigan"), QStringList());
    EXPECT_EQ(filesHolding("hunter2"), QStringList());
}

} // namespace
