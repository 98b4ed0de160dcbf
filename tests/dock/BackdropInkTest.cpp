/*
 * Checks how a light or dark ink is chosen from the picture behind a card. A picture becomes
 * premultiplied RGBA bytes through load or pixels, pixelRect maps the card's place on the screen
 * into picture pixels, luminance averages what lies there under a black wash, and nextInk turns
 * that number into an ink. The previous ink is passed back in, so the choice depends on history as
 * well as on brightness. Places outside the picture count as the fill colour all the way through.
 */
#include "dock/BackdropInk.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

using namespace pellorin;
namespace Sampler = pellorin::WallpaperSampler;

namespace {

// Stands in for broken geometry or brightness; comparisons with it are false, so range checks have
// to be written with that in mind.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A picture of one colour, given as premultiplied bytes.
Sampler::Pixels plain(int width, int height, unsigned char r, unsigned char g, unsigned char b, unsigned char a = 255)
{
    // Four bytes a pixel, rows following each other without padding, so pixel (x, y) starts at (y
    // * width + x) * 4.
    Sampler::Pixels pixels{width, height, {}};
    for (int n = 0; n < width * height; ++n)
        pixels.bytes.append(char(r)).append(char(g)).append(char(b)).append(char(a));
    return pixels;
}

// Linear light of 0.5, the composite of white under a half-opaque wash.
constexpr double halfGreyLuminance = 0.21404;

} // namespace

TEST(BackdropInk, KeepsItsInkBetweenTheTwoThresholds)
{
    using Ink = BackdropInk;
    // Two thresholds keep the ink from flickering when the brightness hovers: light turns dark
    // only above 0.30, dark turns light only below 0.22. At 0.25 both inks therefore stay as they
    // are. A luminance that is not a number gives light, even from dark.
    struct Row {
        std::optional<Ink> current;
        double luminance;
        Ink expected;
    };
    const std::vector<Row> rows{
        // First seen: starts from light.
        {std::nullopt, 0.30, Ink::light},
        {std::nullopt, 0.3001, Ink::dark},
        {std::nullopt, 0.25, Ink::light},
        // Drifting down from 0.35 stays dark until below 0.22.
        {Ink::light, 0.35, Ink::dark},
        {Ink::dark, 0.25, Ink::dark},
        {Ink::dark, 0.22, Ink::dark},
        {Ink::dark, 0.21, Ink::light},
        // Rising back stays light until above 0.30.
        {Ink::light, 0.29, Ink::light},
        {Ink::light, 0.30, Ink::light},
        {Ink::light, 0.31, Ink::dark},
        {Ink::dark, 1.0, Ink::dark},
        {Ink::light, 0.0, Ink::light},
        {Ink::dark, notANumber, Ink::light},
    };
    // In the message, -1 means that there was no ink before.
    for (const Row& row : rows)
        EXPECT_EQ(nextInk(row.current, row.luminance), row.expected)
            << "luminance " << row.luminance << " from " << (row.current ? int(*row.current) : -1);
}

