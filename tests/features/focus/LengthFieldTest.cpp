// The typed length: the keypad reading, the commit and the field's own frame.

#include "features/focus/DurationField.h"
#include "features/focus/TaskLengthField.h"
#include "features/focus/TaskViewFixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>
#include <variant>
#include <vector>

using namespace pellorin;

TEST(DurationField, ReadsTheLastFourDigitsAsMinutesAndSeconds)
{
    // Only the last four digits count, the final two as seconds, and the result is held between 30
    // and 5999. 12345 leaves 2345, so 23 * 60 + 45 = 1425; 9999 would be 99 * 60 + 99 = 6039 and
    // becomes 5999; 5 becomes 30. Text without a digit it can read gives no value, whereas 0000 is
    // a length and gives 30.
    const std::pair<QString, std::optional<int>> cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("abc"), std::nullopt},
        {QStringLiteral("5"), 30},
        {QStringLiteral("45"), 45},
        {QStringLiteral("130"), 90},
        {QStringLiteral("0090"), 90},
        {QStringLiteral("2500"), 1500},
        {QStringLiteral("12345"), 1425},
        {QStringLiteral("0000"), 30},
        {QStringLiteral("9999"), 5999},
        {QStringLiteral("12:34"), 754},
        // Digits of another script pass as numeric but are not read.
        {QString::fromUtf8("\u0661\u0662"), std::nullopt},
    };
    for (const auto& [digits, seconds] : cases)
        EXPECT_EQ(DurationField::secondsFromDigits(digits), seconds) << digits.toStdString();
}

namespace {

// A key pressed in the field: text typed, a key, a paste, or a change of the length from
// outside.
struct Type {
    QString text;
};
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
struct Paste {
    QString text;
};
struct Outside {
    int seconds;
};
using Step = std::variant<Type, Key, Paste, Outside>;

// A field on an active window, focused the way the row focuses it.
struct FieldOnWindow {
    explicit FieldOnWindow(int seconds) : field(new DurationField(seconds, false, &window))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        // Gives a test another widget to move the focus to, so the field can lose it without
        // Return.
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window. This is an EXPECT because gtest's ASSERT macros
        // return from the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus(Qt::OtherFocusReason);
    }

    void run(const Step& step)
    {
        // get_if gives null unless the step holds that type, so exactly one branch runs for a
        // step.
        if (const auto* type = std::get_if<Type>(&step))
            QTest::keyClicks(field, type->text);
        else if (const auto* key = std::get_if<Key>(&step))
            QTest::keyClick(field, key->key, key->modifiers);
        else if (const auto* paste = std::get_if<Paste>(&step)) {
            // The paste goes through the application's clipboard and a Ctrl+V key press; selecting
            // all first makes it replace the reading rather than add to it.
            QApplication::clipboard()->setText(paste->text);
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else if (const auto* outside = std::get_if<Outside>(&step))
            field->setSeconds(outside->seconds);
    }

    // Declared before the field and the other widget because both take its address as their
    // parent, and members are built in the order they are declared.
    QWidget window;
    DurationField* field;
    QWidget* other = new QWidget(&window);
};

} // namespace

