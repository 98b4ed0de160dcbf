// The clipboard history in the built program, worked as a user would: a text copied in
// another program is listed in the flyout, a password and an image are not; resting on the row
// previews it, a click copies it back; the preview hook shows it; nothing of it is written.

#include "ProgramChild.h"

#include "store/coding/EnumCoding.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kChildVariable = "PELLORIN_CLIPBOARD_END_TO_END_CHILD";
constexpr int kClipboardTimeoutMs = kProgramTimeoutMs;
constexpr int kClipboardScreenHeight = 1080;
constexpr double kClipboardScale = 0.375;

TEST(ClipboardEndToEndTest, ATextIsKeptPreviewedAndCopiedBackButNeverWritten)
{
    runProgramChild(kChildVariable, "ClipboardEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("dbus-send")});
}

class ClipboardEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    int countInLog(const QString& text) const { return static_cast<int>(debugLog().count(text)); }

    std::optional<QRectF> lastFlyout() const
    {
        const QRegularExpression frame(
            QStringLiteral("flyout show frame=\\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+)\\)"));
        std::optional<QRectF> last;
        auto matches = frame.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch shown = matches.next();
            last = QRectF(shown.captured(1).toDouble(), shown.captured(2).toDouble(), shown.captured(3).toDouble(),
                          shown.captured(4).toDouble())
                       .adjusted(80, 80, -80, -80);
        }
        return last;
    }

    void hook(const QString& name)
    {
        QProcess script;
        script.setProcessEnvironment(environment);
        script.start(QStandardPaths::findExecutable(QStringLiteral("dbus-send")),
                     {QStringLiteral("--session"), QStringLiteral("--type=signal"),
                      QStringLiteral("/app/pellorin/Pellorin"), QStringLiteral("app.pellorin.Pellorin.") + name});
        ASSERT_TRUE(script.waitForFinished(kClipboardTimeoutMs));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    void move(QPointF at)
    {
        runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(qRound(at.x())),
                                            QString::number(qRound(at.y()))});
    }

    // This process owns CLIPBOARD with `data`, as another program copying would.
    static void own(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard); }
};

const bool childRegistered =
    registerChildTest<ClipboardEndToEndChild>(kChildVariable, "ClipboardEndToEndChild", __FILE__, __LINE__);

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kClipboardTimeoutMs)) << output();

    // "alpha" is copied until the watcher, which starts on a later turn, has kept it: the hook
    // then finds a clip (and, with no flyout open, no window to show it by).
    const QString noOwner = QStringLiteral("clipboard preview: no owner window");
    for (int attempt = 0; attempt < 20 && countInLog(noOwner) == 0; ++attempt) {
        auto* alpha = new QMimeData;
        alpha->setText(QStringLiteral("alpha"));
        own(alpha);
        // The poll runs once a second: the hook is sent until it finds the clip.
        for (int poll = 0; poll < 4 && countInLog(noOwner) == 0; ++poll) {
            ASSERT_NO_FATAL_FAILURE(hook(QStringLiteral("PellorinClipboardPreview")));
            (void)QTest::qWaitFor([&] { return countInLog(noOwner) > 0; }, 600);
        }
    }
    ASSERT_GT(countInLog(noOwner), 0) << debugLog().toStdString();

    // A password marked secret, then an image with a caption.
    auto* secret = new QMimeData;
    secret->setText(QStringLiteral("hunter2"));
    secret->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    own(secret);
    auto* image = new QMimeData;
    image->setText(QStringLiteral("caption"));
    image->setImageData(QImage(8, 8, QImage::Format_ARGB32));
    own(image);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(QStringLiteral("copy ignored, not text: ")) > 0; },
                                kClipboardTimeoutMs))
        << debugLog().toStdString();

    // The card opens the flyout: one row.
    const double dockLength = (190.674 + 22 + 18 + 117) * kClipboardScale;
    const double dockTop = (kClipboardScreenHeight - std::ceil(dockLength)) / 2;
    const double cardX = 12 + std::ceil((190.674 + 22) * kClipboardScale) / 2.0;
    const QPointF card(cardX, dockTop + (11 + 190.674 / 2) * kClipboardScale);
    for (int attempt = 0; attempt < 10 && countInLog(QStringLiteral("flyout show frame=")) == 0; ++attempt) {
        click(card);
        (void)QTest::qWaitFor([&] { return countInLog(QStringLiteral("flyout show frame=")) > 0; }, 2000);
    }
    const std::optional<QRectF> content = lastFlyout();
    ASSERT_TRUE(content) << debugLog().toStdString();

    // Resting on the first row (under the title) shows the preview.
    const QPointF row(content->left() + 32 + 120, content->top() + 20 + 24 + 10 + 15);
    for (int attempt = 0; attempt < 10 && countInLog(QStringLiteral("preview show ")) == 0; ++attempt) {
        move(row + QPointF(0, attempt % 2));
        (void)QTest::qWaitFor([&] { return countInLog(QStringLiteral("preview show ")) > 0; }, 1500);
    }
    ASSERT_GT(countInLog(QStringLiteral("clipboard preview show frame=")), 0) << debugLog().toStdString();

    // Someone else copies; a click on the row puts "alpha" back.
    auto* other = new QMimeData;
    other->setText(QStringLiteral("elsewhere"));
    own(other);
    click(row);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Clipboard) == QStringLiteral("alpha"); },
        kClipboardTimeoutMs));

    // The hook shows the newest clip beside the open flyout.
    const int shown = countInLog(QStringLiteral("clipboard preview show frame="));
    ASSERT_NO_FATAL_FAILURE(hook(QStringLiteral("PellorinClipboardPreview")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return countInLog(QStringLiteral("clipboard preview show frame=")) > shown; }, kClipboardTimeoutMs))
        << debugLog().toStdString();

    pellorin.terminate();
    ASSERT_TRUE(pellorin.waitForFinished(kClipboardTimeoutMs));
    QFile saved(statePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray written = saved.readAll();
    EXPECT_FALSE(written.contains("alpha"));
    EXPECT_FALSE(written.contains("hunter2"));
    EXPECT_FALSE(debugLog().contains(QStringLiteral("hunter2")));
}

} // namespace
