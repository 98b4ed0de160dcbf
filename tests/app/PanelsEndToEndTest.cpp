// The panels of the built program on small screens, without and with a compositor:
// - flyouts come in whole: the frames of each entrance show the content long before the
//   spring ends (never an empty bubble), and the last frame of the entrance is the live
//   flyout that takes over from it (nothing pops in at the hand-over);
// - the expenses flyout with a full day and its month picker stand wholly on the screen (the
//   flyout's body scrolls);
// - no window of the program shows black, or anything else than what is below it, around the
//   body it paints (the flyout's margins, also while its month picker is open, the hydration
//   callout's box, the dock's margins, the picker's corners);
// - Settings → What's New lists every note, and the list stays painted as it scrolls.
// The harness fails the run on any painting warning in the program's output.
//
// Each screen size and compositor runs in a child on an X server of its own.

#include "DesktopBackdrop.h"
#include "ProgramChild.h"
#include "SettingsReplica.h"

#include "dock/AnimationClock.h"
#include "features/focus/model/FocusTask.h"
#include "features/money/model/Expense.h"
#include "flyout/FlyoutScrollList.h"
#include "platform/X11Window.h"
#include "settings/SettingsButton.h"
#include "settings/UpdatesSection.h"
#include "support/StoreFixtures.h"
#include "updates/WhatsNewController.h"
#include "updates/WhatsNewView.h"
#include "updates/model/ReleaseNote.h"

#include <QDBusMessage>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kPanelsChildVariable = "PELLORIN_PANELS_END_TO_END_CHILD";
constexpr auto kCompositorVariable = "PELLORIN_PANELS_END_TO_END_COMPOSITOR";

void runPanelsChild(QSize screen, bool compositor)
{
    if (compositor && QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
        GTEST_SKIP() << "picom is not installed";
    qputenv(kCompositorVariable, compositor ? "1" : "0");
    runProgramChild(kPanelsChildVariable, "PanelsEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")}, screen);
    qunsetenv(kCompositorVariable);
}

TEST(PanelsEndToEndTest, StayOnASmallScreenWithoutACompositor)
{
    runPanelsChild(QSize(1366, 768), false);
}

TEST(PanelsEndToEndTest, StayOnASmallScreenWithACompositor)
{
    runPanelsChild(QSize(1366, 768), true);
}

TEST(PanelsEndToEndTest, StayOnAWideScreenWithoutACompositor)
{
    runPanelsChild(QSize(1440, 900), false);
}

TEST(PanelsEndToEndTest, StayOnAWideScreenWithACompositor)
{
    runPanelsChild(QSize(1440, 900), true);
}

// The spread (standard deviation) of the lightness over `area` of `image`: none for a plain
// fill, much where text and controls are drawn over it.
double lightnessSpread(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    double sum = 0;
    double squares = 0;
    const double count = double(inside.width()) * inside.height();
    if (count <= 0)
        return 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double lightness = qGray(line[x]);
            sum += lightness;
            squares += lightness * lightness;
        }
    }
    const double mean = sum / count;
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

// The share of the pixels of `area` where `a` and `b` differ by more than a rounding, in any
// channel.
double differingShare(const QImage& a, const QImage& b, const QRect& area)
{
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    if (inside.isEmpty())
        return 1;
    qint64 differing = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* one = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* other = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (std::abs(qRed(one[x]) - qRed(other[x])) > 32 || std::abs(qGreen(one[x]) - qGreen(other[x])) > 32
                || std::abs(qBlue(one[x]) - qBlue(other[x])) > 32)
                ++differing;
        }
    }
    return double(differing) / (double(inside.width()) * inside.height());
}

// The flyouts whose entrances are watched, one of each sort: a grid of days (habits), a text
// field and rows that rise in one after another (focus, with its tasks) and a tall body that
// scrolls (expenses, with its full day; it stays open).
const std::vector<QString> kEntranceFlyouts{QStringLiteral("habits"), QStringLiteral("focus"),
                                            QStringLiteral("expenses")};

// A flyout comes in from 93 % of its size, 18 points towards the dock (on the left here).
constexpr double kHiddenScale = 0.93;
constexpr double kHiddenSlide = 18;

class PanelsEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    void TearDown() override
    {
        ProgramChild::TearDown();
        stopProcess(compositor);
    }

    static QColor colourAt(QPoint at)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
    }

    static bool isDesktop(const QColor& colour)
    {
        return std::abs(colour.red() - kDesktopColour.red()) < 12 &&
               std::abs(colour.green() - kDesktopColour.green()) < 12 &&
               std::abs(colour.blue() - kDesktopColour.blue()) < 12;
    }

    // The corners of each of the program's windows (outside any rounded body) show the desktop,
    // where no other window of the program (the dock beside a callout, a flyout over it) stands.
    void expectCornersShowTheDesktop(const char* when)
    {
        std::vector<std::pair<QString, QRect>> frames;
        for (const QString& id : visibleWindows()) {
            if (const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt()))
                frames.emplace_back(id, *frame);
        }
        const auto underAnother = [&](const QString& id, QPoint point) {
            return std::any_of(frames.begin(), frames.end(),
                               [&](const auto& other) { return other.first != id && other.second.contains(point); });
        };
        for (const auto& [id, frame] : frames) {
            if (frame.width() < 8 || frame.height() < 8)
                continue;
            const QRect onScreen = frame.intersected(QGuiApplication::primaryScreen()->geometry());
            for (const QPoint corner : {onScreen.topLeft() + QPoint(2, 2), onScreen.topRight() + QPoint(-2, 2),
                                        onScreen.bottomLeft() + QPoint(2, -2), onScreen.bottomRight() + QPoint(-2, -2)}) {
                if (!frame.contains(corner) || underAnother(id, corner))
                    continue;
                EXPECT_TRUE(QTest::qWaitFor([&] { return isDesktop(colourAt(corner)); }, kProgramTimeoutMs))
                    << when << ": window " << id.toStdString() << " at " << corner.x() << "," << corner.y()
                    << " shows " << colourAt(corner).name().toStdString() << " over the desktop";
            }
        }
    }

    // A flyout's window shows nothing but its bubble: every pixel outside its content (the
    // bubble with its arrow, at the dock) and the pixels at the content's corners (outside the
    // bubble's rounded corners) show the desktop (darkened by the shadow with a compositor),
    // where no other window of the program stands (a popover over it has a shape of its own).
    void expectOnlyTheBubbleShows(const QRect& window, const QRectF& content, const char* when)
    {
        QRegion others;
        for (const QString& id : visibleWindows()) {
            const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
            if (frame && *frame != window)
                others += *frame;
        }
        // The whole pixels of the bubble's rectangle.
        const QRect bubble(QPoint(qCeil(content.left()), qCeil(content.top())),
                           QPoint(qFloor(content.right()) - 1, qFloor(content.bottom()) - 1));
        const QRect onScreen = window.intersected(QGuiApplication::primaryScreen()->geometry());
        QRegion judged = QRegion(onScreen) - bubble;
        for (const QPoint corner : {bubble.topLeft(), bubble.topRight(), bubble.bottomLeft(), bubble.bottomRight()})
            judged += QRect(corner, QSize(1, 1));
        judged = (judged & onScreen) - others;
        const bool composited = qEnvironmentVariable(kCompositorVariable) == QStringLiteral("1");
        const auto showsTheDesktop = [&](const QColor& colour) {
            return composited ? apartFromTheDesktop(colour.rgb()) < 10 : isDesktop(colour);
        };
        // Every judged pixel at once, until all of them show the desktop.
        qsizetype wrong = 0;
        QRect wrongArea;
        QColor wrongColour;
        const bool clear = QTest::qWaitFor(
            [&] {
                const QImage picture = shot(onScreen);
                wrong = 0;
                wrongArea = QRect();
                for (const QRect& rect : judged) {
                    for (int y = rect.top(); y <= rect.bottom(); ++y) {
                        for (int x = rect.left(); x <= rect.right(); ++x) {
                            const QColor colour = picture.pixelColor(x - onScreen.left(), y - onScreen.top());
                            if (showsTheDesktop(colour))
                                continue;
                            ++wrong;
                            wrongArea |= QRect(x, y, 1, 1);
                            wrongColour = colour;
                        }
                    }
                }
                return wrong == 0;
            },
            kProgramTimeoutMs);
        EXPECT_TRUE(clear) << when << ": the flyout's window shows " << wrong << " pixels around its bubble, within "
                           << wrongArea.x() << "," << wrongArea.y() << " " << wrongArea.width() << "x"
                           << wrongArea.height() << " (" << wrongColour.name().toStdString() << ") over the desktop";
    }

    // Sends the hook that opens the flyout `kind`, or closes it when it is open.
    void toggleFlyout(const QString& kind) { sendHook(QStringLiteral("PellorinOpenFlyout"), kind); }

    // What one entrance of a flyout showed.
    struct Entrance {
        // The flyout's window, and its content within: the window less its margins.
        QRect panel;
        QRect content;
        // Of each picture taken before the flyout said it had settled, in order: where the
        // bubble's edge away from the dock stood on the content's middle row (-1 where no
        // bubble showed there) and the spread of the lightness inside the bubble.
        std::vector<std::pair<int, double>> frames;
        // The last of those pictures, and the flyout at rest, once its live widgets stand in.
        QImage lastFrame;
        QImage live;
    };

    // The picture of the flyout's window at `panel` now.
    static QImage panelShot(const QRect& panel) { return shot(panel).convertToFormat(QImage::Format_RGB32); }

    // Inside the bubble however far it has come in: it grows from 93 % of its size about the
    // middle of its side at the dock, moved towards the dock. `content` in the panel's picture.
    static QRect alwaysInTheBubble(const QRect& content)
    {
        const int inset = 24;
        const int grown = int(std::ceil((1 - kHiddenScale) / 2 * content.height()));
        return QRect(QPoint(content.left() + inset, content.top() + grown + inset),
                     QPoint(content.left() + int(kHiddenScale * content.width() - kHiddenSlide) - inset,
                            content.bottom() - grown - inset));
    }

    // Where the bubble's edge away from the dock stands on the middle row of `content` in the
    // panel's picture: the last pixel from the left that the bubble tints; -1 where none.
    static int farEdge(const QImage& image, const QRect& content)
    {
        const int row = content.center().y();
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int x = std::min(image.width() - 1, content.right() + 4); x >= content.left(); --x) {
            if (apartFromTheDesktop(line[x]) >= 10)
                return x;
        }
        return -1;
    }

    // The debug log's length now, and whether it has gained `line` since it was `from` long:
    // read from there on, not whole, to keep up with an entrance's frames.
    qint64 logLength() const { return QFileInfo(logPath()).size(); }
    bool loggedSince(qint64 from, const QString& line) const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Cut when it grew too long: the new lines stand at its start.
        if (file.size() >= from)
            file.seek(from);
        return QString::fromUtf8(file.readAll()).contains(line);
    }
    QString logPath() const { return home.path() + QStringLiteral("/state/Pellorin/debug.log"); }

    // Where the scroll list that moved or changed last stands, and its end, as it last said.
    std::optional<std::pair<int, int>> scrollPosition() const
    {
        static const QRegularExpression line(QStringLiteral("scroll list at (\\d+) of (\\d+)\n"));
        std::optional<std::pair<int, int>> last;
        auto matches = line.globalMatch(debugLog());
        while (matches.hasNext()) {
            const QRegularExpressionMatch found = matches.next();
            last = std::pair(found.captured(1).toInt(), found.captured(2).toInt());
        }
        return last;
    }

    // Opens the flyout `kind` (closing any other), takes pictures of its window as fast as the
    // screen gives them until it says it has settled, then one of it at rest; it stays open.
    Entrance watchEntrance(const QString& kind)
    {
        Entrance entrance;
        const qint64 before = logLength();
        toggleFlyout(kind);
        const QString shownLine = QStringLiteral("flyout show frame=");
        if (!QTest::qWaitFor([&] { return loggedSince(before, shownLine); }, kProgramTimeoutMs)) {
            ADD_FAILURE() << "the " << kind.toStdString() << " flyout did not show: " << debugLog().toStdString();
            return entrance;
        }
        entrance.panel = loggedFlyoutPanel().value_or(QRect());
        entrance.content = QRect(QPoint(), entrance.panel.size()).marginsRemoved(loggedFlyoutMargins());
        const QRect inside = alwaysInTheBubble(entrance.content);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kProgramTimeoutMs) {
            QImage frame = panelShot(entrance.panel);
            if (loggedSince(before, QStringLiteral("flyout settled")))
                break;
            entrance.frames.emplace_back(farEdge(frame, entrance.content), lightnessSpread(frame, inside));
            entrance.lastFrame = std::move(frame);
        }
        // Once at rest where the program put it, two pictures in a row that show the bubble, its
        // edge at one place and the same content: without a compositor the last frame of the
        // entrance may still be reaching the screen, and a busy compositor may not have shown
        // the window yet. (A clock in it may tick between two pictures, which moves neither.)
        if (flyoutAtRest() != entrance.panel) {
            ADD_FAILURE() << "the " << kind.toStdString() << " flyout did not come to rest where it showed";
            return entrance;
        }
        QImage last;
        const auto alike = [&](const QImage& a, const QImage& b) {
            return a == b
                || (farEdge(a, entrance.content) == farEdge(b, entrance.content)
                    && std::abs(lightnessSpread(a, inside) - lightnessSpread(b, inside)) < 1);
        };
        const bool still = QTest::qWaitFor(
            [&] {
                QImage now = panelShot(entrance.panel);
                const bool same = !last.isNull() && farEdge(now, entrance.content) >= 0 && alike(now, last);
                last = std::move(now);
                return same;
            },
            kProgramTimeoutMs);
        EXPECT_TRUE(still) << "the " << kind.toStdString()
                           << " flyout did not stand still at rest with its bubble shown";
        entrance.live = std::move(last);
        return entrance;
    }

    // The flyout `kind` comes in with its content: the pictures of its entrance show the
    // content coming in while the bubble still grows, well in sight before the bubble stands
    // still, never an empty bubble; and the last one before the hand-over is the live flyout.
    // Judged only when the screen gave a picture of the bubble late in its growth (a busy
    // machine draws few frames).
    void expectTheEntranceShowsTheContent(const QString& kind)
    {
        const Entrance entrance = watchEntrance(kind);
        if (entrance.live.isNull() || entrance.frames.empty())
            return;
        const QRect inside = alwaysInTheBubble(entrance.content);
        const int restingEdge = farEdge(entrance.live, entrance.content);
        const double restingSpread = lightnessSpread(entrance.live, inside);
        ASSERT_GT(restingEdge, entrance.content.center().x()) << kind.toStdString() << ": no bubble at rest";
        ASSERT_GT(restingSpread, 4) << kind.toStdString() << ": no content at rest";
        // How far the bubble has come in (0 hidden, 1 at rest) by where its far edge stands.
        const double travel = (1 - kHiddenScale) * (restingEdge - entrance.content.left()) + kHiddenSlide;
        const auto progress = [&](int edge) { return edge < 0 ? 0.0 : 1 - (restingEdge - edge) / travel; };
        constexpr double kAtRest = 0.985;

        // The entrance from its first picture of a small bubble on: the pictures before show
        // what stood there before (the flyout that closed for it, going).
        const auto start = std::find_if(entrance.frames.begin(), entrance.frames.end(), [&](const auto& frame) {
            return progress(frame.first) > 0 && progress(frame.first) < 0.7;
        });
        std::vector<std::pair<int, double>> moving(start, entrance.frames.end());
        // Without a compositor the screen can be read while the program is still putting a
        // frame on it: the bubble's edge already new, its inside still the frame before, and a
        // starved program may leave it so for a few pictures. Such a frame is finished by a
        // later picture of the same bubble or by the next frame, so each picture's content
        // counts as the most that the pictures of its bubble and the one after them show (an
        // empty bubble stays empty in all of them).
        for (std::size_t i = 0; i < moving.size(); ++i) {
            std::size_t j = i;
            while (j + 1 < moving.size() && moving[j + 1].first == moving[i].first)
                ++j;
            const std::size_t last = std::min(j + 1, moving.size() - 1);
            for (std::size_t k = i + 1; k <= last; ++k)
                moving[i].second = std::max(moving[i].second, moving[k].second);
        }
        std::string frames;
        bool lateInItsGrowth = false;
        std::optional<double> contentFrom;
        bool grownFirst = false;
        for (const auto& [edge, spread] : moving) {
            const double p = progress(edge);
            const double content = spread / restingSpread;
            frames += QStringLiteral(" %1/%2").arg(p, 0, 'f', 2).arg(content, 0, 'f', 2).toStdString();
            if (p >= 0.7 && p < kAtRest)
                lateInItsGrowth = true;
            if (p >= kAtRest && !contentFrom)
                grownFirst = true;
            // A trace of the content: an empty bubble shows none at all.
            if (content >= 0.05 && p > 0 && !contentFrom)
                contentFrom = p;
        }
        if (!lateInItsGrowth) {
            std::cout << kind.toStdString() << ": the screen showed too few frames of its entrance to judge (way "
                      << "in/content shown:" << frames << ")" << std::endl;
            return;
        }
        std::cout << kind.toStdString() << ": " << moving.size()
                  << " frames before the hand-over (bubble's way in/content shown:" << frames << ")" << std::endl;
        EXPECT_TRUE(contentFrom && !grownFirst)
            << kind.toStdString() << ": no content in the bubble while it grows";
        for (const auto& [edge, spread] : moving) {
            if (progress(edge) >= 0.9) {
                EXPECT_GE(spread / restingSpread, 0.25)
                    << kind.toStdString() << ": a bubble " << int(progress(edge) * 100) << " % of the way in "
                    << "shows little of its content";
            }
        }
        // The hand-over: the content inside the bubble as the entrance last drew it is the
        // live one. Judged when the last picture shows the content nearly in, as the entrance
        // draws it last: a busy machine may give its last picture well before the content's
        // last steps, which the program then draws unseen.
        const double lastContent = entrance.frames.back().second / restingSpread;
        if (progress(entrance.frames.back().first) >= kAtRest && lastContent < 0.9) {
            std::cout << kind.toStdString() << ": the last picture came too early to judge the hand-over (content "
                      << int(lastContent * 100) << " % in)" << std::endl;
        } else if (progress(entrance.frames.back().first) >= kAtRest) {
            const double differing = differingShare(entrance.lastFrame, entrance.live, inside);
            std::cout << kind.toStdString() << ": the hand-over changes " << int(differing * 1000) / 10.0
                      << " % of the bubble's inside" << std::endl;
            EXPECT_LE(differing, 0.06) << kind.toStdString()
                                       << ": the live flyout is not the last frame of its entrance";
        }
    }

    // Settings → What's New: the panel lists every note, painted, and stays painted while the
    // wheel scrolls the list to its end.
    void expectWhatsNewShowsEveryNote();

    Desktop desktop;
    QProcess compositor;
};

