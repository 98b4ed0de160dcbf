// Moves the built program's dock with Alt-drag under a real window manager (openbox), as a
// user does with xdotool: the pointer rests on a card, Alt goes down, the button is pressed
// without moving and then dragged up. The dock follows, and while the button is held only
// its swell and accent border change: every card stays in its place in the column.

#include "ProgramChild.h"

#include "store/model/DayKey.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include <cmath>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kAltDragChildVariable = "PELLORIN_DOCK_ALT_DRAG_CHILD";
constexpr int kAltDragScreenHeight = 1080;
constexpr double kAltDragScale = 0.375;

TEST(DockAltDragEndToEndTest, TheDockMovesWithAltDragAndItsCardsKeepTheirPlaces)
{
    runProgramChild(kAltDragChildVariable, "DockAltDragEndToEndChild", {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")});
}

class DockAltDragEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    void xdo(const QStringList& arguments) { runTool(QStringLiteral("xdotool"), arguments); }
};

const bool altDragChildRegistered =
    registerChildTest<DockAltDragEndToEndChild>(kAltDragChildVariable, "DockAltDragEndToEndChild", __FILE__, __LINE__);

// The detail pixels in `area` of `screen`: those that stand out from the area's middle grey by
// more than 60 (a card's texts and figures on its face, whatever the card draws).
int detailPixels(const QImage& screen, const QRect& area)
{
    std::vector<int> greys;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            greys.push_back(qGray(screen.pixel(x, y)));
    }
    if (greys.empty())
        return 0;
    std::nth_element(greys.begin(), greys.begin() + greys.size() / 2, greys.end());
    const int middle = greys[greys.size() / 2];
    return int(std::count_if(greys.begin(), greys.end(), [middle](int grey) { return std::abs(grey - middle) > 60; }));
}

QImage screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

void DockAltDragEndToEndChild::TestBody()
{
    // The default dock on the left edge, 12 points in, centred (as DockEndToEndTest measures it).
    const double column = (324.674 + 132 + 2 * 190.674 + 177 + 4 * 10 + 22) * kAltDragScale;
    const QSize dock(int(std::ceil((190.674 + 22) * kAltDragScale)), int(std::ceil(column + (18 + 117) * kAltDragScale)));
    const int dockTop = (kAltDragScreenHeight - dock.height()) / 2;
    // The default dock, with tasks done on each of the last 40 days: the habits card shows a
    // bright grid rather than faint empty cells, so its face is told from a gap whether the
    // pointer tints it or not.
    AppState state;
    for (int back = 0; back < 40; ++back)
        state.activityLog.tasksCompleted[dayKey(QDate::currentDate().addDays(-back))] = 1 + back % 5;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(waitForDockAtRest());

    // Each card below the focus card: its frame on the screen at rest.
    const double heights[] = {132, 190.674, 190.674, 177};
    std::vector<QRect> cards;
    double top = 11 + 324.674 + 10;
    for (const double height : heights) {
        cards.push_back(QRectF(12 + 11 * kAltDragScale, dockTop + top * kAltDragScale, 190.674 * kAltDragScale, height * kAltDragScale).toRect());
        top += height + 10;
    }
    std::vector<int> faces;
    const auto facesShown = [&] {
        const QImage atRest = screen();
        faces.clear();
        for (const QRect& card : cards)
            faces.push_back(detailPixels(atRest, card));
        return std::all_of(faces.begin(), faces.end(), [](int detail) { return detail > 10; });
    };
    ASSERT_TRUE(QTest::qWaitFor(facesShown, kProgramTimeoutMs)) << "the cards' faces show at rest" << output();

    // Hover a card, hold Alt: the dock takes the pointer before anything moves.
    const QPoint start = cards[1].center();
    xdo({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y())});
    xdo({QStringLiteral("keydown"), QStringLiteral("alt")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().contains(QStringLiteral("dock holds the pointer")); },
                                kProgramTimeoutMs))
        << debugLog().toStdString();
    // Press without moving, then drag 100 up in steps.
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int kLift = 100;
    for (int step = 1; step <= 10; ++step)
        xdo({QStringLiteral("mousemove"), QString::number(start.x()), QString::number(start.y() - step * kLift / 10)});
    // The dock has followed the pointer all the way.
    const auto dragged = [&] {
        const QString log = debugLog();
        const qsizetype last = log.lastIndexOf(QStringLiteral("dock dragged offset="));
        return last >= 0 && log.mid(last, log.indexOf(QLatin1Char('\n'), last) - last) == QStringLiteral("dock dragged offset=%1").arg(kLift);
    };
    ASSERT_TRUE(QTest::qWaitFor(dragged, kProgramTimeoutMs)) << debugLog().toStdString() << output();

    // While the button is held: the dock stands 100 higher, swollen by 2 % about its stack's
    // centre, and every card shows its face in its own place. Faces move on their own (the
    // water, the grid filling in, the pointer's tint), so a card counts as shown when its place
    // holds at least a third of the detail it showed at rest: one that failed to paint leaves
    // the column's plain fill there.
    const QPointF centre(12 + dock.width() / 2.0, dockTop + column / 2 - kLift);
    const auto movedCard = [&](const QRect& card) {
        const QRectF lifted = QRectF(card).translated(0, -kLift);
        const QPointF c = centre + (lifted.center() - centre) * 1.02;
        return QRectF(QPointF(c.x() - lifted.width() * 0.45, c.y() - lifted.height() * 0.45),
                      lifted.size() * 0.9).toRect();
    };
    std::string details;
    const auto cardsInPlace = [&] {
        const QImage during = screen();
        bool inPlace = true;
        details.clear();
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const int detail = detailPixels(during, movedCard(cards[i]));
            details += " " + std::to_string(detail) + " (at rest " + std::to_string(faces[i]) + ")";
            inPlace = inPlace && detail >= faces[i] / 3;
        }
        if (!inPlace)
            during.save(QDir::temp().filePath(QStringLiteral("alt-drag-during.png")));
        return inPlace;
    };
    EXPECT_TRUE(QTest::qWaitFor(cardsInPlace, kProgramTimeoutMs))
        << "a card is missing or out of place during the drag: detail" << details << ", the screen in "
        << QDir::temp().filePath(QStringLiteral("alt-drag-during.png")).toStdString() << "\n"
        << debugLog().toStdString() << output();
    // Nothing of a card below the moved dock.
    const QImage during = screen();
    const QRect below(12, int(dockTop + column - kLift + 30), dock.width(), 200);
    EXPECT_EQ(detailPixels(during, below), 0);

    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    xdo({QStringLiteral("keyup"), QStringLiteral("alt")});
    const auto storedOffset = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && std::abs(saved->appearance.dockOffset - kLift) < 1;
    };
    EXPECT_TRUE(QTest::qWaitFor(storedOffset, kProgramTimeoutMs)) << "the dock's new place is stored";
    ASSERT_NO_FATAL_FAILURE(stop());
}

} // namespace
