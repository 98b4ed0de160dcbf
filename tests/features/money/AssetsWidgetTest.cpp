/*
 * Builds the assets card over a store of its own, shows it in a window and checks the total it
 * writes, the bar it draws and the clicks it takes. The harness fills the store before it makes
 * the card, so the first figure already comes from the given assets; later changes go through the
 * store and are read back from the card. Other tests call the bar's width and palette functions
 * directly, then compare them with pixels taken from a drawn bar. Sizes are given at dock scale 1
 * unless a test sets another scale.
 */
#include "features/money/AssetsWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ExactGeometry.h"
#include "dock/ViewEnvironment.h"
#include "features/money/AssetsBar.h"
#include "store/model/DockTheme.h"
#include "support/Fetched.h"
#include "support/StoreFixtures.h"
#include "support/TestData.h"
#include "support/TestFonts.h"
#include "support/TextRecorder.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

Asset asset(const char* name, const char* amount)
{
    Asset made;
    made.id = QUuid::createUuid();
    made.name = QString::fromUtf8(name);
    // The text must be a readable number, because the parsed result is dereferenced without a
    // check.
    made.amount = *Decimal::fromText(amount);
    return made;
}

// The assets card over a store of its own at dock scale 1.
struct AssetsCardHarness {
    explicit AssetsCardHarness(std::vector<Asset> assets, bool hidden = false)
    {
        // The scale goes on the window before the card is made, so the card is built at scale 1
        // and the sizes below hold as written.
        ViewEnvironment::setDockScale(&window, 1);
        AppState state;
        state.assets = std::move(assets);
        state.assetsSettings.hiddenOnDock = hidden;
        store.store->setState(state);
        card = new AssetsWidget(*store.store, [this] { ++opened; }, &window);
        ExactGeometry::place(card, QRectF(20, 20, 190.674, 139));
        // The card stands 20 points from the left and top, so adding 40 to its size leaves the
        // same 20 points free on the right and at the bottom.
        window.resize(card->width() + 40, card->height() + 40);
        window.show();
    }
    ~AssetsCardHarness()
    {
        // Deleting the card here takes it out of its parent's children, so the window does not
        // delete it again. It also goes while the store and the `opened` counter its callback
        // writes to still exist.
        delete card;
    }

    // The colour at the middle of the bar's capsule starting `x` points into the bar.
    QColor barColorAt(double x) const
    {
        const QImage image = card->bar()->grab().toImage();
        // The grabbed image is in device pixels while the bar's rectangle is in points. At a ratio
        // of 2, a point 10 points in is read at pixel 20.
        const double ratio = card->bar()->devicePixelRatioF();
        const QRectF bar = card->bar()->barRect();
        return image.pixelColor(QPointF((bar.left() + x) * ratio, bar.center().y() * ratio).toPoint());
    }

    // Members are destroyed from last to first, so the store, declared before the window, outlives
    // everything shown in it.
    StoreHarness store;
    QWidget window;
    AssetsWidget* card = nullptr;
    int opened = 0;
};

} // namespace

TEST(AssetsWidget, ShowsTheCompactTotalOrTheHiddenDots)
{
    // The figure is the sum of all assets, written in short form: 23456 + 100000 = 123456 becomes
    // $123.5K. Below the thousands form it is rounded to whole dollars, so 1250.5 gives $1,251,
    // and hiding replaces any total with four dots.
    const struct {
        const char* name;
        std::vector<Asset> assets;
        bool hidden;
        const char* figure;
    } rows[] = {
        {"no assets", {}, false, "$0"},
        {"a total in thousands", {asset("Cash", "23456"), asset("Fund", "100000")}, false, "$123.5K"},
        {"all zero", {asset("Cash", "0"), asset("Debt", "0")}, false, "$0"},
        {"negative", {asset("Debt", "-50")}, false, "-$50"},
        {"half a dollar rounds up", {asset("Cash", "1250.5")}, false, "$1,251"},
        {"hidden", {asset("Cash", "23456")}, true, "\u2022\u2022\u2022\u2022"},
    };
    for (const auto& row : rows) {
        AssetsCardHarness harness(row.assets, row.hidden);
        EXPECT_EQ(harness.card->figure(), QString::fromUtf8(row.figure)) << row.name;
    }
}

