#include "dock/AnimationClock.h"
#include "flyout/FlyoutButtons.h"
#include "support/AnimationRest.h"
#include "support/PointerEvents.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace pellorin;

namespace {

// A plain surface holding one button in a row layout, with room to spare around it.
class Surface : public QWidget {
public:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(236, 236, 236)); }
};

// How much of the pixel at `outside` the hovered shape covers: 0 where `hovered` shows the
// surface as `rest` does, 1 where it shows the shape's colour at `inside`, read on the channel
// where the two differ most.
double coverage(const QImage& rest, const QImage& hovered, QPoint outside, QPoint inside)
{
    const QColor surface = rest.pixelColor(outside);
    const QColor shape = hovered.pixelColor(inside);
    const QColor seen = hovered.pixelColor(outside);
    const int channels[3][3] = {{surface.red(), shape.red(), seen.red()},
                                {surface.green(), shape.green(), seen.green()},
                                {surface.blue(), shape.blue(), seen.blue()}};
    int widest = 0;
    for (int channel = 1; channel < 3; ++channel) {
        if (std::abs(channels[channel][1] - channels[channel][0]) >
            std::abs(channels[widest][1] - channels[widest][0]))
            widest = channel;
    }
    const auto& [from, to, at] = channels[widest];
    return to == from ? 0.0 : static_cast<double>(at - from) / (to - from);
}

// The coverage of the pixels just past the middle of each side of `box`.
struct Sides {
    double top, bottom, left, right;
};
Sides coveragePastEachSide(const QImage& rest, const QImage& hovered, const QRect& box)
{
    const QPoint c = box.center();
    return {coverage(rest, hovered, {c.x(), box.top() - 1}, {c.x(), box.top() + 2}),
            coverage(rest, hovered, {c.x(), box.bottom() + 1}, {c.x(), box.bottom() - 2}),
            coverage(rest, hovered, {box.left() - 1, c.y()}, {box.left() + 2, c.y()}),
            coverage(rest, hovered, {box.right() + 1, c.y()}, {box.right() - 2, c.y()})};
}

} // namespace

// Each kind of growing button, in the accent (which stands out from the surface): hovered, its
// grown shape is drawn whole past its drawn box on all four sides, while the layout places the drawn box as it
// placed the button before, and presses and hover stay on the drawn shape.
TEST(FlyoutButtonHover, TheGrownShapeIsDrawnWholeInItsLayout)
{
    struct Case {
        const char* name;
        std::function<FlyoutButtonBase*()> make;
        QSize drawn;
        double scale;
    };
    const Case cases[] = {
        {"round 24", [] { return new FlyoutIconButton(QStringLiteral("plus"), 24, true, QStringLiteral("More")); },
         {24, 24},
         1.09},
        {"capsule", [] { return new FlyoutButton(QStringLiteral("Join"), {}, true); }, {}, 1.05},
    };
    AnimationClock::install();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface surface;
        auto* row = new QHBoxLayout(&surface);
        row->setContentsMargins(8, 8, 8, 8);
        FlyoutButtonBase* button = c.make();
        addButton(row, button, 0, Qt::AlignVCenter);
        surface.show();
        QCoreApplication::processEvents();
        surface.adjustSize();
        QCoreApplication::processEvents();

        const QSize drawn = c.drawn.isValid() ? c.drawn : button->sizeHint();
        const QRect box = button->drawnGeometry();
        EXPECT_EQ(box, QRect(QPoint(8, 8), drawn)) << "the layout places the drawn box where the cell is";
        EXPECT_EQ(surface.sizeHint(), drawn + QSize(16, 16)) << "the room takes no place in the layout";
        const QMargins room = button->hoverRoom();
        EXPECT_GE(room.top(), 1);
        EXPECT_EQ(button->geometry(), box.marginsAdded(room));

        // Hover in the room is no hover, nor is a press there a click.
        QSignalSpy clicks(button, &QAbstractButton::clicked);
        test::sendEnter(button, QPointF(button->drawnBox().center().x(), 0.5));
        EXPECT_FALSE(button->isHovered());
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qRound(button->drawnBox().center().x()), 0));
        EXPECT_EQ(clicks.count(), 0);
        test::sendLeave(button);

        const QImage rest = surface.grab().toImage();
        test::sendEnter(button, button->drawnBox().center());
        ASSERT_TRUE(button->isHovered());
        ASSERT_TRUE(test::animationsAtRest());
        EXPECT_EQ(button->hoverProgress(), 1);
        const QImage hovered = surface.grab().toImage();

        // The grown shape reaches past each side by (scale − 1) / 2 of the length across it:
        // the pixel there is covered that much (wholly from one pixel on), on all four sides.
        const auto expected = [&](int length) { return std::min(1.0, length * (c.scale - 1) / 2); };
        const Sides sides = coveragePastEachSide(rest, hovered, box);
        EXPECT_NEAR(sides.top, expected(drawn.height()), 0.2);
        EXPECT_NEAR(sides.bottom, expected(drawn.height()), 0.2);
        EXPECT_NEAR(sides.left, expected(drawn.width()), 0.2);
        EXPECT_NEAR(sides.right, expected(drawn.width()), 0.2);

        QTest::mouseClick(button, Qt::LeftButton, {}, button->drawnBox().center().toPoint());
        EXPECT_EQ(clicks.count(), 1);
    }
}

// A button placed by hand takes its room through placeDrawn, and its shape stays centred on the
// box it was given.
TEST(FlyoutButtonHover, APlacedButtonDrawsOnTheBoxItWasGiven)
{
    QWidget parent;
    parent.resize(80, 60);
    auto* button = new FlyoutIconButton(QStringLiteral("xmark"), 22, false, QString(), &parent);
    button->placeDrawn(QRect(30, 20, 22, 22));
    EXPECT_EQ(button->drawnGeometry(), QRect(30, 20, 22, 22));
    EXPECT_EQ(button->geometry(), QRect(30, 20, 22, 22).marginsAdded(button->hoverRoom()));
    // 22 × 1.09 with the spring's overshoot needs more than one pixel a side.
    EXPECT_EQ(button->hoverRoom(), QMargins(2, 2, 2, 2));
}
