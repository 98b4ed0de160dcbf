#include "features/clipboard/ClipboardPreview.h"

#include "support/StoreFixtures.h"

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
