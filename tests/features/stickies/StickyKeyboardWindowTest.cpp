// The stickies flyout under a real X server and window manager (openbox), typed into and
// clicked as a user does: the sticky's text keeps the keyboard through clicks on its style
// buttons and paper swatches, a style button's typing style applies to what is typed next,
// and Ctrl+Z undoes the last typing after a paper was picked. A click on the card's empty
// space still ends the typing, and Esc then still closes the flyout.
//
// The test program runs on the offscreen platform, so the checks run in a child: this same
// program on an X server of its own, with the xcb platform and only StickyKeyboardWindowChild
// selected, a test that exists only in the child.

#include "dock/AnimationClock.h"
#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyFlyout.h"
#include "features/stickies/StickyInkButton.h"
#include "features/stickies/StickySheet.h"
#include "features/stickies/StickySwatches.h"
#include "features/stickies/StickyTextEdit.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutController.h"
#include "platform/X11Window.h"
#include "store/AppStore.h"
#include "store/InMemoryStatePersistence.h"
#include "support/AnimationRest.h"
#include "support/PrivateDisplay.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace pellorin;

namespace {

constexpr auto kChildVariable = "PELLORIN_STICKY_KEYBOARD_CHILD";

TEST(StickyKeyboardWindow, KeepsTheTextsKeyboardThroughItsToolbarAndSwatches)
{
    if (const QString missing = test::missingProgram({QStringLiteral("xdotool")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    test::runInPrivateDisplay(kChildVariable, "StickyKeyboardWindowChild");
}

class StickyKeyboardWindowChild : public test::WindowManagedTest {
public:
    void TestBody() override;
};

const bool childRegistered = test::registerChildTest<StickyKeyboardWindowChild>(
    kChildVariable, "StickyKeyboardWindowChild", __FILE__, __LINE__);

QPoint centreOf(const QWidget* widget, QRect area)
{
    return widget->mapToGlobal(area.center());
}

void StickyKeyboardWindowChild::TestBody()
{
    AnimationClock::install();
    AppStore store(std::make_unique<InMemoryStatePersistence>(), [] { return Date(); });
    store.setStickyLayout(StickyLayout::sheet);
    const QUuid id = store.addSticky(QString(), 0);
    const auto sticky = [&] { return store.state().stickies.at(0); };

    QPointer<StickyFlyout> flyout;
    FlyoutController controller(store, [&](FlyoutController& owner) {
        flyout = new StickyFlyout(store);
        QObject::connect(flyout, &StickyFlyout::needsRelayout, &owner, &FlyoutController::setNeedsRelayout);
        return flyout.data();
    });
    controller.setAnchor([] { return FlyoutAnchor{QPointF(300, 500), DockEdge::left}; });
    QSignalSpy dismissed(&controller, &FlyoutController::dismissed);
    controller.show();
    ASSERT_TRUE(controller.panel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return X11Window::focusWindow() == test::idOf(*controller.panel()); }, 10000))
        << "the flyout takes the focus";
    ASSERT_TRUE(test::animationsAtRest()) << "the entrance ends";
    ASSERT_TRUE(flyout && flyout->sheet());
    StickySheet* sheet = flyout->sheet();
    ASSERT_EQ(sheet->sticky().id, id);
    StickyTextEdit* text = sheet->textView();

    ASSERT_TRUE(test::click(centreOf(text, text->rect())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text->hasFocus(); }, kTryTimeoutMs)) << "a click in the text focuses it";
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("abc")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sticky().text == QStringLiteral("abc"); }, kTryTimeoutMs));

    // Bold from the toolbar: the keyboard stays with the text, and what is typed next is bold.
    StickyInkButton* bold = sheet->styleButton(0);
    ASSERT_TRUE(test::click(centreOf(bold, bold->rect())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->editor()->style().bold; }, kTryTimeoutMs));
    EXPECT_TRUE(bold->isActive());
    EXPECT_TRUE(text->hasFocus()) << "focus went to "
                                  << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                                  : "nothing");
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("def")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sticky().text == QStringLiteral("abcdef"); }, kTryTimeoutMs))
        << "typed after the click: " << sticky().text.toStdString();
    EXPECT_EQ(sticky().runs, (QList<StickyRun>{{3, false, false, false}, {3, true, false, false}}));

    // Another paper: the text keeps the keyboard, and Ctrl+Z undoes the bold typing.
    StickySwatches* swatches = sheet->swatches();
    const int blue = 5; // after "Follow the dock's look", the papers in index order
    ASSERT_EQ(swatches->label(blue), QStringLiteral("Blue"));
    ASSERT_TRUE(test::click(centreOf(swatches, swatches->swatchGeometry(blue))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sticky().colorIndex == 4; }, kTryTimeoutMs));
    EXPECT_TRUE(text->hasFocus());
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sticky().text == QStringLiteral("abc"); }, kTryTimeoutMs))
        << "after Ctrl+Z: " << sticky().text.toStdString();
    EXPECT_TRUE(sticky().runs.isEmpty());
    EXPECT_EQ(sticky().colorIndex, 4) << "the paper is not part of the text's undoing";

    // A click on the card's empty space ends the typing; Esc then closes the flyout.
    auto* card = flyout->findChild<FlyoutCard*>();
    ASSERT_TRUE(card);
    ASSERT_TRUE(test::click(card->mapToGlobal(QPoint(card->width() / 2, 6))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text->hasFocus(); }, kTryTimeoutMs));
    ASSERT_TRUE(test::xdotool({QStringLiteral("type"), QStringLiteral("x")}));
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dismissed.size() == 1; }, kTryTimeoutMs));
    EXPECT_EQ(dismissed.at(0).at(0).toString(), QStringLiteral("esc"));
    EXPECT_EQ(sticky().text, QStringLiteral("abc")) << "nothing typed once the typing ended";
}

} // namespace
