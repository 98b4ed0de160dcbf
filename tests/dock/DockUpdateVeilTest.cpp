/*
 * Tests the veil laid over the dock's card while a newer version is required: its measures at
 * small scales, which clicks start the install, and its colours at rest and under the pointer. The
 * click test puts the veil over a counting card in a shown window. The hover test sends enter and
 * leave events by hand and tells apart the look shown at the moment and the look the easing ends
 * at.
 */
#include "dock/DockUpdateVeil.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "support/PointerEvents.h"

#include <QCursor>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using pellorin::test::sendEnter;
using pellorin::test::sendLeave;

namespace {

// Counts the presses that reach it, whatever the button.
class Card : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    // The base class ignores the press, so once counted it travels on to the parent as it would
    // from a plain widget.
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

} // namespace

// The expected values are 45, 2, 56, 22 and 14 points times the scale, so at 0.375 the corner
// radius is 45 × 0.375 = 16.875. The border alone has a floor.
TEST(DockUpdateVeil, MeasuresAtTheDockScale)
{
    struct Row {
        double scale;
        double cornerRadius;
        double borderWidth;
        double symbolSize;
        double titleSize;
        double spacing;
    };
    const std::vector<Row> rows{
        {0.375, 16.875, 0.75, 21, 8.25, 5.25},
        // 2 × 0.2 would be 0.4: the border keeps half a point.
        {0.2, 9, 0.5, 11.2, 4.4, 2.8},
    };
    for (const Row& row : rows) {
        const DockUpdateVeil::Metrics m = DockUpdateVeil::metrics(row.scale);
        EXPECT_DOUBLE_EQ(m.cornerRadius, row.cornerRadius) << row.scale;
        EXPECT_DOUBLE_EQ(m.borderWidth, row.borderWidth) << row.scale;
        EXPECT_DOUBLE_EQ(m.symbolSize, row.symbolSize) << row.scale;
        EXPECT_DOUBLE_EQ(m.titleSize, row.titleSize) << row.scale;
        EXPECT_DOUBLE_EQ(m.spacing, row.spacing) << row.scale;
    }
}

TEST(DockUpdateVeil, TakesEveryClickAndInstallsOnLeftAndRightClicks)
{
    QWidget dock;
    dock.resize(100, 320);
    auto* card = new Card(&dock);
    card->setGeometry(10, 10, 80, 300);
    int installs = 0;
    // Made after the card with the same parent, so Qt stacks it above, and the equal geometry
    // covers the card completely.
    auto* veil = new DockUpdateVeil(QStringLiteral("2.4.0"), [&installs] { ++installs; }, &dock);
    veil->setGeometry(10, 10, 80, 300);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    EXPECT_EQ(veil->accessibleName(), QStringLiteral("Pellorin 2.4.0 is required. Click to install it."));

    QTest::mouseClick(veil, Qt::LeftButton, {}, QPoint(40, 150));
    EXPECT_EQ(installs, 1);
    QTest::mouseClick(veil, Qt::RightButton, {}, QPoint(40, 150));
    EXPECT_EQ(installs, 2);
    // The corner lies outside the rounded shape, where nothing is drawn.
    QTest::mouseClick(veil, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_EQ(installs, 3);
    QTest::mouseClick(veil, Qt::MiddleButton, {}, QPoint(40, 150));
    EXPECT_EQ(installs, 3);
    EXPECT_EQ(card->presses, 0) << "the card under the veil gets no click";
}

TEST(DockUpdateVeil, BrightensWhileHoveredAndEasesBack)
{
    for (const DockTheme theme : {DockTheme::dark, DockTheme::flatWhite}) {
        const DockPalette palette(theme);
        // Away from where the pointer was left, so that showing the veil does not hover it.
        QCursor::setPos(QPoint(-100, -100));
        QWidget dock;
        // The theme goes on the parent before the veil is made, so the veil has it from the start.
        ViewEnvironment::setDockTheme(&dock, theme);
        auto* veil = new DockUpdateVeil(QStringLiteral("2.4.0"), {}, &dock);
        veil->setGeometry(0, 0, 80, 300);
        dock.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));

        const DockUpdateVeil::Look rest = veil->settledLook();
        EXPECT_EQ(rest.fill, palette.veilFill());
        // rgb() leaves the alpha out, hence the separate check. Its tolerance allows for rounding
        // to 8 bits: 0.5 kept as 128 of 255 reads as 0.502.
        EXPECT_EQ(rest.border.rgb(), accentColor().rgb());
        EXPECT_NEAR(rest.border.alphaF(), 0.5, 0.005);
        EXPECT_EQ(rest.glow.rgb(), accentColor().rgb());
        EXPECT_NEAR(rest.glow.alphaF(), 0.3, 0.005);

        sendEnter(veil, QPointF(2, 2));
        EXPECT_TRUE(veil->isHovered());
        EXPECT_EQ(veil->look().fill, palette.veilFill()) << "the change eases in from the resting look";
        // The settled look is the target of the easing, so the hovered colours can be compared
        // without waiting for the animation.
        const DockUpdateVeil::Look hovered = veil->settledLook();
        EXPECT_EQ(hovered.fill, palette.veilFillHovered());
        EXPECT_NEAR(hovered.border.alphaF(), 0.8, 0.005);
        EXPECT_NEAR(hovered.glow.alphaF(), 0.6, 0.005);

        sendLeave(veil);
        EXPECT_FALSE(veil->isHovered());
        EXPECT_EQ(veil->settledLook().fill, palette.veilFill());
        EXPECT_NEAR(veil->settledLook().border.alphaF(), 0.5, 0.005);
    }
}
