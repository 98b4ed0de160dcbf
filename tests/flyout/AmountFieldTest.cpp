/*
 * Drives two amount-entry widgets as a user would, with key clicks, pastes and synthetic focus
 * events, and checks the text, caret and signals that result. AmountField cleans and regroups its
 * text after an edit with the money locale's marks, reports the outcome through amountChanged, and
 * leaves itself alone when setAmount repeats the last report. FlyoutAmountField puts such a field
 * beside a currency symbol whose colour follows focus and content. The fixture sets an English
 * money locale, and the test that needs others sets its own on top.
 */
#include "flyout/AmountField.h"
#include "flyout/FlyoutAmountField.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "support/LocaleVariable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace pellorin;

namespace {

// The field reads the money locale at each edit: English unless a test says otherwise.
class AmountFieldTest : public testing::Test {
protected:
    // As a fixture member it is constructed before each test body and lives until after it, so
    // fields are created and edited under it.
    test::LocaleVariable english{"en_US.UTF-8"};
};

class FlyoutAmountFieldTest : public AmountFieldTest {};

// Delivers the event straight to the widget and synchronously, so no shown, active window is
// needed and the state can be checked on the next line. The reason matters: losing focus to a
// popup does not end editing.
void sendFocus(QWidget* widget, QEvent::Type type, Qt::FocusReason reason = Qt::MouseFocusReason)
{
    QFocusEvent event(type, reason);
    QCoreApplication::sendEvent(widget, &event);
}

struct CaretCase {
    const char* name;
    const char* start;
    int caret;      // -1: select everything
    const char* typed; // "\b" is Backspace
    const char* text;
    // An index into the formatted text, so group marks count: 1234 typed into an empty field ends
    // at 5 in 1,234.
    int caretAfter;
};

TEST_F(AmountFieldTest, CleansEveryEditAndKeepsTheCaretWhereTheUserTypes)
{
    // The caret is kept by the characters that count before it, not by its index. Typing 9 after
    // the 1 of 123 leaves two digits before the caret, and in 1,923 that is index 3, past the
    // comma. Backspace at index 2 of 1,234 removes only the comma, which grouping puts back, so
    // the amount stays and the caret moves to 1.
    const CaretCase cases[] = {
        {"digits into an empty field", "", 0, "1234", "1,234", 5},
        {"a digit after the first of three", "123", 1, "9", "1,923", 3},
        {"a digit before a group", "234", 0, "9", "9,234", 1},
        {"a digit in front of a grouped amount", "1,234", 0, "9", "91,234", 1},
        {"a letter in the middle", "123", 1, "a", "123", 1},
        {"a letter at the end", "1,234", 5, "x", "1,234", 5},
        {"a third decimal", "12.34", 5, "5", "12.34", 5},
        {"a second point", "12.5", 4, ".6", "12.56", 5},
        {"leading zeros", "", 0, "007", "7", 1},
        {"a lone minus", "", 0, "-", "-", 1},
        {"a minus before the digits", "5", 0, "-", "-5", 1},
        {"a minus inside the digits (counted like a digit)", "12", 1, "-", "12", 2},
        {"millions", "", 0, "1234567", "1,234,567", 9},
        {"Backspace after a comma", "1,234", 2, "\b", "1,234", 1},
        {"Backspace at the end", "1,234", 5, "\b", "123", 3},
        {"typing over a selection", "1,234", -1, "98", "98", 2},
        {"a space", "12", 2, " 3", "123", 3},
    };
    for (const CaretCase& c : cases) {
        AmountField field(QString::fromUtf8(c.start));
        QSignalSpy reports(&field, &AmountField::amountChanged);
        if (c.caret < 0)
            field.selectAll();
        else
            field.setCursorPosition(c.caret);
        // Splits the string so that \b can go out as a real Backspace key. Each key is an edit of
        // its own, cleaned before the next one arrives.
        for (const char* key = c.typed; *key != '\0'; ++key) {
            if (*key == '\b')
                QTest::keyClick(&field, Qt::Key_Backspace);
            else
                QTest::keyClicks(&field, QString(QLatin1Char(*key)));
        }
        EXPECT_EQ(field.text(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(field.cursorPosition(), c.caretAfter) << c.name;
        // Even a rejected key, such as the letter that leaves 123 as it was, must produce a
        // report. The ASSERT also protects last(), which must not be called on an empty list.
        ASSERT_FALSE(reports.isEmpty()) << c.name;
        EXPECT_EQ(reports.last().at(0).toString(), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(field.lastReported(), QString::fromUtf8(c.text)) << c.name;
    }
}

// Under another money locale the field reads and groups with that locale's marks; the caret
// counts its point as it counts the English one, and steps over its group marks.
TEST_F(AmountFieldTest, TypesWithTheMarksOfTheMoneyLocale)
{
    // A typed point becomes a comma in fr_FR and a typed comma a point in de_CH, but in de_DE the
    // point is the group mark, so typing it after 12 changes nothing. hi_IN groups by twos above
    // the thousands: seven digits and two commas put the caret at 9.
    const struct {
        const char* locale;
        const char* start;
        int caret;
        const char* typed;
        const char* text;
        int caretAfter;
    } cases[] = {
        {"de_DE.UTF-8", "", 0, "12,50", "12,50", 5},
        {"de_DE.UTF-8", "", 0, "1234,5", "1.234,5", 7},
        {"de_DE.UTF-8", "12", 2, ".", "12", 2},
        {"de_DE.UTF-8", "", 0, "3,75", "3,75", 4},
        {"de_DE.UTF-8", "1.234", 1, "9", "19.234", 2},
        {"fr_FR.UTF-8", "", 0, "1234.5", "1\u202F234,5", 7},
        {"de_CH.UTF-8", "", 0, "1234,5", "1\u2019234.5", 7},
        {"hi_IN.UTF-8", "", 0, "1234567", "12,34,567", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.start << " + " << c.typed);
        // Declared before the field, and so destroyed after it: this locale covers the field's
        // whole life within one iteration.
        test::LocaleVariable locale(c.locale);
        AmountField field(QString::fromUtf8(c.start));
        QSignalSpy reports(&field, &AmountField::amountChanged);
        field.setCursorPosition(c.caret);
        QTest::keyClicks(&field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(field.cursorPosition(), c.caretAfter);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_EQ(reports.last().at(0).toString(), QString::fromUtf8(c.text));
    }
}

TEST_F(AmountFieldTest, PastedTextIsCleanedWithTheCaretAfterIt)
{
    AmountField field;
    QGuiApplication::clipboard()->setText(QStringLiteral("12.345"));
    field.paste();
    // A paste is cleaned like typing: the third decimal is cut off.
    EXPECT_EQ(field.text(), QStringLiteral("12.34"));
    EXPECT_EQ(field.cursorPosition(), 5);

    field.setText(QStringLiteral("5"));
    field.setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("$1 000"));
    field.paste();
    // The dollar sign and the space go, leaving 1000 in front of the 5. The result 10005 is
    // grouped as 10,005, where four digits before the caret means index 5.
    EXPECT_EQ(field.text(), QStringLiteral("10,005"));
    EXPECT_EQ(field.cursorPosition(), 5); // after the pasted 1000, before the 5
}

TEST_F(AmountFieldTest, TakesTheCallersTextUnlessItIsTheLastReport)
{
    AmountField field;
    QSignalSpy reports(&field, &AmountField::amountChanged);
    QTest::keyClicks(&field, QStringLiteral("1234"));
    field.setCursorPosition(2);
    field.setAmount(QStringLiteral("1,234")); // the caller hands the report back
    // Had the text been set again, the caret could have jumped while the user was editing in the
    // middle.
    EXPECT_EQ(field.cursorPosition(), 2);

    field.setAmount(QString()); // emptied after a submit
    EXPECT_EQ(field.text(), QString());
    EXPECT_EQ(field.cursorPosition(), 0);

    // The same amount handed back later (an undo, say) shows again.
    field.setAmount(QStringLiteral("1,234"));
    // Because the field was emptied in between, 1,234 no longer counts as the last report, so it
    // is applied and the caret goes to the end.
    EXPECT_EQ(field.text(), QStringLiteral("1,234"));
    EXPECT_EQ(field.cursorPosition(), 5);
    // One report for each of the four keys typed; the three setAmount calls add none.
    EXPECT_EQ(reports.size(), 4); // only the user's edits are reported
}

TEST_F(AmountFieldTest, ReturnSubmitsAndEditingGoesOn)
{
    AmountField field(QStringLiteral("42"));
    QSignalSpy submits(&field, &AmountField::submitted);
    QSignalSpy editing(&field, &AmountField::editingChanged);
    sendFocus(&field, QEvent::FocusIn);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter);
    EXPECT_EQ(submits.size(), 2);
    EXPECT_EQ(field.text(), QStringLiteral("42"));
    EXPECT_TRUE(field.isEditing());

    sendFocus(&field, QEvent::FocusOut, Qt::PopupFocusReason); // a context menu
    EXPECT_TRUE(field.isEditing());
    sendFocus(&field, QEvent::FocusOut, Qt::MouseFocusReason);
    EXPECT_FALSE(field.isEditing());
    // One change on gaining focus and one on losing it to the mouse; the Return keys and the popup
    // added none.
    ASSERT_EQ(editing.size(), 2);
    EXPECT_TRUE(editing.at(0).at(0).toBool());
    EXPECT_FALSE(editing.at(1).at(0).toBool());
}

TEST_F(AmountFieldTest, PlaceholderColourFollowsTheLook)
{
    const struct {
        DockTheme theme;
        QColor base;
        double alpha;
    } cases[] = {
        {DockTheme::dark, Qt::white, 0.4},       {DockTheme::flat, Qt::white, 0.4},
        {DockTheme::glass, Qt::white, 0.45},     {DockTheme::flatGlass, Qt::white, 0.45},
        {DockTheme::light, QColor(22, 24, 28), 0.35}, {DockTheme::flatWhite, QColor(22, 24, 28), 0.35},
    };
    for (const auto& c : cases) {
        const QColor color = amountPlaceholderColor(DockPalette(c.theme));
        // rgb() gives the colour as opaque, so this compares the base alone and leaves the alpha
        // to the next check.
        EXPECT_EQ(color.rgb(), c.base.rgb()) << static_cast<int>(c.theme);
        EXPECT_NEAR(color.alphaF(), c.alpha, 0.005) << static_cast<int>(c.theme);

        QWidget root;
        ViewEnvironment::setDockTheme(&root, c.theme);
        AmountField field({}, &root);
        EXPECT_EQ(field.palette().color(QPalette::PlaceholderText), color);
        EXPECT_EQ(field.palette().color(QPalette::Text), DockPalette(c.theme).ink());
    }
}

TEST_F(FlyoutAmountFieldTest, SymbolTakesTheInkWhileEditingOrFilled)
{
    QWidget root;
    ViewEnvironment::setDockTheme(&root, DockTheme::light);
    FlyoutAmountField box(QStringLiteral("0.00"), QStringLiteral("$"), Qt::AlignLeft, &root);
    QSignalSpy reports(&box, &FlyoutAmountField::amountChanged);
    const QLabel* symbol = box.findChild<QLabel*>();
    ASSERT_NE(symbol, nullptr);
    const DockPalette palette(DockTheme::light);
    // Reads the label's palette anew on each call, so every check sees the colour as the preceding
    // step left it.
    auto symbolColor = [&] { return symbol->palette().color(QPalette::WindowText); };

    EXPECT_EQ(symbolColor(), amountPlaceholderColor(palette));
    sendFocus(box.field(), QEvent::FocusIn);
    EXPECT_TRUE(box.isFocused());
    EXPECT_EQ(symbolColor(), palette.ink());
    QTest::keyClicks(box.field(), QStringLiteral("1000"));
    sendFocus(box.field(), QEvent::FocusOut);
    EXPECT_FALSE(box.isFocused());
    // Focus is gone, but the amount still holds the symbol in ink; clearing it from code below
    // must bring the placeholder colour back.
    EXPECT_EQ(symbolColor(), palette.ink());
    EXPECT_EQ(box.amount(), QStringLiteral("1,000"));
    EXPECT_EQ(reports.last().at(0).toString(), QStringLiteral("1,000"));

    box.setAmount(QString());
    EXPECT_EQ(symbolColor(), amountPlaceholderColor(palette));
}

TEST_F(FlyoutAmountFieldTest, MetricsFollowTheFlyoutSizeButTheTypedTextStays)
{
    const struct {
        FlyoutSize size;
        double symbolPixels;
        int height; // 17 + 2 x 9, scaled, rounded up to whole pixels
    } cases[] = {{FlyoutSize::compact, 11, 30}, {FlyoutSize::regular, 13, 35}, {FlyoutSize::wide, 15, 41}};
    for (const auto& c : cases) {
        QWidget root;
        ViewEnvironment::setFlyoutSize(&root, c.size);
        FlyoutAmountField box(QStringLiteral("0"), QStringLiteral("$"), Qt::AlignRight, &root);
        const QLabel* symbol = box.findChild<QLabel*>();
        ASSERT_NE(symbol, nullptr);
        EXPECT_NEAR(symbol->font().pointSizeF(), fontPointSize(c.symbolPixels), 0.01);
        EXPECT_NEAR(box.field()->font().pointSizeF(), fontPointSize(13), 0.01);
        // At regular size the height is 17 + 18 = 35. Scaled like the symbol, 35 × 11/13 is about
        // 29.6, up to 30, and 35 × 15/13 about 40.4, up to 41.
        EXPECT_EQ(box.sizeHint().height(), c.height);
        EXPECT_TRUE(box.field()->alignment() & Qt::AlignRight);
    }
}

} // namespace
