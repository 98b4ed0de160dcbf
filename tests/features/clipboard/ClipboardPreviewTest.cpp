#include "features/clipboard/ClipboardPreview.h"

#include "flyout/FlyoutChromeHost.h"
#include "support/StoreFixtures.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

const QRectF kScreen(0, 0, 1920, 1080);

struct ClipboardPreviewHarness {
    ClipboardPreviewHarness() : preview(*store.store)
    {
        owner.setGeometry(200, 200, 540, 400);
        owner.show();
    }

    Clip clip(const QString& text) const { return Clip(QUuid::createUuid(), text, Date::fromSecondsSinceEpoch(0)); }

    StoreHarness store;
    QWidget owner;
    ClipboardPreview preview;
};

} // namespace

TEST(ClipboardPreview, PlacesTheCardBesideTheFlyoutAndPointsAtTheRow)
{
    // Regular size: the panel is 392 x 340; the flyout's card is the owner inset by 80.
    const QRectF owner(100, 200, 540, 400);
    const ClipboardPreview::Placement middle = ClipboardPreview::place(owner, kScreen, 200, FlyoutSize::regular);
    EXPECT_EQ(middle.arrowEdge, DockEdge::left);
    EXPECT_EQ(middle.frame, QRectF(100 + 540 - 80 + 8 - 50, 400 - 170, 392, 340));
    EXPECT_DOUBLE_EQ(middle.arrowOffset, 0);

    // Near the right edge of the screen the card opens on the flyout's left.
    const ClipboardPreview::Placement right =
        ClipboardPreview::place(QRectF(1500, 200, 540, 400), kScreen, 200, FlyoutSize::regular);
    EXPECT_EQ(right.arrowEdge, DockEdge::right);
    EXPECT_DOUBLE_EQ(right.frame.x(), 1500 + 80 - 8 - 292 - 50);

    // A row near the top: the card stays 4 inside the screen and the arrow moves up to it.
    const ClipboardPreview::Placement top =
        ClipboardPreview::place(QRectF(100, -60, 540, 400), kScreen, 100, FlyoutSize::regular);
    EXPECT_DOUBLE_EQ(top.frame.y(), -46);
    EXPECT_DOUBLE_EQ(top.arrowOffset, 40 - (-46 + 170));
    // And near the bottom.
    const ClipboardPreview::Placement bottom =
        ClipboardPreview::place(QRectF(100, 800, 540, 400), kScreen, 300, FlyoutSize::regular);
    EXPECT_DOUBLE_EQ(bottom.frame.bottom(), 1080 + 46);
    EXPECT_DOUBLE_EQ(bottom.arrowOffset, 1100 - (1126 - 170));

    // No anchor: centred on the flyout.
    const ClipboardPreview::Placement centred = ClipboardPreview::place(owner, kScreen, std::nullopt, FlyoutSize::wide);
    EXPECT_DOUBLE_EQ(centred.frame.center().y(), owner.center().y());
    EXPECT_EQ(centred.frame.size(), QSizeF(436, 376));
    EXPECT_DOUBLE_EQ(centred.arrowOffset, 0);
    EXPECT_EQ(ClipboardPreview::place(owner, kScreen, {}, FlyoutSize::compact).frame.size(), QSizeF(348, 304));
}

TEST(ClipboardPreview, LatestRequestWins)
{
    ClipboardPreviewHarness h;
    const Clip first = h.clip(QStringLiteral("first"));
    const Clip second = h.clip(QStringLiteral("second\nline"));

    h.preview.show(first, nullptr, 10);
    EXPECT_EQ(h.preview.panel(), nullptr);
    EXPECT_EQ(h.preview.generation(), 0) << "no owner changes nothing";

    h.preview.show(first, &h.owner, 40);
    ASSERT_NE(h.preview.panel(), nullptr);
    FloatingPanel* panel = h.preview.panel();
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_EQ(panel->windowHandle()->transientParent(), h.owner.windowHandle());

    // Another row moves the same panel at once.
    h.preview.show(second, &h.owner, 80);
    EXPECT_EQ(h.preview.panel(), panel);
    EXPECT_EQ(h.preview.showing(), second.id());

    // A hide for another clip is ignored; a show within the delay keeps the panel.
    h.preview.hide(first.id());
    EXPECT_FALSE(h.preview.hidePending());
    h.preview.hide(second.id());
    EXPECT_TRUE(h.preview.hidePending());
    h.preview.show(first, &h.owner, 40);
    EXPECT_FALSE(h.preview.hidePending());

    // A fade-out voided by a show keeps the panel.
    h.preview.fadeOut();
    EXPECT_FALSE(h.preview.showing());
    h.preview.show(second, &h.owner, 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(h.preview.panel(), panel);
    EXPECT_DOUBLE_EQ(panel->windowOpacity(), 1);

    // A hide that runs its course removes the panel.
    h.preview.hide(second.id());
    QTRY_VERIFY(h.preview.panel() == nullptr);
    const int generation = h.preview.generation();
    h.preview.fadeOut();
    EXPECT_EQ(h.preview.generation(), generation) << "nothing on show";
}

TEST(ClipboardPreview, KeepsItsWindowOnTheScreenAndTheCardWhereAsked)
{
    // Flyouts (the owners, as whole frames) beside which the preview's frame reaches off the
    // screen with its 50-point transparent inset, on each side and at two corners.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint origin = available.topLeft();
    const int right = available.right() + 1;
    const int bottom = available.bottom() + 1;
    struct Case {
        const char* name;
        QRect owner;
        std::optional<double> anchorY;
    };
    const Case cases[] = {
        {"a row at the top", QRect(origin + QPoint(100, -100), QSize(300, 300)), 30},
        {"a row at the bottom", QRect(QPoint(origin.x() + 100, bottom - 200), QSize(300, 300)), 280},
        {"on the left, the flyout too wide for it on the right",
         QRect(origin + QPoint(220, 100), QSize(available.width() - 200, 300)), std::nullopt},
        {"on the right, close to the edge", QRect(QPoint(right - 540, origin.y() + 100), QSize(300, 300)),
         std::nullopt},
        {"at the top left corner", QRect(origin + QPoint(220, -100), QSize(available.width() - 200, 300)), 30},
        {"at the bottom right corner", QRect(QPoint(right - 540, bottom - 200), QSize(300, 300)), 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardPreviewHarness h;
        h.owner.setGeometry(c.owner);
        h.preview.show(h.clip(QStringLiteral("ptarmigan")), &h.owner, c.anchorY);
        ASSERT_NE(h.preview.panel(), nullptr);
        const QRect whole =
            ClipboardPreview::place(QRectF(h.owner.frameGeometry()), QRectF(available), c.anchorY, FlyoutSize::regular)
                .frame.toAlignedRect();
        ASSERT_FALSE(available.contains(whole)) << "the case does not reach off the screen";
        const QRect window = h.preview.panel()->geometry();
        EXPECT_TRUE(available.contains(window))
            << window.x() << ", " << window.y() << ", " << window.width() << ", " << window.height();
        // Cut only where the frame leaves the screen.
        EXPECT_EQ(window, whole & available);
        // The card and its arrow stand where the whole frame puts them.
        const auto* card = h.preview.panel()->findChild<FlyoutChromeHost*>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(QRect(card->mapToGlobal(QPoint(0, 0)), card->size()), whole.adjusted(50, 50, -50, -50));
    }
}
