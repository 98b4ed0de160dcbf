#include "dock/DockTypeface.h"
#include "support/Fetched.h"
#include "support/TestData.h"
#include "support/TestFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pellorin;

namespace {

const QString plexFamily = QString::fromLatin1(dockFontFamily);

bool digitsHaveOneAdvance(const QFont& font)
{
    const QFontMetricsF metrics(font);
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - metrics.horizontalAdvance(QLatin1Char('0'))) > 0.001)
            return false;
    }
    return true;
}

} // namespace

TEST(DockTypeface, SizesAreLogicalPixels)
{
    const QFont font = dockFontFace(DockFont::system, 12);
    EXPECT_NEAR(font.pointSizeF(), fontPointSize(12), 1e-6);
    EXPECT_NEAR(QFontInfo(font).pixelSize(), 12, 1);
    EXPECT_EQ(font.weight(), QFont::Normal);

    // Sizes that are no size keep a usable font.
    for (double odd : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_GT(dockFontFace(DockFont::plexMono, odd).pointSizeF(), 0) << odd;
}

// In each face Linux gives the program: the system face, or the fixed-pitch one where the
// system face's figures differ in width.
TEST(DockTypeface, SystemFaceHasFiguresOfOneWidth)
{
    PELLORIN_IN_EACH_SYSTEM_FACE();
    EXPECT_TRUE(digitsHaveOneAdvance(dockFontFace(DockFont::system, 12)));
}

// One test, in this order: the fallback can only be seen before the face is registered.
TEST(DockTypeface, PlexMonoFallsBackUntilTheFaceIsRegistered)
{
    if (QFontDatabase::hasFamily(plexFamily))
        GTEST_SKIP() << plexFamily.toStdString()
                     << " is already available (installed, or registered earlier in this process)";

    const QFont fallback = dockFontFace(DockFont::plexMono, 12);
    EXPECT_EQ(fallback.family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    EXPECT_TRUE(digitsHaveOneAdvance(fallback));

    // No resource in a test program, and a path that is not there: nothing happens.
    registerDockFont();
    EXPECT_FALSE(registerDockFont(QStringLiteral(":/fonts/none.ttf")));
    EXPECT_FALSE(registerDockFont(pellorin::test::testDataDir() + QStringLiteral("/dock/DockTypefaceTest.cpp")));
    EXPECT_FALSE(QFontDatabase::hasFamily(plexFamily));

    const QString fetched = pellorin::test::testDataDir() + QStringLiteral("/../.deps/fonts/IBMPlexMono-Regular.woff2");
    if (!QFile::exists(fetched))
        PELLORIN_SKIP_WITHOUT_FETCHED("the face has not been fetched (scripts/setup)");
    ASSERT_TRUE(registerDockFont(fetched));
    const QFont plex = dockFontFace(DockFont::plexMono, 12);
    EXPECT_EQ(QFontInfo(plex).family(), plexFamily);
    EXPECT_TRUE(digitsHaveOneAdvance(plex));
}