const bool panelsChildRegistered =
    registerChildTest<PanelsEndToEndChild>(kPanelsChildVariable, "PanelsEndToEndChild", __FILE__, __LINE__);

void PanelsEndToEndChild::TestBody()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    desktop.setGeometry(screen);
    desktop.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return isDesktop(colourAt(screen.center())); }, kProgramTimeoutMs));
    if (qEnvironmentVariable(kCompositorVariable) == QStringLiteral("1")) {
        compositor.start(QStringLiteral("picom"), {QStringLiteral("--config"), QStringLiteral("/dev/null"),
                                                   QStringLiteral("--backend"), QStringLiteral("xrender")});
        ASSERT_TRUE(QTest::qWaitFor([] { return X11Window::compositorPresent(); }, kProgramTimeoutMs));
        // The selection comes before the first composited frame.
        ASSERT_TRUE(compositorComposites(kProgramTimeoutMs)) << "picom does not composite";
    }

    // Expenses with a full day, and a drink due: the hydration callout is up.
    AppState state = withCards({DockCard::expenses, DockCard::hydration, DockCard::habits, DockCard::focus});
    state.expenseLog.clear();
    for (const char* amount : {"12.5", "3", "48", "7.25", "19", "5"}) {
        Expense expense;
        expense.id = QUuid::createUuid();
        expense.amount = *Decimal::fromText(amount);
        expense.note = QStringLiteral("Entry %1").arg(QLatin1String(amount));
        expense.date = Date::now();
        state.expenseLog.push_back(expense);
    }
    state.hydrationTimer.dueDate = localDate(2020, 1, 1);
    // A large dock: the flyouts stand well away from the screen's edge.
    state.appearance.dockScale = 0.6;
    // Tasks: the focus flyout's rows rise in within its entrance.
    for (const char* title : {"Write the report", "Call the bank", "Water the plants", "Book the train"}) {
        FocusTask task;
        task.id = QUuid::createUuid();
        task.title = QString::fromLatin1(title);
        state.tasks.push_back(task);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleWindows().size() >= 2; }, kProgramTimeoutMs)) << output();
    expectCornersShowTheDesktop("the dock and its callout");

    // Each flyout comes in whole. The pointer rests on the dock's last card, away from the
    // flyouts, so no row under it takes a hover that only the live widgets show.
    moveTo(cardCentre(QStringLiteral("expenses"), 0.8));
    for (const QString& kind : kEntranceFlyouts)
        expectTheEntranceShowsTheContent(kind);

    // The expenses flyout, opened last, is up.
    ASSERT_TRUE(debugLog().contains(QStringLiteral("toggleFlyout expenses"))) << debugLog().toStdString();
    flyoutAtRest();
    // Wholly inside the available area: the header above and the budget's controls below.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    std::optional<QRectF> content;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (content = flyoutContent()).has_value(); }, kProgramTimeoutMs));
    EXPECT_TRUE(QRectF(available).contains(*content))
        << content->x() << "," << content->y() << " " << content->width() << "x" << content->height() << " on "
        << available.width() << "x" << available.height();
    EXPECT_TRUE(QRectF(available).contains(*lastFlyout()));
    expectCornersShowTheDesktop("the expenses flyout");
    expectOnlyTheBubbleShows(*flyoutWindow(), *content, "the expenses flyout");
    // Readable over the desktop: its body shows the look's neutral colours, nothing of the
    // green behind it (a compositor here blurs nothing).
    flyoutAtRest();
    const QPoint body(qRound(content->center().x()), qRound(content->top()) + 4);
    const auto neutral = [&] {
        const QColor colour = colourAt(body);
        return std::abs(colour.green() - colour.red()) < 12;
    };
    EXPECT_TRUE(QTest::qWaitFor(neutral, kProgramTimeoutMs))
        << "the flyout's body at " << body.x() << "," << body.y() << " shows " << colourAt(body).name().toStdString();

    // The month picker, opened from the date button just right of the day-before chevron,
    // stands wholly inside the available area and shows nothing but its body over the desktop.
    const std::optional<QRectF> dayBefore = placedInFlyout(QStringLiteral("expenses day before"));
    ASSERT_TRUE(dayBefore) << debugLog().toStdString();
    const QStringList withoutPicker = visibleWindows();
    click(QPointF(dayBefore->right() + 18, dayBefore->center().y()));
    std::optional<QRect> picker;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A new window of a calendar's size (not a tooltip).
            for (const QString& id : visibleWindows()) {
                const std::optional<QRect> frame = X11Window::geometryOnScreen(id.toUInt());
                if (!withoutPicker.contains(id) && frame && frame->width() > 100 && frame->height() > 100)
                    picker = frame;
            }
            return picker.has_value();
        },
        kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_TRUE(available.contains(*picker))
        << picker->x() << "," << picker->y() << " " << picker->width() << "x" << picker->height() << " on "
        << available.width() << "x" << available.height();
    expectCornersShowTheDesktop("the month picker");
    // The flyout still shows nothing but its bubble beside it.
    expectOnlyTheBubbleShows(*flyoutWindow(), *content, "the expenses flyout under its month picker");
    key(QStringLiteral("Escape"));

    expectWhatsNewShowsEveryNote();
}

