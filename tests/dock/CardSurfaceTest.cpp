#include "dock/CardSurface.h"
#include "dock/ContinuousShape.h"
#include "dock/WholePixels.h"

#include "store/model/DockTheme.h"

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace pellorin {
namespace {

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST(CardSurface, ShadowsFallBelowTheCardAndFollowTheirStrength)
{
    const QRectF card(100, 40, 190.674, 132);
    const auto darkness = [&](double strength, QPoint at) {
        QImage image = canvas(QSize(400, 500));
        QPainter painter(&image);
        CardSurface::paintShadow(painter, card, 1.0, strength);
        painter.end();
        return 255 - qRed(image.pixel(at));
    };
    const QPoint below(195, 172 + 43);
    const QPoint above(195, 20);
    EXPECT_GT(darkness(1.0, below), 20);
    EXPECT_LT(darkness(0.55, below), darkness(1.0, below));
    EXPECT_EQ(darkness(0.0, below), 0);
    EXPECT_LE(darkness(1.0, above), 2);
}

TEST(CardSurface, TheTopGlowAndOutlineStayInsideTheCard)
{
    const QRectF card(10, 10, 190.674, 132);
    QImage image(QSize(220, 160), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CardSurface::paintOverlays(painter, card, DockPalette(DockTheme::dark), 1.0);
    painter.end();
    // The glow lies along the top edge, inside the card; the corners outside its rounded shape
    // stay clear, and so does its middle.
    EXPECT_GT(qAlpha(image.pixel(105, 13)), 20);
    EXPECT_EQ(qAlpha(image.pixel(11, 11)), 0);
    EXPECT_EQ(qAlpha(image.pixel(199, 11)), 0);
    EXPECT_EQ(qAlpha(image.pixel(105, 80)), 0);
}

// A frame of a part of a card lays the overlays over that part alone: where neither the glow
// nor the outline shows, nothing is painted at all, and elsewhere the pixels are those of the
// overlays painted whole.
TEST(CardSurface, OverlaysOverAPartPaintNothingWhereTheyLeaveItClear)
{
    const QRectF card(20.125, 9.7, 71.50275, 121.75275);
    const double scale = 0.375;
    // Whether the overlays must leave the part alone in every look: clear of the outline and of
    // where the glow shows (along the top, and faintly down the right edge, which falls between
    // pixels).
    const struct {
        const char* name;
        QRect part;
        bool clear;
    } parts[] = {
        {"below the card", QRect(24, 140, 60, 8), true},
        {"beside the card", QRect(93, 40, 10, 20), true},
        {"the middle", QRect(30, 60, 50, 40), true},
        {"just clear of the glow down the right edge", QRect(30, 60, 58, 10), true},
        {"on the glow down the right edge", QRect(30, 60, 59, 10), false},
        {"under the top edge", QRect(40, 12, 30, 6), false},
        {"across the left edge", QRect(16, 60, 10, 10), false},
        {"a corner", QRect(18, 8, 8, 8), false},
    };
    // What a painter records that paints nothing.
    QPicture nothing;
    QPainter(&nothing).end();
    for (const DockTheme theme : {DockTheme::dark, DockTheme::light, DockTheme::glass}) {
        const DockPalette palette(theme);
        for (const qreal dpr : {1.0, 2.0}) {
            for (const auto& part : parts) {
                SCOPED_TRACE(std::string(part.name) + ", look " + std::to_string(static_cast<int>(theme)) + ", dpr "
                             + std::to_string(dpr));
                QImage whole(QSize(120, 160) * dpr, QImage::Format_ARGB32_Premultiplied);
                whole.setDevicePixelRatio(dpr);
                whole.fill(QColor(70, 110, 160, 200));
                const QImage below = whole.copy();
                QImage framed = whole.copy();
                {
                    QPainter painter(&whole);
                    painter.setClipRect(part.part);
                    CardSurface::paintOverlays(painter, card, palette, scale);
                }
                {
                    QPainter painter(&framed);
                    painter.setClipRect(part.part);
                    CardSurface::paintOverlays(painter, card, palette, scale, part.part);
                }
                EXPECT_TRUE(framed == whole) << "the frame differs from the overlays painted whole";
                QPicture recorded;
                {
                    QPainter painter(&recorded);
                    CardSurface::paintOverlays(painter, card, palette, scale, part.part);
                }
                const bool paintedNothing = recorded.size() == nothing.size();
                if (part.clear) {
                    EXPECT_TRUE(paintedNothing) << "painted where the overlays leave the part clear";
                }
                if (paintedNothing) {
                    EXPECT_TRUE(whole == below) << "left out what the overlays paint there";
                }
            }
        }
    }
}

// The kept pictures are cut to little more than what shows; every pixel must still land where
// the whole picture puts it: in every look, at each screen density, at card sizes and positions
// off the pixel grid and on half pixels (on either side of 0, where the raster engine's rounding
// is not the same), over opaque and translucent windows, and swollen under the pointer.
// Scales the painter about the card's middle, as the stack draws a card's shadows.
void swollen(QPainter& painter, const QRectF& card, double scale)
{
    painter.translate(card.center());
    painter.scale(scale, scale);
    painter.translate(-card.center());
}

TEST(CardSurface, TheKeptPicturesPaintPixelForPixelAsTheWholeOnes)
{
    struct Look {
        DockTheme theme;
        double strength;
    };
    const Look looks[] = {{DockTheme::dark, 1.0}, {DockTheme::light, 0.55}, {DockTheme::glass, 0}};
    // Card sizes of the dock at its usual scale and at half size, off and on the pixel grid.
    const QRectF cards[] = {
        {20.125, 9.7, 71.50275, 121.75275},
        {21, 10, 71.50275, 49.5},
        {20.5, 9.5, 71.5, 31.75275},
        {40.3, 10.25, 95.337, 66},
    };
    const double scales[] = {0.375, 0.375, 0.375, 0.5};
    using Paint = std::function<void(QPainter&, const QRectF&, double)>;
    for (const Look& look : looks) {
        const DockPalette palette(look.theme);
        for (const qreal dpr : {1.0, 1.5, 2.0}) {
            for (size_t i = 0; i < std::size(cards); ++i) {
                const QRectF card = cards[i];
                const double scale = scales[i];
                const struct {
                    const char* name;
                    CardSurface::Picture whole;
                    Paint paint;
                    double opacity;
                } pieces[] = {
                    {"shadow", CardSurface::shadowPicture(card.size(), scale, look.strength, dpr),
                     [&](QPainter& p, const QRectF& c, double s) { CardSurface::paintShadow(p, c, s, look.strength); },
                     1},
                    {"highlight", CardSurface::highlightPicture(card.size(), scale, palette.cardHighlight(), dpr),
                     [&](QPainter& p, const QRectF& c, double s) { CardSurface::paintHighlight(p, c, palette, s); }, 1},
                    {"lift",
                     look.theme == DockTheme::dark ? CardSurface::liftPicture(card.size(), scale, dpr)
                                                   : CardSurface::Picture(),
                     [&](QPainter& p, const QRectF& c, double s) { CardSurface::paintLiftShadow(p, c, s, 0.45); },
                     0.45},
                };
                for (const auto& piece : pieces)
                for (const double swell : {1.0, 1.025}) {
                    // The lift's picture is the same in every look.
                    if (std::string_view(piece.name) == "lift" && look.theme != DockTheme::dark)
                        continue;
                    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
                        const QMarginsF reach = CardSurface::shadowMargins(scale) + CardSurface::liftShadowMargins();
                        QImage expected(wholePixels((card.right() + reach.right()) * dpr,
                                                    (card.bottom() + reach.bottom()) * dpr),
                                        format);
                        expected.setDevicePixelRatio(dpr);
                        expected.fill(QColor(70, 110, 160, 200));
                        QImage actual = expected.copy();
                        {
                            QPainter painter(&expected);
                            painter.setRenderHint(QPainter::Antialiasing);
                            painter.setOpacity(piece.opacity);
                            swollen(painter, card, swell);
                            if (look.strength > 0 || std::string_view(piece.name) != "shadow")
                                painter.drawImage(card.topLeft() + piece.whole.origin, piece.whole.image);
                        }
                        {
                            QPainter painter(&actual);
                            painter.setRenderHint(QPainter::Antialiasing);
                            swollen(painter, card, swell);
                            piece.paint(painter, card, scale);
                        }
                        EXPECT_TRUE(actual == expected)
                            << piece.name << ", look " << static_cast<int>(look.theme) << ", dpr " << dpr
                            << ", card " << i << ", format " << format << ", swell " << swell;
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace pellorin
