// The privacy cover in the built program: the card's switch covers the whole screen above the
// dock, a key, a click and the "PellorinBlur" hook bring it back, "Screen off" gives a black
// cover, and "Lock Screen…" asks logind (python-dbusmock on a private system bus) to lock.

#include "ProgramChild.h"
#include "../features/privacy/BusMock.h"
#include "platform/ScreenInputWatch.h"
#include "support/StoreFixtures.h"

#include <QDBusMessage>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kPrivacyChildVariable = "PELLORIN_PRIVACY_END_TO_END_CHILD";
constexpr int kPrivacyScreenWidth = 1920;
constexpr int kPrivacyScreenHeight = 1080;
constexpr double kPrivacyScale = 0.375;
constexpr double kCardHeight = 84.674;

TEST(PrivacyEndToEndTest, TheSwitchCoversTheScreenUntilAPressAndTheFlyoutLocks)
{
    runProgramChild(kPrivacyChildVariable, "PrivacyEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon"), QStringLiteral("/usr/bin/python3")});
}

class PrivacyEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    static QImage shot()
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }


    // The cover windows the program shows, with their frames.
    QList<QRect> covers() const
    {
        QList<QRect> frames;
        for (const QString& id : visibleWindows(QStringLiteral("Pellorin privacy cover"))) {
            if (const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt()))
                frames << *frame;
        }
        return frames;
    }

    // Waits for the debug log to gain `line` (counted from `from` occurrences).
    bool logged(const QString& line, int times = 1)
    {
        return QTest::qWaitFor([&] { return debugLog().count(line) >= times; }, kProgramTimeoutMs);
    }

    // The state letter of a process as the kernel shows it ('T' while stopped).
    static char processState(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray text = stat.readAll();
        const qsizetype end = text.lastIndexOf(')');
        return end >= 0 && end + 2 < text.size() ? text.at(end + 2) : char(0);
    }

    // The accent-coloured pixels of `area` on the screen, by row, lowest first.
    static std::optional<QPoint> lowestAccent(const QRect& area)
    {
        const QImage image = shot().copy(area);
        for (int y = image.height() - 1; y >= 0; --y) {
            int sum = 0;
            int count = 0;
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() > 180 && c.red() < 120 && c.blue() - c.green() > 60) {
                    sum += x;
                    ++count;
                }
            }
            if (count > 3)
                return area.topLeft() + QPoint(sum / count, y - 3);
        }
        return std::nullopt;
    }
};

const bool privacyChildRegistered =
    registerChildTest<PrivacyEndToEndChild>(kPrivacyChildVariable, "PrivacyEndToEndChild", __FILE__, __LINE__);

