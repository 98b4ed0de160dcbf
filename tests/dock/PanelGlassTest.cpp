// The dock's glass without a compositor (the offscreen platform has none): the pane is
// drawn opaque, so it never shows black, and keeps its rounded corners.

#include "dock/DockGlass.h"
#include "dock/DockPalette.h"

#include <QImage>

#include <gtest/gtest.h>

using pellorin::DockGlass;
using pellorin::DockPalette;
using pellorin::DockTheme;

namespace {

// The image is cleared first because a new QImage holds undefined pixels; whatever the glass
// leaves unpainted then reads as alpha 0, which the corner checks rely on.
QImage render(DockGlass& glass)
{
    QImage image(glass.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    glass.render(&image);
    return image;
}

TEST(DockGlass, WithoutACompositorThePaneIsOpaque)
{
    struct Case {
        bool dark;
        QColor opaque;
    };
    const Case cases[] = {
        {true, QColor(13, 13, 13)},
        {false, QColor(245, 245, 247)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        DockGlass glass(c.dark, 16);
        glass.resize(120, 200);
        // The argument says whether a compositor is there: false gives the solid colour, true the
        // palette's translucent tint.
        EXPECT_EQ(glass.fillColor(false), c.opaque);
        const QColor tint = DockPalette(c.dark ? DockTheme::dark : DockTheme::light).panelTint();
        EXPECT_EQ(glass.fillColor(true), tint);
        EXPECT_LT(tint.alphaF(), 1.0) << "with a compositor the pane is see-through";

        const QImage image = render(glass);
        EXPECT_EQ(image.pixelColor(60, 100), c.opaque);
        // One pixel below the top edge but halfway across, so clear of the rounded corners: the
        // solid colour reaches the edge there.
        EXPECT_EQ(image.pixelColor(60, 1), c.opaque);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the corners are rounded off";
        EXPECT_EQ(image.pixelColor(119, 199).alpha(), 0);

        // Switching the theme on the living widget must change what the next render paints.
        glass.setDark(!c.dark);
        EXPECT_NE(render(glass).pixelColor(60, 100), c.opaque);
    }
}

} // namespace