// Past 0.6 of its size the figure ends in "…" inside the card's padding instead of showing
// another number; a figure that fits shows whole. Every look and both of the card's faces, at
// small and large dock scales.
TEST(AssetsWidget, AFigureTooWideEndsInAnEllipsis)
{
    // Measured in the faces the program draws with: the figure face it carries, and each face
    // Linux gives it as the system font.
    const QString fetched = pellorin::test::testDataDir() + QStringLiteral("/../.deps/fonts/IBMPlexMono-Regular.woff2");
    // This check comes before the font is registered, so a checkout without the fetched face skips
    // the test instead of failing at the registration below.
    if (!QFile::exists(fetched))
        PELLORIN_SKIP_WITHOUT_FETCHED("the figure face has not been fetched (scripts/setup)");
    PELLORIN_IN_EACH_SYSTEM_FACE();
    ASSERT_TRUE(registerDockFont(fetched));
    // QFontInfo reports the font Qt really matched, not the one asked for. Without these two
    // checks a missing family would be replaced silently and the widths would be measured in the
    // wrong face.
    ASSERT_EQ(QFontInfo(dockFontFace(DockFont::plexMono, 30)).family(), QString::fromLatin1(dockFontFamily));
    ASSERT_EQ(QFontInfo(dockFontFace(DockFont::system, 30)).family(), QString::fromLatin1(test::systemFace().family));
    // The first amount is far too long for the card at these scales; the second is short and must
    // come out whole in every combination.
    for (const char* amount : {"100000000000000000000", "23456"}) {
        for (const DockTheme theme : allCases<DockTheme>()) {
            for (const DockFont face : allCases<DockFont>()) {
                for (const double scale : {0.35, 0.375, 0.8}) {
                    AssetsCardHarness harness({asset("Cash", amount)});
                    ViewEnvironment::setDockTheme(&harness.window, theme);
                    ViewEnvironment::setDockFont(&harness.window, face);
                    ViewEnvironment::setDockScale(&harness.window, scale);
                    // The harness placed the card at its size for scale 1, so it has to take its
                    // size hint again after the look, face and scale are set.
                    harness.card->resize(harness.card->sizeHint());
                    const QString figure = harness.card->figure();
                    const QRectF card = harness.card->cardRect();
                    std::optional<PaintedText> shown;
                    for (const PaintedText& painted : TextRecorder::of(*harness.card)) {
                        // The figure is picked out of everything the card paints by its leading
                        // dollar sign, which both amounts have.
                        if (painted.text.startsWith(QLatin1Char('$')))
                            shown = painted;
                    }
                    ASSERT_TRUE(shown.has_value()) << figure.toStdString();
                    // The card's padding is 22 points at scale 1. At scale 0.375 that is 8.25, so
                    // the text may end no further right than 8.25 from the card's edge, with half
                    // a point allowed for rounding.
                    EXPECT_LE(shown->box().right(), card.right() - 22 * scale + 0.5) << shown->text.toStdString() << " at " << scale;
                    if (shown->text != figure) {
                        EXPECT_TRUE(shown->text.endsWith(QChar(0x2026))) << shown->text.toStdString();
                        // Taking off the ellipsis must leave a beginning of the full figure, so a
                        // cut text never shows digits that the figure does not have in that place.
                        EXPECT_TRUE(figure.startsWith(shown->text.chopped(1))) << shown->text.toStdString();
                    }
                    if (std::string_view(amount) == "23456") {
                        EXPECT_EQ(shown->text, figure);
                    }
                }
            }
        }
    }
}

