/*
 * Checks that ClipboardPasteboard counts changes of the Qt clipboard and turns the offered formats
 * into its own type markers. The tests write through the wrapper or directly to QClipboard, as
 * another program would, then compare the count and the reported types. The clipboard is shared by
 * the whole process, so counts are compared with a starting value.
 */
#include "platform/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// The caller gets an object without a parent; passing it to setMimeData hands ownership to the
// clipboard.
QMimeData* textWith(const QString& text, const QString& extraType = {}, const QByteArray& extraData = {})
{
    auto* data = new QMimeData;
    data->setText(text);
    if (!extraType.isEmpty())
        data->setData(extraType, extraData);
    return data;
}

} // namespace

TEST(ClipboardPasteboard, CountsClipboardChangesAndReportsMarkers)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ClipboardPasteboard pasteboard(clipboard, nullptr);
    const qint64 start = pasteboard.changeCount();

    pasteboard.writeString(QStringLiteral("alpha"));
    EXPECT_EQ(pasteboard.changeCount(), start + 1) << "its own write is counted on return";
    EXPECT_EQ(pasteboard.string(), QStringLiteral("alpha"));
    EXPECT_FALSE(pasteboard.types().contains(Pasteboard::concealedType));

    clipboard->setMimeData(textWith(QStringLiteral("hunter2"), QStringLiteral("x-kde-passwordManagerHint"), "secret"));
    EXPECT_EQ(pasteboard.changeCount(), start + 2);
    EXPECT_TRUE(pasteboard.types().contains(Pasteboard::concealedType));

    // The same format with another value: the hint's content decides, not its presence.
    clipboard->setMimeData(textWith(QStringLiteral("plain"), QStringLiteral("x-kde-passwordManagerHint"), "other"));
    EXPECT_FALSE(pasteboard.types().contains(Pasteboard::concealedType));

    // An image with a caption, as another program offers it.
    clipboard->setMimeData(textWith(QStringLiteral("caption"), QStringLiteral("image/png"), QByteArray(8, '\x89')));
    EXPECT_TRUE(pasteboard.types().contains(QStringLiteral("image/png")));

    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a")), QUrl::fromLocalFile(QStringLiteral("/tmp/b"))});
    clipboard->setMimeData(files);
    EXPECT_TRUE(pasteboard.types().contains(Pasteboard::fileUrlType));

    // A web address is a URL as well, but must not be reported as a file.
    auto* link = new QMimeData;
    link->setUrls({QUrl(QStringLiteral("https://example.org/"))});
    clipboard->setMimeData(link);
    EXPECT_FALSE(pasteboard.types().contains(Pasteboard::fileUrlType));

    // The PRIMARY selection is never counted.
    const qint64 before = pasteboard.changeCount();
    // Not each platform has a PRIMARY selection, so the check is skipped without one.
    if (clipboard->supportsSelection()) {
        clipboard->setText(QStringLiteral("selected"), QClipboard::Selection);
        EXPECT_EQ(pasteboard.changeCount(), before);
    }
}

TEST(ClipboardPasteboard, UriListOfOnlyLocalFiles)
{
    // Comment lines are ignored, a single remote address makes the answer false, and so does a
    // list with no file at all.
    EXPECT_TRUE(ClipboardPasteboard::onlyLocalFiles("# comment\r\nfile:///tmp/a\r\nfile:///tmp/b\r\n"));
    EXPECT_FALSE(ClipboardPasteboard::onlyLocalFiles("file:///tmp/a\r\nhttps://example.org/\r\n"));
    EXPECT_FALSE(ClipboardPasteboard::onlyLocalFiles(""));
}
