/*
 * Tests an activity indicator through its public state and its rendered pixels: when it animates,
 * how large it asks to be and which ink it paints with. Size and theme are set on the root widget
 * before the indicator is built as its child, so both reach it through ViewEnvironment.
 */
#include "dock/ViewEnvironment.h"
#include "flyout/ActivityIndicator.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// The indicator drawn onto a transparent image.
QImage render(ActivityIndicator& indicator)
{
    QImage image(indicator.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the image, so
    // pixels the spokes miss stay at alpha 0.
    indicator.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(ActivityIndicator, AnimatesOnlyWhileVisible)
{
    QWidget window;
    auto* indicator = new ActivityIndicator(16, &window);
    EXPECT_FALSE(indicator->isAnimating());

    window.show();
    EXPECT_TRUE(indicator->isAnimating());
    // Waiting for the phase to leave 0 shows that the animation really advances, beyond what
    // isAnimating claims.
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->phase() != 0; }, kTryTimeoutMs));

    window.hide();
    EXPECT_FALSE(indicator->isAnimating());
    window.show();
    EXPECT_TRUE(indicator->isAnimating());
    // Hiding the child alone, with its window still shown, must stop it too.
    indicator->hide();
    EXPECT_FALSE(indicator->isAnimating());
}

TEST(ActivityIndicator, ScalesWithTheFlyoutSize)
{
    const struct {
        FlyoutSize size;
        int side;
    } cases[] = {{FlyoutSize::compact, 14}, {FlyoutSize::regular, 16}, {FlyoutSize::wide, 19}};
    for (const auto& c : cases) {
        QWidget root;
        ViewEnvironment::setFlyoutSize(&root, c.size);
        const ActivityIndicator indicator(16, &root);
        EXPECT_EQ(indicator.sizeHint(), QSize(c.side, c.side)) << static_cast<int>(c.size);
    }
}

TEST(ActivityIndicator, DrawsInTheLooksSecondaryInkBrightestAtThePhase)
{
    for (const DockTheme theme : {DockTheme::dark, DockTheme::light}) {
        QWidget root;
        ViewEnvironment::setDockTheme(&root, theme);
        ActivityIndicator indicator(40, &root);
        indicator.resize(40, 40);
        const QImage image = render(indicator);
        const QColor ink = kit::secondaryInk(DockPalette(theme));

        // Phase 0: the top spoke is the brightest; the one right of it, where the bright spoke
        // goes next, is the faintest.
        const QColor top = image.pixelColor(20, 6);
        // Seen from the centre (20, 20), this point is 9 right and 10 up, about 42° clockwise from
        // the top spoke.
        const QColor ahead = image.pixelColor(29, 10);
        EXPECT_NEAR(top.red(), ink.red(), 3) << static_cast<int>(theme);
        EXPECT_NEAR(top.alphaF(), ink.alphaF(), 0.02) << static_cast<int>(theme);
        EXPECT_LT(ahead.alphaF(), top.alphaF() * 0.4) << static_cast<int>(theme);
        EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0) << "the centre stays clear";
    }
}