void PrivacyEndToEndChild::TestBody()
{
    LogindMock logind;
    ASSERT_TRUE(logind.isReady()) << "python-dbusmock's logind did not start";
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), logind.bus.address());

    // A dock with the privacy card alone.
    AppState state = withCards({DockCard::privacy});
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindows().isEmpty(); }, kProgramTimeoutMs)) << output();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowManaged(); }, kProgramTimeoutMs))
        << output();

    const double dockLength = (kCardHeight + 22 + 18 + 117) * kPrivacyScale;
    const double dockTop = (kPrivacyScreenHeight - std::ceil(dockLength)) / 2;
    const QPointF onSwitch(12 + std::ceil((190.674 + 22) * kPrivacyScale) / 2.0, dockTop + (11 + kCardHeight / 2) * kPrivacyScale);
    const QRect screen(0, 0, kPrivacyScreenWidth, kPrivacyScreenHeight);

    // The switch frosts the whole screen, above the dock; a key brings it back.
    click(onSwitch);
    ASSERT_TRUE(logged(QStringLiteral("screen cover build mode=frost panes=2 screens=1"))) << debugLog().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return covers().size() == 2; }, kProgramTimeoutMs));
    for (const QRect& frame : covers())
        EXPECT_EQ(frame, screen);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
    ASSERT_TRUE(logged(QStringLiteral("screen blur "))) << debugLog().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return covers().isEmpty(); }, kProgramTimeoutMs));

    // Shift alone leaves it up; a click anywhere brings it back.
    click(onSwitch);
    ASSERT_TRUE(logged(QStringLiteral("screen cover build mode=frost"), 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return covers().size() == 2; }, kProgramTimeoutMs));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
    click(QPointF(900, 500));
    ASSERT_TRUE(logged(QStringLiteral("screen blur "), 2)) << debugLog().toStdString();
    EXPECT_EQ(debugLog().count(QStringLiteral("screen blur ")), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return covers().isEmpty(); }, kProgramTimeoutMs));

    // The hook puts it up and "clear" takes it down.
    sendHook(QStringLiteral("PellorinBlur"), std::nullopt);
    ASSERT_TRUE(logged(QStringLiteral("screen cover build mode=frost"), 3));
    sendHook(QStringLiteral("PellorinBlur"), QStringLiteral("clear"));
    ASSERT_TRUE(logged(QStringLiteral("screen blur debug hook"))) << debugLog().toStdString();

    // The flyout: "Screen off" stored, then the switch gives a black cover over the dock too.
    sendHook(QStringLiteral("PellorinOpenFlyout"), QStringLiteral("privacy"));
    ASSERT_TRUE(logged(QStringLiteral("flyout show frame="))) << debugLog().toStdString();
    const std::optional<QRectF> shown = lastFlyout();
    ASSERT_TRUE(shown);
    const QRect content = shown->toRect();
    // The chosen "Blur" chip is the accent's in the upper half; "Screen off" stands right of it.
    std::optional<QPoint> chip;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (chip = lowestAccent(content.adjusted(0, 0, 0, -content.height() / 2))).has_value(); },
                                kProgramTimeoutMs));
    click(QPointF(chip->x() + 45, chip->y()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<AppState> now = savedState();
            return now && now->privacy.cover == ScreenShade::dark;
        },
        kProgramTimeoutMs))
        << debugLog().toStdString();

    // "Lock Screen…", the lowest accent text of the flyout, reaches logind's Lock.
    std::optional<QPoint> link = lowestAccent(content);
    ASSERT_TRUE(link);
    click(QPointF(*link));
    EXPECT_TRUE(QTest::qWaitFor([&] { return logind.sessionCalls(QStringLiteral("Lock")).size() == 1; }, kProgramTimeoutMs))
        << "logind was not asked to lock";

    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    click(onSwitch);
    ASSERT_TRUE(logged(QStringLiteral("screen cover build mode=dark panes=1 screens=1"))) << debugLog().toStdString();
    // Black everywhere once the fade has run, the dock's place included.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage image = shot();
            for (const QPoint at : {onSwitch.toPoint(), QPoint(5, 5), QPoint(960, 540), QPoint(1900, 1070)}) {
                if (image.pixelColor(at) != QColor(Qt::black))
                    return false;
            }
            return true;
        },
        kProgramTimeoutMs))
        << "the dark cover is not black over the screen";
    // A window of another program mapped on top meanwhile goes under the covers again.
    QWidget intruder(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    intruder.setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette red;
    red.setColor(QPalette::Window, Qt::red);
    intruder.setPalette(red);
    intruder.setAutoFillBackground(true);
    intruder.setGeometry(600, 400, 200, 200);
    intruder.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(quint32(intruder.winId())); }, kProgramTimeoutMs));
    const auto coversOnTop = [&] {
        const QList<quint32> stack = X11Window::rootChildren();
        const qsizetype below = stack.indexOf(quint32(intruder.winId()));
        const QStringList ids = visibleWindows(QStringLiteral("Pellorin privacy cover"));
        return below >= 0 && !ids.isEmpty() && std::all_of(ids.begin(), ids.end(), [&](const QString& id) {
                   return stack.indexOf(id.toUInt()) > below;
               });
    };
    EXPECT_TRUE(QTest::qWaitFor(coversOnTop, kProgramTimeoutMs)) << "another window stands above the cover";
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("space")});
    ASSERT_TRUE(logged(QStringLiteral("screen blur "), 4)) << debugLog().toStdString();
    intruder.hide();

    // The flyout has the focus when the cover comes up and goes away (its window unmapped), a
    // window of another program is mapped over the cover under the pointer, and a key is
    // pressed: all while the program is held, as a busy machine may hold it, so that it hears
    // of them together. The key went to no window of the program, and still lifts the cover.
    const qsizetype shows = debugLog().count(QStringLiteral("flyout show frame="));
    sendHook(QStringLiteral("PellorinOpenFlyout"), QStringLiteral("privacy"));
    ASSERT_TRUE(logged(QStringLiteral("flyout show frame="), int(shows) + 1)) << debugLog().toStdString();
    quint32 flyout = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            flyout = X11Window::focusWindow();
            return visibleWindows().contains(QString::number(flyout));
        },
        kProgramTimeoutMs))
        << "the flyout takes the focus";
    sendHook(QStringLiteral("PellorinBlur"), std::nullopt);
    ASSERT_TRUE(logged(QStringLiteral("screen cover build mode=dark"), 2)) << debugLog().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !covers().isEmpty(); }, kProgramTimeoutMs));
    ASSERT_EQ(X11Window::focusWindow(), flyout) << "the cover leaves the focus where it was";

    ScreenInputWatch server;
    ASSERT_TRUE(server.start());
    QSignalSpy pressedElsewhere(&server, &ScreenInputWatch::pressed);
    QSignalSpy pressedHere(&server, &ScreenInputWatch::dropped);
    ASSERT_EQ(::kill(pid_t(pellorin.processId()), SIGSTOP), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processState(pellorin.processId()) == 'T'; }, kProgramTimeoutMs));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), QString::number(flyout)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !X11Window::viewable(flyout); }, kProgramTimeoutMs));
    intruder.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::viewable(quint32(intruder.winId())); }, kProgramTimeoutMs));
    moveTo(QPointF(700, 500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() != flyout; }, kProgramTimeoutMs));
    key(QStringLiteral("space"));
    // The X server has taken the key in once this program's own watch hears of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pressedElsewhere.isEmpty() || !pressedHere.isEmpty(); }, kProgramTimeoutMs));
    ASSERT_EQ(::kill(pid_t(pellorin.processId()), SIGCONT), 0);
    ASSERT_TRUE(logged(QStringLiteral("screen blur "), 5)) << debugLog().toStdString();
    const QStringList lifts = debugLog().split(QLatin1Char('\n')).filter(QStringLiteral(" screen blur "));
    EXPECT_TRUE(lifts.constLast().endsWith(QStringLiteral(" screen blur global event"))) << debugLog().toStdString();

    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
