// How the Settings controls move when their state changes: the duration and the curve of the
// animation each change starts.

#include "dock/Spring.h"
#include "settings/SettingInfo.h"
#include "settings/SettingsButton.h"
#include "support/ChangeMotions.h"
#include "support/PointerEvents.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using namespace pellorin::test;

// Each row names a change, makes it on a widget in the given window, and returns the object whose
// animation is expected, with its milliseconds and curve. The widgets are shown before they are
// changed, so the change happens to a visible control. The window owns them.
TEST(SettingsMotion, EachChangeEasesOutForItsTime)
{
    const std::vector<ChangeMotion> rows = {
        {"a button is hovered: its fill changes",
         [](QWidget& window) -> const QObject* {
             auto* button = new SettingsButton(QStringLiteral("Choose…"), &window);
             button->show();
             sendEnter(button, QPointF(5, 5));
             return button;
         },
         120, easeOutCurve()},
        {"a picker's segment is checked: it takes the pressed fill",
         [](QWidget& window) -> const QObject* {
             auto* button = new SettingsButton(QStringLiteral("Left"), &window);
             // A button that is not checkable ignores setChecked, and no change would happen.
             button->setCheckable(true);
             button->show();
             button->setChecked(true);
             return button;
         },
         80, easeOutCurve()},
        {"the pointer comes over an info button: its symbol brightens",
         [](QWidget& window) -> const QObject* {
             auto* info = new SettingInfo(QStringLiteral("What it does."), &window);
             info->show();
             // This row and the next reach the same brightening by separate ways, the pointer and
             // the open pop-over, so each must start the animation without the other.
             info->setOverButton(true);
             return info;
         },
         120, easeOutCurve()},
        {"an info button's pop-over opens with the pointer elsewhere: its symbol brightens",
         [](QWidget& window) -> const QObject* {
             auto* info = new SettingInfo(QStringLiteral("What it does."), &window);
             info->show();
             info->setShown(true);
             return info;
         },
         120, easeOutCurve()},
    };
    expectEachChangeMoves(rows, QSize(300, 200));
}