TEST(BackdropInk, MeanShadeAveragesTheWashOverTheSpan)
{
    struct Row {
        double a;
        double b;
        double expected;
    };
    // The shade is 0.25 at position 0 and peaks at 0.5 at 0.50481. Equal ends leave no length to
    // divide by, so they must give the shade at that point: at 0.2 it is 0.25 + 0.25 * 0.2 /
    // 0.50481, about 0.349. Swapping the ends changes nothing, and past 1 the shade is 0.25 again.
    const std::vector<Row> rows{
        {0.2, 0.2, 0.25 + 0.25 * 0.2 / 0.50481},
        {0.0, 1.0, 0.3609},
        {1.0, 0.0, 0.3609},
        {0.4, 0.6, 0.4720},
        {0.6, 0.4, 0.4720},
        {0.50481, 0.50481, 0.5},
        {1.0, 2.0, 0.25},
        {notANumber, notANumber, 0.25},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(Sampler::meanShade(row.a, row.b), row.expected, 5e-5) << row.a << " to " << row.b;
    // A span wholly before 0 is flat, so the value is compared exactly.
    EXPECT_EQ(Sampler::meanShade(-1.0, 0.0), 0.25);
}

TEST(BackdropInk, LuminanceOfAPlainPictureUnderTheWash)
{
    const Sampler::Pixels white = plain(4, 4, 255, 255, 255);
    const QRectF whole(0, 0, 4, 4);
    // After the rectangle come the opacity of the wash, then the fill colour's red, green and
    // blue, from 0 to 1.
    const double bright = Sampler::luminance(white, whole, 0.0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(bright, 1.0);
    EXPECT_EQ(nextInk(std::nullopt, bright), BackdropInk::dark);

    // The wash is applied to the encoded channel values, before they are made linear: white falls
    // to 0.5, which is about 0.214 in linear light. That is under 0.30, so the ink goes from dark
    // to light.
    const double washed = Sampler::luminance(white, whole, 0.5, 0, 0, 0);
    EXPECT_NEAR(washed, halfGreyLuminance, 1e-4);
    EXPECT_EQ(nextInk(std::nullopt, washed), BackdropInk::light);

    // An opaque black picture hides the white fill; any leak would lift the result above 0.
    EXPECT_DOUBLE_EQ(Sampler::luminance(plain(4, 4, 0, 0, 0), whole, 0.0, 1, 1, 1), 0.0);
    // Rec. 709 weights: pure green outweighs red and blue.
    EXPECT_NEAR(Sampler::luminance(plain(2, 2, 0, 255, 0), QRectF(0, 0, 2, 2), 0.0, 0, 0, 0), 0.7152, 1e-9);
}

TEST(BackdropInk, LuminanceCompositesTranslucentPixelsOverTheFillColour)
{
    // Half-opaque white, premultiplied: 128 of 255 in every channel.
    const Sampler::Pixels translucent = plain(2, 2, 128, 128, 128, 128);
    const QRectF whole(0, 0, 2, 2);
    // Premultiplied colour is added as it stands to the fill times the remaining opacity. Over
    // black that is 128 / 255, about 0.502, or 0.2158 in linear light; over white it is 128 / 255
    // + 127 / 255 = 1. Multiplying by alpha a second time would darken both.
    EXPECT_NEAR(Sampler::luminance(translucent, whole, 0.0, 0, 0, 0), 0.2158, 1e-4);
    EXPECT_NEAR(Sampler::luminance(translucent, whole, 0.0, 1, 1, 1), 1.0, 1e-9);
}

TEST(BackdropInk, LuminanceSamplesASixBySixGridAndTakesTheFillColourOutside)
{
    // Left half white, right half black; top rows as the rows are stored.
    Sampler::Pixels halves = plain(12, 12, 0, 0, 0);
    // Only the three colour bytes are written, so alpha stays at 255.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 3; ++c)
                halves.bytes[(y * 12 + x) * 4 + c] = char(255);

    struct Row {
        QRectF rect;
        double fillRed;
        double expected;
    };
    // Each row of the grid takes six samples. Over the whole picture three are white and three
    // black, giving 0.5. The second black case has a red fill and still expects 0, so the fill
    // must not reach samples inside the picture. Coordinates such as 1e300 don't fit an integer,
    // so they have to be ruled out before being converted to a pixel index.
    const std::vector<Row> rows{
        {QRectF(0, 0, 12, 12), 0, 0.5},
        {QRectF(0, 0, 6, 12), 0, 1.0},
        {QRectF(6, 0, 6, 12), 1, 0.0},
        // Three columns fall left of the picture and take the fill colour.
        {QRectF(-6, 0, 12, 12), 1, (3 * 0.2126 + 3 * 1.0) / 6},
        {QRectF(20, 20, 4, 4), 1, 0.2126},
        {QRectF(notANumber, notANumber, notANumber, notANumber), 1, 0.2126},
        {QRectF(1e300, -1e300, 1, 1), 1, 0.2126},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(Sampler::luminance(halves, row.rect, 0.0, row.fillRed, 0, 0), row.expected, 1e-9)
            << row.rect.x() << "," << row.rect.y();

    // Bytes shorter than the sizes promise are never read.
    Sampler::Pixels truncated = plain(4, 4, 255, 255, 255);
    // Takes away the last pixel, leaving 60 of the 64 bytes. The result is the black fill's 0,
    // although 15 white pixels remain: the picture is refused as a whole.
    truncated.bytes.chop(4);
    EXPECT_DOUBLE_EQ(Sampler::luminance(truncated, QRectF(0, 0, 4, 4), 0.0, 0, 0, 0), 0.0);
}

TEST(BackdropInk, PixelRectFollowsTheScaling)
{
    using Scaling = Sampler::Scaling;
    // The screen doesn't start at 0, 0, so its origin must be subtracted first: the card lies 20
    // across and 10 down within it.
    const QRectF screen(100, 50, 200, 100);
    const QSize picture(10, 20);
    const QRectF card(120, 60, 20, 10);
    struct Row {
        Scaling scaling;
        QRectF expected;
    };
    // Each result is (card offset - picture offset) / scale. For fill, y is (10 + 150) / 20 = 8;
    // for fit, x is (20 - 75) / 5 = -11. Negative values are kept, not clamped, because they tell
    // luminance that the card lies over a bar.
    const std::vector<Row> rows{
        // Covering: scale 20, the picture's 400-high overflow cropped 150 above and below.
        {Scaling::fill, QRectF(1, 8, 1, 0.5)},
        // Inside: scale 5, 75-wide bars left and right.
        {Scaling::fit, QRectF(-11, 2, 4, 2)},
        {Scaling::stretch, QRectF(1, 2, 1, 2)},
        // Unscaled: the picture sits 95 in from the left and 40 down from the top.
        {Scaling::center, QRectF(-75, -30, 20, 10)},
    };
    for (const Row& row : rows) {
        const QRectF rect = Sampler::pixelRect(card, screen, picture, row.scaling);
        EXPECT_NEAR(rect.x(), row.expected.x(), 1e-9) << int(row.scaling);
        EXPECT_NEAR(rect.y(), row.expected.y(), 1e-9) << int(row.scaling);
        EXPECT_NEAR(rect.width(), row.expected.width(), 1e-9) << int(row.scaling);
        EXPECT_NEAR(rect.height(), row.expected.height(), 1e-9) << int(row.scaling);
    }
}

TEST(BackdropInk, FittedPictureLeavesBarsInTheFillColour)
{
    using Scaling = Sampler::Scaling;
    // Fitted, the picture is scaled by 10 to 100 wide, with a bar of 50 on either side.
    const Sampler::Pixels white = plain(10, 10, 255, 255, 255);
    const QRectF screen(0, 0, 200, 100);
    const QSize size(10, 10);
    // The card spans 0 to 40, inside the left bar, so only the red fill counts, halved by the wash
    // and weighted by 0.2126.
    const double overBar = Sampler::luminance(
        white, Sampler::pixelRect(QRectF(0, 0, 40, 100), screen, size, Scaling::fit), 0.5, 1, 0, 0);
    EXPECT_NEAR(overBar, 0.2126 * halfGreyLuminance, 1e-4);
    // From 60 to 140 lies wholly within the picture's 50 to 150, so no red is mixed in.
    const double overPicture = Sampler::luminance(
        white, Sampler::pixelRect(QRectF(60, 0, 80, 100), screen, size, Scaling::fit), 0.5, 1, 0, 0);
    EXPECT_NEAR(overPicture, halfGreyLuminance, 1e-4);
}

TEST(BackdropInk, ScalingOfTheDesktopsPictureOption)
{
    using Scaling = Sampler::Scaling;
    EXPECT_EQ(Sampler::scaling(QStringLiteral("zoom")), Scaling::fill);
    EXPECT_EQ(Sampler::scaling(QStringLiteral("scaled")), Scaling::fit);
    EXPECT_EQ(Sampler::scaling(QStringLiteral("stretched")), Scaling::stretch);
    EXPECT_EQ(Sampler::scaling(QStringLiteral("centered")), Scaling::center);
    // Options without a scaling of their own, such as tiling, fall back to fill.
    EXPECT_EQ(Sampler::scaling(QStringLiteral("wallpaper")), Scaling::fill);
    EXPECT_EQ(Sampler::scaling(QStringLiteral("spanned")), Scaling::fill);
    EXPECT_EQ(Sampler::scaling(QString()), Scaling::fill);
}

TEST(BackdropInk, PixelsArePremultipliedRgbaFromTheTopDown)
{
    // ARGB32 holds colours not yet multiplied by alpha, in words whose byte order depends on the
    // machine, so both have to be converted.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0, 128));
    image.setPixelColor(1, 0, QColor(0, 0, 255));
    image.setPixelColor(0, 1, QColor(0, 255, 0));
    image.setPixelColor(1, 1, QColor(255, 255, 255, 0));
    const std::optional<Sampler::Pixels> pixels = Sampler::pixels(image);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width, 2);
    EXPECT_EQ(pixels->height, 2);
    // Red at alpha 128 is stored as 0x80, and fully transparent white loses its colour and becomes
    // four zero bytes.
    const QByteArray expected = QByteArray::fromHex("80000080"
                                                    "0000ffff"
                                                    "00ff00ff"
                                                    "00000000");
    // Compared as hex text so that a failure prints readable bytes.
    EXPECT_EQ(pixels->bytes.toHex().toStdString(), expected.toHex().toStdString());

    // A null image gives no pixels at all, not an empty picture.
    EXPECT_FALSE(Sampler::pixels(QImage()));
}

TEST(BackdropInk, LoadMakesASmallThumbnailAndFailsQuietly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        QSize size;
        QSize expected;
    };
    // The longer side is brought down to 256 and the shape kept: 300 by 1200 becomes 300 * 256 /
    // 1200 = 64 by 256. A picture already smaller is not enlarged.
    const std::vector<Row> rows{
        {QSize(1000, 500), QSize(256, 128)},
        {QSize(300, 1200), QSize(64, 256)},
        {QSize(40, 30), QSize(40, 30)},
    };
    for (const Row& row : rows) {
        QImage image(row.size, QImage::Format_RGB32);
        image.fill(QColor(255, 255, 255));
        const QString path = dir.filePath(QStringLiteral("%1x%2.png").arg(row.size.width()).arg(row.size.height()));
        ASSERT_TRUE(image.save(path));
        const std::optional<Sampler::Pixels> pixels = Sampler::load(path);
        ASSERT_TRUE(pixels) << path.toStdString();
        EXPECT_EQ(QSize(int(pixels->width), int(pixels->height)), row.expected);
        // White must stay fully white through saving, loading and shrinking, edges included.
        EXPECT_NEAR(Sampler::luminance(*pixels, QRectF(0, 0, double(pixels->width), double(pixels->height)), 0.0, 0,
                                       0, 0),
                    1.0, 1e-9);
    }

    EXPECT_FALSE(Sampler::load(dir.filePath(QStringLiteral("missing.png"))));
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    {
        // The inner scope closes the file, which flushes the text to disk before load opens it.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    EXPECT_FALSE(Sampler::load(garbage));
    // A directory exists but can't be read as a picture, so it also gives no value.
    EXPECT_FALSE(Sampler::load(dir.path()));
}
