// How the Settings controls move when their state changes: the duration and the curve of the
// animation each change starts.

#include "dock/Spring.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "support/PointerEvents.h"
#include "support/RunningMotions.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace pellorin;
using namespace pellorin::test;

TEST(SettingsMotion, EachChangeEasesOutForItsTime)
{
    const struct Row {
        const char* change;
        // Makes the change in the shown window and gives the object whose animations tell.
        std::function<const QObject*(QWidget&)> step;
        int milliseconds;
    } rows[] = {
        {"a button is hovered: its fill changes",
         [](QWidget& window) -> const QObject* {
             auto* button = new SettingsButton(QStringLiteral("Choose…"), &window);
             button->show();
             sendEnter(button, QPointF(5, 5));
             return button;
         },
         120},
        {"a picker's segment is checked: it takes the pressed fill",
         [](QWidget& window) -> const QObject* {
             auto* button = new SettingsButton(QStringLiteral("Left"), &window);
             button->setCheckable(true);
             button->show();
             button->setChecked(true);
             return button;
         },
         80},
        {"the pointer comes over an info button: its symbol brightens",
         [](QWidget& window) -> const QObject* {
             auto* info = new SettingInfo(QStringLiteral("What it does."), &window);
             info->show();
             info->setOverButton(true);
             return info;
         },
         120},
        {"an info button's pop-over opens with the pointer elsewhere: its symbol brightens",
         [](QWidget& window) -> const QObject* {
             auto* info = new SettingInfo(QStringLiteral("What it does."), &window);
             info->show();
             info->setShown(true);
             return info;
         },
         120},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        QWidget window;
        window.resize(300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const std::vector<Motion> motions = runningMotions(row.step(window));
        EXPECT_TRUE(hasMotion(motions, row.milliseconds, easeOutCurve())) << motions.size() << " running";
    }
}