void PanelsEndToEndChild::expectWhatsNewShowsEveryNote()
{
    AnimationClock::setFinishing(true);
    // Settings from a second launch, on its Updates page; where its controls are comes from the
    // same window laid out here.
    SettingsReplica settings(statePath());
    QProcess opener;
    launch(opener, {QStringLiteral("--open-settings")});
    ASSERT_TRUE(opener.waitForFinished(kProgramTimeoutMs))
        << "the second launch: " << opener.readAll().toStdString() << "\nthe program: " << output()
        << debugLog().toStdString();
    const auto windowNamed = [&](const QString& name) {
        const QStringList ids = visibleWindows(QStringLiteral("^") + name + QStringLiteral("$"));
        return ids.isEmpty() ? std::optional<quint32>() : std::optional<quint32>(ids.constFirst().toUInt());
    };
    // Placed: taken in by the window manager, its frame the same twice in a row.
    const auto placed = [&](const QString& name) {
        std::optional<QRect> last;
        std::optional<QRect> frame;
        const bool settled = QTest::qWaitFor(
            [&] {
                const std::optional<quint32> id = windowNamed(name);
                frame = id ? X11Window::geometryOnScreen(*id) : std::nullopt;
                const bool same = frame && frame == last && X11Window::stackingOrder().contains(*id);
                last = frame;
                return same;
            },
            kProgramTimeoutMs);
        return settled ? frame : std::nullopt;
    };
    const std::optional<QRect> window = placed(QStringLiteral("Pellorin Settings"));
    ASSERT_TRUE(window) << debugLog().toStdString() << output();
    const QString pageLine = QStringLiteral("settings page updates");
    const qsizetype pages = debugLog().count(pageLine);
    click(QPointF(window->topLeft() + settings.centre(settings.view->row(SettingsPage::updates))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(pageLine) > pages; }, kProgramTimeoutMs))
        << debugLog().toStdString();
    settings.view->selectPage(SettingsPage::updates);
    const auto* updates = settings.view->pageBody()->findChild<UpdatesSection*>();
    ASSERT_NE(updates, nullptr);

    // Every note, from the first release on.
    const QString running = WhatsNewController::runningVersion();
    const std::vector<ReleaseNote> notes = ReleaseNote::notes(running);
    ASSERT_GE(notes.size(), 2U) << "version " << running.toStdString() << " has too few notes to scroll";
    QStringList versions;
    for (const ReleaseNote& note : notes)
        versions.append(note.version);
    const QString panelLine = QStringLiteral("what's new panel ");
    const QString enteredLine = QStringLiteral("panel entrance ended");
    const qsizetype panels = debugLog().count(panelLine);
    const qsizetype entered = debugLog().count(enteredLine);
    click(QPointF(window->topLeft() + settings.centre(updates->whatsNew())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(panelLine) > panels; }, kProgramTimeoutMs))
        << debugLog().toStdString() << output();
    EXPECT_TRUE(debugLog().contains(panelLine + versions.join(QLatin1Char(' ')) + QLatin1Char('\n')))
        << "not every note: " << versions.join(QLatin1Char(' ')).toStdString();
    const std::optional<QRect> panel = placed(QStringLiteral("What's New"));
    ASSERT_TRUE(panel) << debugLog().toStdString() << output();
    // Its entrance ends: the list is drawn live from then on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return debugLog().count(enteredLine) > entered; }, kProgramTimeoutMs))
        << "the panel's entrance did not end";

    // The list, as the same panel lays it out here; its middle, away from the edge fades and
    // the scroll bar.
    WhatsNewView replica(notes, running, {});
    replica.fit();
    const FlyoutScrollList* list = replica.scrollList();
    ASSERT_NE(list, nullptr) << "every note fits without scrolling";
    const QRect listArea(panel->topLeft() + list->mapTo(&replica, QPoint()), list->size());
    const QRect middle(8, listArea.height() / 6, listArea.width() - 28, listArea.height() * 2 / 3);
    const auto listShot = [&] { return shot(listArea).convertToFormat(QImage::Format_RGB32).copy(middle); };
    // Text over the panel's plain fill; a blank list is that fill alone.
    constexpr double kPainted = 8;
    QImage seen;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            seen = listShot();
            return lightnessSpread(seen, seen.rect()) >= kPainted;
        },
        kProgramTimeoutMs))
        << "the list is blank (lightness spread " << lightnessSpread(seen, seen.rect()) << ")";

    // Three notches at a time, until the list says it stands at its end; after each turn of
    // the wheel it moves on and shows its text.
    moveTo(QPointF(listArea.center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrollPosition().has_value(); }, kProgramTimeoutMs))
        << debugLog().toStdString();
    int steps = 0;
    while (scrollPosition()->first < scrollPosition()->second && steps < 30) {
        const int before = scrollPosition()->first;
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("5")});
        ASSERT_TRUE(QTest::qWaitFor([&] { return scrollPosition()->first > before; }, kProgramTimeoutMs))
            << "the wheel did not move the list from " << before << ": " << debugLog().toStdString();
        ++steps;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                seen = listShot();
                return lightnessSpread(seen, seen.rect()) >= kPainted;
            },
            kProgramTimeoutMs))
            << "the list went blank after " << steps * 3 << " notches";
    }
    const bool atTheEnd = scrollPosition()->first == scrollPosition()->second;
    EXPECT_GE(steps, 2) << "the list did not scroll";
    EXPECT_TRUE(atTheEnd) << "the list never reached its end";
    std::cout << "What's New: " << notes.size() << " notes, scrolled to the end in " << steps * 3 << " notches"
              << std::endl;
}

} // namespace
