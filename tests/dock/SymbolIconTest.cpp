/*
 * Holds three sources of names against one another: the symbol table, the files listed in
 * icons.txt, and the symbols the expense, privacy and weather models hand out. The tests after
 * that draw symbols and measure the result, mostly through inkOf, which counts visible pixels and
 * checks their colour. Comparing names and drawing the placeholder work without the icon files;
 * the tests that draw real icons skip themselves when the resources lack them.
 */
#include "dock/SymbolIcon.h"

#include "features/money/model/Expense.h"
#include "features/privacy/model/PrivacySettings.h"
#include "features/weather/model/WeatherCondition.h"
#include "support/Fetched.h"
#include "support/TestData.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>

using namespace pellorin;

namespace {

// The icon files the build puts into the resources.
QSet<QString> listedIcons()
{
    QFile file(pellorin::test::testDataDir() + QStringLiteral("/../resources/icons.txt"));
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // set comes back empty and the caller's lookups fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<QString> listed;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        // Blank lines and lines starting with # are not entries, so the set never holds an empty
        // name.
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            listed.insert(line);
    }
    return listed;
}

QSet<QString> tableNames()
{
    // A set folds repeated names into one, which is how the agreement test notices a duplicate:
    // the table would then be longer than this set.
    QSet<QString> names;
    for (const SymbolMapping& mapping : symbolTable())
        names.insert(QString::fromLatin1(mapping.name));
    return names;
}

// How many pixels are visible, and whether every visible one has `color`'s hue.
struct Ink {
    int visible = 0;
    // Stays true when no pixel is visible at all, so it proves something only together with a
    // check of visible.
    bool allOfColor = true;
};

Ink inkOf(const QPixmap& pixmap, const QColor& color)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint edge pixels are left out because premultiplied storage rounds their colour too
            // coarsely. At alpha 128 one stored step is 255 / 128, about 2, in the colour read
            // back, which the tolerance of 2 below allows for.
            if (pixel.alpha() < 128)
                continue;
            ++ink.visible;
            if (std::abs(pixel.red() - color.red()) > 2 || std::abs(pixel.green() - color.green()) > 2
                || std::abs(pixel.blue() - color.blue()) > 2)
                ink.allOfColor = false;
        }
    }
    return ink;
}

} // namespace

TEST(SymbolIcon, TheTableAndTheIconListAgree)
{
    const QSet<QString> listed = listedIcons();
    QSet<QString> used;
    for (const SymbolMapping& mapping : symbolTable()) {
        const QString name = QString::fromLatin1(mapping.name);
        const QString file = symbolFile(name);
        // A name without a file gives an empty path, which fails here too, as the list holds no
        // empty entry.
        EXPECT_TRUE(listed.contains(file)) << mapping.name << " draws " << file.toStdString() << ", not in icons.txt";
        // Checked in both directions: a name ending in .fill must draw from fill/, and no other
        // name may.
        EXPECT_EQ(file.startsWith(QLatin1String("fill/")), name.endsWith(QLatin1String(".fill"))) << mapping.name;
        used.insert(file);
        // Every regular symbol can also be drawn bold.
        const QString bold = symbolFile(name, SymbolWeight::bold);
        EXPECT_TRUE(listed.contains(bold)) << mapping.name << " draws " << bold.toStdString() << " bold, not listed";
        // Bold files count as used, or the reverse check below would report them as listed for
        // nothing.
        used.insert(bold);
    }
    EXPECT_EQ(symbolTable().size(), std::size_t(tableNames().size())) << "a name appears twice";
    for (const QString& file : listed)
        EXPECT_TRUE(used.contains(file)) << file.toStdString() << " is listed but no symbol draws it";
}

TEST(SymbolIcon, EverySymbolTheModelsNameIsInTheTable)
{
    const QSet<QString> names = tableNames();
    for (ExpenseCategory category : allCases<ExpenseCategory>())
        EXPECT_TRUE(names.contains(symbolName(category))) << symbolName(category).toStdString();
    for (ScreenShade shade : allCases<ScreenShade>())
        EXPECT_TRUE(names.contains(symbolName(shade))) << symbolName(shade).toStdString();
    // Swept without gaps, by day and by night, 102 x 2 = 204 lookups, so a code without a
    // condition of its own must still give a symbol from the table.
    for (int code = -1; code <= 100; ++code) {
        for (bool isDay : {true, false}) {
            const QString symbol = weatherCondition(code, isDay).symbol;
            EXPECT_TRUE(names.contains(symbol)) << "weather code " << code << ": " << symbol.toStdString();
        }
    }
}