TEST(AssetsWidget, FollowsTheStoreAndKeepsTheBarWhileHidden)
{
    AssetsCardHarness harness({asset("Cash", "100"), asset("Gold", "300")});
    harness.store.store->setAssetsHiddenOnDock(true);
    EXPECT_EQ(harness.card->figure(), QStringLiteral("\u2022\u2022\u2022\u2022"));
    // Hiding changes only the written figure; the bar still holds both amounts, so the shares can
    // be seen without the total.
    EXPECT_EQ(harness.card->bar()->amounts(), (std::vector<double>{100, 300}));
    harness.store.store->setAssetsHiddenOnDock(false);
    EXPECT_EQ(harness.card->figure(), QStringLiteral("$400"));
    harness.store.store->addAsset(QStringLiteral("Fund"), Decimal(99'600));
    // 100 + 300 + 99,600 makes exactly 100,000, which is written without a decimal.
    EXPECT_EQ(harness.card->figure(), QStringLiteral("$100K"));
}

TEST(AssetsWidget, MeasuresTheCardAndTheBarAtScaleOne)
{
    AssetsCardHarness harness({});
    EXPECT_DOUBLE_EQ(harness.card->cardRect().width(), 190.674);
    EXPECT_DOUBLE_EQ(harness.card->cardRect().height(), 139);
    // The bar is the card's width less 22 points of padding on each side: 190.674 - 44 = 146.674.
    EXPECT_NEAR(harness.card->barRect().width(), 146.674, 1e-9);
    EXPECT_DOUBLE_EQ(harness.card->barRect().height(), 12);
    EXPECT_NEAR(harness.card->barRect().left() - harness.card->cardRect().left(), 22, 1e-9);
    EXPECT_LE(harness.card->barRect().bottom(), harness.card->cardRect().bottom() - 20);
}

TEST(AssetsBar, SplitsTheWidthByPositiveShares)
{
    // Two 3-point gaps leave 146.674 - 6 = 140.674 to share. The first row splits it 100 to 300,
    // giving 35.17 and 105.51, and the negative amount gets the least width of 8. Least widths are
    // not taken from the others, so the segments may add up to more than the bar.
    const struct {
        const char* name;
        std::vector<double> amounts;
        std::vector<double> widths;
    } rows[] = {
        {"the worked example", {100, 300, -5}, {35.17, 105.51, 8}},
        {"one asset fills the bar", {42}, {146.674}},
        {"nothing positive is the track", {0, -5}, {}},
        {"no assets is the track", {}, {}},
        {"least widths come on top", {1000, 0, 0}, {140.674, 8, 8}},
    };
    for (const auto& row : rows) {
        const std::vector<double> widths = AssetsBar::segmentWidths(row.amounts, 146.674, 1);
        ASSERT_EQ(widths.size(), row.widths.size()) << row.name;
        for (std::size_t i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths[i], row.widths[i], 0.005) << row.name << " " << i;
    }
    // The gap and the least width follow the dock scale.
    EXPECT_NEAR(AssetsBar::segmentWidths({1, 0}, 100, 0.5).back(), 4, 1e-9);
}

TEST(AssetsBar, TheSeventhAssetTakesTheFirstFillAndNothingPositiveDrawsTheTrack)
{
    const DockPalette palette(DockTheme::dark);
    const auto fills = assetsBarPalette(palette);
    EXPECT_EQ(fills[0].color(), palette.ink());
    EXPECT_EQ(fills[1].color(), QColor(161, 161, 161));
    EXPECT_EQ(fills[2].gradient()->stops().front().second, QColor(0, 104, 254));
    EXPECT_EQ(assetsBarPalette(DockPalette(DockTheme::light))[1].color(), QColor(154, 160, 170));

    std::vector<Asset> seven;
    for (int i = 0; i < 7; ++i)
        seven.push_back(asset("Part", "10"));
    AssetsCardHarness harness(seven);
    const std::vector<double> widths = harness.card->bar()->drawnWidths();
    ASSERT_EQ(widths.size(), 7U);
    const double gap = 3;
    // Seven equal amounts give equal segments of (146.674 - 6 * 3) / 7 = 18.382. The middle of the
    // seventh is then 6 * 21.382 + 9.191 = 137.483 points into the bar, and the middle of the
    // second is at 30.573.
    const double seventh = 6 * (widths[0] + gap) + widths[6] / 2;
    const double second = widths[0] + gap + widths[1] / 2;
    const QColor ink = DockPalette(ViewEnvironment::of(harness.card).dockTheme).ink();
    EXPECT_EQ(harness.barColorAt(seventh).rgb(), ink.rgb());
    EXPECT_EQ(harness.barColorAt(widths[0] / 2).rgb(), ink.rgb());
    EXPECT_NE(harness.barColorAt(second).rgb(), ink.rgb());

    AssetsCardHarness empty({asset("Debt", "-5")});
    EXPECT_TRUE(empty.card->bar()->drawnWidths().empty());
    const QColor track = DockPalette(ViewEnvironment::of(empty.card).dockTheme).track();
    // With no segments, a point near the middle of the 146.674 wide bar must show the track. The
    // colour is compared with a tolerance, as the drawn pixel holds rounded values.
    const QColor drawn = empty.barColorAt(73);
    EXPECT_NEAR(drawn.alphaF(), track.alphaF(), 0.05);
    EXPECT_NEAR(drawn.redF(), track.redF(), 0.05);
}

TEST(AssetsWidget, ClickAndRightClickOpenTheFlyout)
{
    AssetsCardHarness harness({asset("Cash", "10")});
    const QPoint middle = harness.card->barRect().center().toPoint();
    QTest::mouseClick(harness.card, Qt::LeftButton, {}, middle);
    QTest::mouseClick(harness.card, Qt::RightButton, {}, middle);
    // The callback given to the card adds one for each opening, so 2 means that each button opened
    // the flyout exactly once.
    EXPECT_EQ(harness.opened, 2);
}
