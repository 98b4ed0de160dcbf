// A click anywhere in a flyout field's box, on its text or in the padding round it, puts the
// keyboard there: the fields stand in a flyout card, which ends editing on a click in its own
// empty space, and the clicks go through the window as the user's do.

#include "flyout/AmountField.h"
#include "flyout/FlyoutAmountField.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutSecureField.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace pellorin;

namespace {

// One kind of field: how to make it and read it back.
struct FieldKind {
    const char* name;
    std::function<QWidget*(QWidget* parent)> make;
    // Reads the field's value back; the test compares it with shown, not with typed, though the
    // two are equal for the four kinds here.
    std::function<QString(QWidget* box)> text;
    std::function<bool(QWidget* box)> focused;
    std::function<void(QWidget* box)> clear;
    QString typed;
    QString shown;
};

// The cast is unchecked: Field must be the class that the same kind's make creates, or a base of
// it, so make and the callbacks beside it have to change together.
template <typename Field>
Field* as(QWidget* box)
{
    return static_cast<Field*>(box);
}

FieldKind textKind(const char* name, int lines)
{
    // lines is captured by value because the callback runs after this function has returned.
    return {name,
            [lines](QWidget* parent) { return new FlyoutField(QStringLiteral("Add a task"), lines, parent); },
            [](QWidget* box) { return as<FlyoutField>(box)->text(); },
            [](QWidget* box) { return as<FlyoutField>(box)->isFocused(); },
            [](QWidget* box) { as<FlyoutField>(box)->setText(QString()); },
            QStringLiteral("milk"),
            QStringLiteral("milk")};
}

// Where a click lands, in the box's coordinates.
struct Spot {
    const char* name;
    // Worked out from the size because the kinds' boxes may differ. In a box 40 high, the spot
    // above the bottom is at y 37, with rows 38 and 39 below it.
    std::function<QPoint(QSize box)> at;
};

} // namespace

TEST(FlyoutFieldClick, ThePaddingOnEverySideAndTheMiddleAllTypeIntoTheField)
{
    const FieldKind kinds[] = {
        textKind("single line", 1),
        textKind("multi-line", 4),
        {"secure",
         [](QWidget* parent) { return new FlyoutSecureField(QStringLiteral("Password"), parent); },
         [](QWidget* box) { return as<FlyoutSecureField>(box)->text(); },
         [](QWidget* box) { return as<FlyoutSecureField>(box)->isFocused(); },
         [](QWidget* box) { as<FlyoutSecureField>(box)->clear(); },
         QStringLiteral("hunter2"),
         QStringLiteral("hunter2")},
        {"amount",
         [](QWidget* parent) {
             return new FlyoutAmountField(QStringLiteral("Amount"), QStringLiteral("$"), Qt::AlignLeft, parent);
         },
         [](QWidget* box) { return as<FlyoutAmountField>(box)->amount(); },
         [](QWidget* box) { return as<FlyoutAmountField>(box)->isFocused(); },
         [](QWidget* box) { as<FlyoutAmountField>(box)->field()->clear(); },
         QStringLiteral("42"),
         QStringLiteral("42")},
    };
    const Spot spots[] = {
        {"3 px below the top", [](QSize box) { return QPoint(box.width() / 2, 3); }},
        {"3 px above the bottom", [](QSize box) { return QPoint(box.width() / 2, box.height() - 3); }},
        {"6 px inside the left edge", [](QSize box) { return QPoint(6, box.height() / 2); }},
        {"6 px inside the right edge", [](QSize box) { return QPoint(box.width() - 6, box.height() / 2); }},
        {"the middle", [](QSize box) { return QPoint(box.width() / 2, box.height() / 2); }},
    };
    for (const FieldKind& kind : kinds) {
        // Each kind gets a card of its own, so no text carries over from the kind before.
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* box = kind.make(content);
        layout->addWidget(box);
        FlyoutCard card(380, content);
        card.resize(card.sizeHint());
        card.show();
        card.activateWindow();
        // Keyboard focus belongs to the active window, so without activation the checks below
        // would fail whatever the click did.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&card)) << kind.name;
        QCoreApplication::processEvents();
        for (const Spot& spot : spots) {
            // Focus left by the previous spot would let the typing land even if this click did
            // nothing.
            if (QWidget* focused = QApplication::focusWidget())
                focused->clearFocus();
            // Without this the second spot of a text field would read milkmilk.
            kind.clear(box);
            ASSERT_FALSE(kind.focused(box)) << kind.name << ", " << spot.name;
            const QPoint at = spot.at(box->size());
            // The offsets are fixed, so a box only 3 px high would have the spot at y 3 outside
            // it.
            ASSERT_TRUE(box->rect().contains(at)) << kind.name << ", " << spot.name;
            // Sent to the window, not to the box, so that Qt picks the widget under the point as
            // it does for a real click; mapTo turns the box's coordinates into the card's.
            QTest::mouseClick(card.windowHandle(), Qt::LeftButton, {}, box->mapTo(&card, at));
            // Keys go wherever the keyboard focus now is.
            QTest::keyClicks(static_cast<QWidget*>(nullptr), kind.typed);
            EXPECT_TRUE(kind.focused(box)) << kind.name << ", " << spot.name;
            EXPECT_EQ(kind.text(box), kind.shown) << kind.name << ", " << spot.name;
        }
    }
}