TEST(DurationField, TypingReadsFromTheRightAndReturnCommits)
{
    struct Case {
        const char* name;
        int seconds;
        std::vector<Step> steps;
        // The digits as typed, not yet held to a valid length: 99:99 and 00:90 stand here until
        // Return turns them into 99:59 and 01:30.
        QString reading; // before Return
        // Empty when Return commits nothing, as for an untouched field and for one cleared of its
        // digits.
        std::vector<int> commits; // after Return
        QString shown; // after Return
    };
    const Case cases[] = {
        {"digits enter from the right", 0, {Type{"1230"}}, "12:30", {750}, "12:30"},
        {"the first digit replaces the reading", 1500, {Type{"7"}}, "00:07", {30}, "00:30"},
        {"a fifth digit pushes the oldest out", 0, {Type{"12345"}}, "23:45", {1425}, "23:45"},
        {"a letter vanishes", 0, {Type{"1234"}, Type{"a"}}, "12:34", {754}, "12:34"},
        {"delete drops the last digit", 0, {Type{"1234"}, Key{Qt::Key_Backspace}}, "01:23", {83}, "01:23"},
        {"a pasted text keeps its digits", 1500, {Paste{"1:5"}}, "00:15", {30}, "00:30"},
        {"cleared, the old length comes back",
         1500,
         {Type{"4"}, Key{Qt::Key_A, Qt::ControlModifier}, Key{Qt::Key_Backspace}},
         "00:00",
         {},
         "25:00"},
        {"zeros give the shortest length", 0, {Type{"0000"}}, "00:00", {30}, "00:30"},
        {"nines give the longest", 0, {Type{"9999"}}, "99:99", {5999}, "99:59"},
        {"seconds past 59 count on", 0, {Type{"0090"}}, "00:90", {90}, "01:30"},
        {"a length from outside waits for the end", 1500, {Type{"5"}, Outside{600}}, "00:05", {30}, "00:30"},
        {"nothing typed commits nothing", 1500, {}, "25:00", {}, "25:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldOnWindow on(c.seconds);
        QSignalSpy commits(on.field, &DurationField::committed);
        QSignalSpy editing(on.field, &DurationField::editingChanged);
        for (const Step& step : c.steps)
            on.run(step);
        EXPECT_EQ(on.field->text(), c.reading);
        // A row counts as being edited if its first step types or pastes; clearing the text
        // afterwards does not end the edit.
        EXPECT_EQ(on.field->isEditing(), !c.steps.empty() && !std::holds_alternative<Outside>(c.steps.front()));
        QTest::keyClick(on.field, Qt::Key_Return);
        EXPECT_FALSE(on.field->hasFocus());
        std::vector<int> committed;
        for (const QList<QVariant>& call : commits)
            committed.push_back(call.at(0).toInt());
        EXPECT_EQ(committed, c.commits);
        EXPECT_EQ(on.field->text(), c.shown);
        // Checked first, because last() needs a list that is not empty. It holds for the untouched
        // row as well: leaving the field reports the end even if nothing was typed.
        ASSERT_FALSE(editing.isEmpty());
        EXPECT_FALSE(editing.last().at(0).toBool()) << "the end of the edit is reported";
    }
}

TEST(DurationField, ALengthFromOutsideShowsOnceTheFieldHasNoFocus)
{
    FieldOnWindow on(1500);
    on.field->setSeconds(600);
    EXPECT_EQ(on.field->text(), QStringLiteral("25:00")) << "focused: the text stays";
    // Losing the focus brings in the 600 s set meanwhile, 10 * 60, in place of the 25:00 that was
    // kept on show.
    on.other->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(on.field->text(), QStringLiteral("10:00")) << "nothing typed: the latest length";
    on.field->setSeconds(900);
    EXPECT_EQ(on.field->text(), QStringLiteral("15:00"));
}

TEST(TaskLengthField, TheBorderFollowsTheEditAndEveryCommitIsReported)
{
    QWidget window;
    auto* box = new TaskLengthField(1500, &window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy changes(box, &TaskLengthField::changed);
    QSignalSpy editing(box, &TaskLengthField::editingChanged);
    // It takes the focus on the next turn after it is made.
    QTRY_VERIFY(box->field()->hasFocus());
    EXPECT_FALSE(box->isFocused()) << "focus alone is not an edit";
    // 2500 reads as 25 * 60 = 1500, the length the box started with, so this covers a commit that
    // leaves the length as it was.
    QTest::keyClicks(box->field(), QStringLiteral("2500"));
    EXPECT_TRUE(box->isFocused());
    QTest::keyClick(box->field(), Qt::Key_Return);
    EXPECT_FALSE(box->isFocused());
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), 1500) << "the length it had is reported all the same";
    // One report when typing starts and one when Return ends the edit; the later digits add none.
    ASSERT_EQ(editing.count(), 2);
    EXPECT_TRUE(editing.at(0).at(0).toBool());
    EXPECT_FALSE(editing.at(1).at(0).toBool());
    EXPECT_EQ(box->toolTip(), QStringLiteral("Length in minutes and seconds"));
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Length"));
}
