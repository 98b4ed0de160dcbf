/*
 * Checks a shadow widget that stands as a sibling right under the widget it is made for. Scene
 * puts up a white ground, a wide widget and the caster above it, and makes the shadow from the
 * caster alone. The tests move, hide, raise, reparent and delete the caster, then read the
 * shadow's geometry, visibility and place among the ground's children to see that it followed by
 * itself.
 */
#include "flyout/ShadowUnder.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// In order: corner, radius, offset and colour. The offset moves the shape 5 down, so
// expectAround() asks for 20 pixels below the caster but 5 above.
constexpr ShadowUnder::Look kLook{10, 20, QPointF(0, 5), QColor(0, 0, 0, 120)};

// A white ground with a wide widget on it and, above that, the widget casting the shadow.
struct Scene {
    Scene()
    {
        ground.setAutoFillBackground(true);
        QPalette white = ground.palette();
        white.setColor(QPalette::Window, Qt::white);
        ground.setPalette(white);
        ground.resize(300, 300);
        below = new QWidget(&ground);
        below->setGeometry(0, 0, 300, 300);
        caster = new QWidget(&ground);
        caster->setGeometry(100, 100, 80, 60);
        shadow = new ShadowUnder(caster);
        shadow->setLook(kLook);
        ground.show();
        // EXPECT, since ASSERT returns from its function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ground));
    }

    // The shadow reaches past the caster on every side, further down than up.
    void expectAround() const
    {
        const QRect reach = caster->geometry().adjusted(-12, -5, 12, 20);
        EXPECT_TRUE(shadow->geometry().contains(reach)) << shadow->geometry().x() << "," << shadow->geometry().y()
                                                        << " " << shadow->width() << "x" << shadow->height();
    }

    QWidget ground;
    QWidget* below = nullptr;
    QWidget* caster = nullptr;
    ShadowUnder* shadow = nullptr;
};

} // namespace

TEST(ShadowUnder, StandsJustUnderItsWidgetAndLetsTheMouseThrough)
{
    Scene scene;
    ASSERT_TRUE(scene.shadow->isVisible());
    const QObjectList order = scene.ground.children();
    // Children are listed in stacking order, lowest first, so the next index is the widget
    // directly above.
    EXPECT_EQ(order.indexOf(scene.shadow) + 1, order.indexOf(scene.caster)) << "not right under its widget";
    scene.expectAround();
    // Past the widget's edge the click goes to what is under the shadow.
    EXPECT_EQ(scene.ground.childAt(QPoint(140, 165)), scene.below);

    // Drawn: darker below the widget than far from it.
    const QImage seen = scene.ground.grab().toImage();
    const double ratio = seen.devicePixelRatio();
    // The grab is in device pixels: at ratio 2 the point (140, 163) is read at (280, 326).
    const auto lightness = [&](QPoint at) { return seen.pixelColor(at * ratio).lightness(); };
    EXPECT_LT(lightness(QPoint(140, 163)), lightness(QPoint(20, 20)) - 10);
}

TEST(ShadowUnder, FollowsItsWidgetsPlaceSizeVisibilityAndParent)
{
    Scene scene;
    scene.caster->setGeometry(20, 40, 140, 90);
    scene.expectAround();
    scene.caster->move(60, 10);
    scene.expectAround();

    scene.caster->hide();
    EXPECT_FALSE(scene.shadow->isVisible());
    scene.caster->show();
    EXPECT_TRUE(scene.shadow->isVisible());
    scene.expectAround();

    scene.shadow->setLook({kLook.corner, kLook.radius, kLook.offset, Qt::transparent});
    EXPECT_FALSE(scene.shadow->isVisible()) << "a transparent shadow is drawn";
    scene.shadow->setLook(kLook);
    EXPECT_TRUE(scene.shadow->isVisible());

    // Raised above the widget under it, the shadow comes along.
    scene.below->raise();
    // The raise before put the wide widget over both; were the shadow left behind, that widget
    // would now stand between the two.
    scene.caster->raise();
    const QObjectList order = scene.ground.children();
    EXPECT_EQ(order.indexOf(scene.shadow) + 1, order.indexOf(scene.caster));

    // Taken out and put in another widget.
    scene.caster->setParent(nullptr);
    EXPECT_FALSE(scene.shadow->isVisible());
    QWidget other(&scene.ground);
    other.setGeometry(0, 0, 300, 300);
    other.show();
    scene.caster->setParent(&other);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    scene.caster->show();
    EXPECT_EQ(scene.shadow->parentWidget(), &other);
    EXPECT_TRUE(scene.shadow->isVisible());
    scene.expectAround();

    // It goes with its widget.
    QPointer<ShadowUnder> shadow(scene.shadow);
    delete scene.caster;
    EXPECT_FALSE(shadow && shadow->isVisible());
    // The shadow may still exist, hidden, just after the delete; this runs the event loop until it
    // is gone.
    QTRY_VERIFY(shadow.isNull());
}

TEST(ShadowUnder, ReachIsHowFarItsPictureSpreadsPastTheWidget)
{
    Scene scene;
    const ShadowUnder::Look looks[] = {
        kLook,
        {8.5, 8.5, QPointF(0, 5), QColor(0, 0, 0, 77)},
        {4, 4, QPointF(3, -2), QColor(0, 0, 0, 64)},
        {0, 0, QPointF(0, 0), QColor(0, 0, 0, 64)},
    };
    for (const ShadowUnder::Look& look : looks) {
        scene.shadow->setLook(look);
        const QMargins reach = ShadowUnder::reach(look);
        EXPECT_EQ(scene.shadow->geometry(), scene.caster->geometry().marginsAdded(reach))
            << look.radius << " moved " << look.offset.x() << "," << look.offset.y();
        // Strictly greater, so even the look with radius 0 and no offset reaches at least one
        // pixel down.
        EXPECT_GT(reach.bottom(), look.offset.y()) << "a blur spreads past the moved shape";
    }
}