TEST(SymbolIcon, UnknownNamesDrawAPlaceholderInTheirColour)
{
    const QColor red(255, 0, 0);
    EXPECT_TRUE(symbolFile(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_FALSE(symbolAvailable(QStringLiteral("no.such.symbol")));

    const QPixmap unknown = symbolPixmap(QStringLiteral("no.such.symbol"), QSizeF(24, 24), red, 2);
    ASSERT_FALSE(unknown.isNull());
    // The size asked for is in logical units: 24 x 2 = 48 pixels a side.
    EXPECT_EQ(unknown.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(unknown.devicePixelRatio(), 2);
    const Ink ink = inkOf(unknown, red);
    EXPECT_GT(ink.visible, 0);
    EXPECT_TRUE(ink.allOfColor);
    // An empty name gives the very same image, so the placeholder does not depend on the name.
    EXPECT_EQ(unknown.toImage(), symbolPixmap(QString(), QSizeF(24, 24), red, 2).toImage());

    // A known name, so the null pixmap comes from the zero width alone.
    EXPECT_TRUE(symbolPixmap(QStringLiteral("plus"), QSizeF(0, 10), red).isNull());
    EXPECT_FALSE(symbolIcon(QStringLiteral("no.such.symbol"), red).pixmap(16, 16).isNull());
}

TEST(SymbolIcon, KnownNamesDrawTheirIconTinted)
{
    // One symbol stands for the whole set: if it is missing the test skips, but once it is there
    // the loop below requires every other, so a partial set fails instead of skipping.
    if (!symbolAvailable(QStringLiteral("bolt.fill")))
        PELLORIN_SKIP_WITHOUT_FETCHED("the icons are not in this program's resources (scripts/setup fetches them)");
    const QColor accent(28, 121, 255);
    for (const SymbolMapping& mapping : symbolTable())
        EXPECT_TRUE(symbolAvailable(QString::fromLatin1(mapping.name))) << mapping.name;

    const QPixmap bolt = symbolPixmap(QStringLiteral("bolt.fill"), QSizeF(32, 32), accent);
    const Ink ink = inkOf(bolt, accent);
    EXPECT_GT(ink.visible, 32);
    EXPECT_TRUE(ink.allOfColor);
    // Ink in the right colour is not enough, as the placeholder has that too; the image must also
    // differ from it and from another icon.
    EXPECT_NE(bolt.toImage(), symbolPixmap(QStringLiteral("no.such.symbol"), QSizeF(32, 32), accent).toImage());
    EXPECT_NE(bolt.toImage(), symbolPixmap(QStringLiteral("plus"), QSizeF(32, 32), accent).toImage());

    // The icon renders at the size it is asked for, at any scale.
    const QIcon icon = symbolIcon(QStringLiteral("plus"), Qt::white);
    const QPixmap large = icon.pixmap(QSize(20, 20), 2.0);
    EXPECT_EQ(large.size(), QSize(40, 40));
    EXPECT_GT(inkOf(large, Qt::white).visible, 0);
}

TEST(SymbolIcon, BoldSymbolsDrawTheBoldWeight)
{
    EXPECT_EQ(symbolFile(QStringLiteral("minus"), SymbolWeight::bold), QStringLiteral("bold/minus-bold.svg"));
    // A filled symbol keeps its filled file when asked for in bold. Both checks compare paths
    // only, so they run before the skip.
    EXPECT_EQ(symbolFile(QStringLiteral("bolt.fill"), SymbolWeight::bold), QStringLiteral("fill/lightning-fill.svg"));
    if (!symbolAvailable(QStringLiteral("minus"), SymbolWeight::bold))
        GTEST_SKIP() << "the bold icons are not in this program's resources";
    // The bold minus is a thicker bar in the full colour, not a thin line.
    const QColor ink(255, 255, 255);
    // Adds up alpha instead of counting pixels, so a half covered edge pixel adds 0.5 and the sum
    // is close to the inked area, even for a thin line.
    const auto coverage = [&](SymbolWeight weight) {
        const QImage image = symbolPixmap(QStringLiteral("minus"), QSizeF(40, 40), ink, 1, weight).toImage();
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += image.pixelColor(x, y).alphaF();
        return sum;
    };
    EXPECT_GT(coverage(SymbolWeight::bold), coverage(SymbolWeight::regular) * 1.5);
}

TEST(SymbolIcon, TheTrayImageIsAlwaysThere)
{
    if (!QFile::exists(menuBarIconPath()))
        GTEST_SKIP() << "the images are not in this program's resources";
    const QImage tray = menuBarIcon().pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(tray.size(), QSize(22, 22));
    // Light and dark greys only, each over a good part of it.
    int light = 0;
    int dark = 0;
    for (int y = 0; y < tray.height(); ++y) {
        for (int x = 0; x < tray.width(); ++x) {
            const QColor pixel = tray.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            // A grey has nearly equal channels, so the spread between the largest and smallest
            // measures the hue: (200, 203, 206) has a spread of 6 and just passes.
            EXPECT_LE(std::max({pixel.red(), pixel.green(), pixel.blue()})
                          - std::min({pixel.red(), pixel.green(), pixel.blue()}),
                      6)
                << x << "," << y << " has a hue";
            // The conditional picks which of the two counters to raise.
            ++(pixel.lightnessF() > 0.5 ? light : dark);
        }
    }
    // Of 22 x 22 = 484 pixels, each tone must fill more than 40, over 8 percent.
    EXPECT_GT(light, 40);
    EXPECT_GT(dark, 40);
}
