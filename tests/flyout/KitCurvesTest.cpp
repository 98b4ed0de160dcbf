// The kit's changes move on the program's own curves (ease-out, ease-in-out), for their time.

#include "dock/Spring.h"
#include "flyout/AmountField.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutRows.h"
#include "flyout/FlyoutScrollList.h"
#include "flyout/SystemBar.h"
#include "support/ChangeMotions.h"
#include "support/PointerEvents.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pellorin;
using namespace pellorin::test;

TEST(KitCurves, EachChangeMovesOnItsCurveForItsTime)
{
    // Each entry names a change, builds its control in the given window, starts the change as the
    // last step and returns the control, followed by the expected time in milliseconds and the
    // curve.
    const std::vector<ChangeMotion> rows = {
        {"a row card is selected",
         [](QWidget& window) -> const QObject* {
             // Shown before it is selected: a row selected while still hidden takes its end state
             // at once and would have no motion to measure.
             auto* row = new FlyoutRowCard(&window);
             row->resize(200, 40);
             row->show();
             row->setSelected(true);
             return row;
         },
         150, easeOutCurve()},
        {"a control revealed on a hovered row leaves",
         [](QWidget& window) -> const QObject* {
             // The control must be visible first, because leaving ends in hiding it.
             auto* control = new QWidget(&window);
             control->resize(20, 20);
             control->show();
             HoverReveal::conceal(control);
             return control;
         },
         140, easeOutCurve()},
        {"the pointer comes over a scroll list: its thumb lights up",
         [](QWidget& window) -> const QObject* {
             // 900 points of content in a list 300 high, so there is something to scroll and a
             // thumb to light up.
             auto* content = new QWidget;
             content->setFixedHeight(900);
             auto* list = new FlyoutScrollList(300, content, false, &window);
             list->setGeometry(0, 0, 260, 300);
             list->show();
             sendEnter(list, QPointF(20, 20));
             return list;
         },
         160, easeOutCurve()},
        {"a field takes the focus: its fill, border and glow change",
         [](QWidget& window) -> const QObject* {
             auto* field = new FlyoutField(QStringLiteral("Add a task"), 1, &window);
             field->setGeometry(10, 10, 240, 36);
             field->show();
             // Qt gives a widget the keyboard focus only in the active window, so the window is
             // activated before the editor asks for it.
             window.activateWindow();
             field->editor()->setFocus();
             return field;
         },
         150, easeOutCurve()},
        {"an amount field takes the focus: its fill, border and glow change",
         [](QWidget& window) -> const QObject* {
             auto* field = new FlyoutAmountField(QStringLiteral("Amount"), QStringLiteral("$"), Qt::AlignLeft, &window);
             field->setGeometry(10, 10, 160, 36);
             field->show();
             window.activateWindow();
             field->field()->setFocus();
             return field;
         },
         150, easeOutCurve()},
        {"a meter's fraction changes: the fill moves",
         [](QWidget& window) -> const QObject* {
             // The first call passes false and sets the starting fraction, 0.2. The second passes
             // true and is the change being measured, up to 0.7.
             auto* bar = new SystemBar(&window);
             bar->setGeometry(10, 10, 200, 8);
             bar->show();
             bar->setValues(0.2, Qt::blue, Qt::gray, false);
             bar->setValues(0.7, Qt::blue, Qt::gray, true);
             return bar;
         },
         1200, easeInOutCurve()},
    };
    // The window has room for the largest control here, the list of 260 by 300.
    expectEachChangeMoves(rows, QSize(300, 320));
}
