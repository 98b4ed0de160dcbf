/*
 * Runs the sticky note's text view in a real window, with typed keys and a small model that takes
 * each write and shows it back. A change in the view goes out as text, then as runs, which are
 * lengths with bold, italic and underline flags; the model answers each with setModel. The tests
 * cover toggling traits, pasting, undoing, changes from outside, and long texts, which show their
 * start first and the whole later. They lean on two rules: showing a model writes nothing, and the
 * model ends equal to what the document holds.
 */
#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyRichText.h"
#include "features/stickies/StickyTextEdit.h"
#include "support/StoreFixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace pellorin;
using Trait = StickyStyle::Trait;

namespace {

// A text view over one model, as a sheet wires it: every write goes back into the model.
struct EditorHarness {
    EditorHarness(const QString& startText, QList<StickyRun> startRuns)
        : text(startText), runs(std::move(startRuns))
    {
        // The window owns the view and the line edit, so neither is deleted by hand.
        view = new StickyTextEdit(&editor, &window);
        other = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        // Both handlers call setModel from inside the view's own signal. The view must bear being
        // shown the new text with old runs and still send the right runs next.
        QObject::connect(view, &StickyTextEdit::textEdited, view, [this](const QString& written) {
            writes.push_back("text");
            this->text = written;
            // The store publishes at once: the view is shown the new text with the old runs.
            view->setModel(this->text, this->runs);
        });
        QObject::connect(view, &StickyTextEdit::runsEdited, view, [this](const QList<StickyRun>& written) {
            writes.push_back("runs");
            this->runs = written;
            view->setModel(this->text, this->runs);
        });
        // Comes after the connections, so that any write caused by merely showing the model would
        // land in writes, where several tests expect none.
        view->setModel(this->text, this->runs);
        window.resize(300, 200);
        window.show();
        // The key tests need an active window with the focus in the view, as key handling depends
        // on both.
        window.activateWindow();
        view->setFocus();
        QApplication::setActiveWindow(&window);
    }

    // Anchors at from and leaves the cursor at to; equal values give a bare cursor with nothing
    // selected.
    void select(int from, int to)
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }

    QWidget window;
    StickyEditor editor;
    StickyTextEdit* view;
    // A second place for the focus to go, for the test of keys without it.
    QLineEdit* other;
    QString text;
    QList<StickyRun> runs;
    // Records only the order and number of the signals; what they carried is in text and runs.
    std::vector<std::string> writes;
};

} // namespace

TEST(StickyEditor, TogglingASelectionFollowsWhatItHas)
{
    // "abcdef": "ab" bold and italic, "cd" underlined.
    EditorHarness harness("abcdef", {{2, true, true, false}, {2, false, false, true}, {2, false, false, false}});
    harness.select(0, 2);
    EXPECT_EQ(harness.editor.style(), (StickyStyle{true, true, false}));
    // The selection is bold throughout, so the toggle takes bold away; with any part not bold it
    // would add it to the whole, as the next toggle does.
    harness.editor.toggle(Trait::bold); // bold throughout: unbolds, italic stays
    EXPECT_EQ(harness.runs,
              (QList<StickyRun>{{2, false, true, false}, {2, false, false, true}, {2, false, false, false}}));
    EXPECT_EQ(harness.editor.style(), (StickyStyle{false, true, false}));

    harness.select(1, 4); // partly italic, partly underlined: bold everywhere, the rest stays
    harness.editor.toggle(Trait::bold);
    // The italic run of two is cut at position 1: a keeps italic only, and b becomes bold italic.
    // c and d have equal traits and stay one run of two.
    EXPECT_EQ(harness.runs, (QList<StickyRun>{{1, false, true, false},
                                                     {1, true, true, false},
                                                     {2, true, false, true},
                                                     {2, false, false, false}}));
    EXPECT_EQ(harness.text, "abcdef");
    // Text first, then runs, on every change.
    ASSERT_GE(harness.writes.size(), 2u);
    EXPECT_EQ(harness.writes[0], "text");
    EXPECT_EQ(harness.writes[1], "runs");
}

TEST(StickyEditor, CtrlBAtTheEndThenTypingGivesABoldRun)
{
    EditorHarness harness("hello", {});
    QTextCursor cursor = harness.view->textCursor();
    cursor.movePosition(QTextCursor::End);
    harness.view->setTextCursor(cursor);
    // With nothing selected there is no text to restyle, so the toggle changes only the style of
    // what is typed next.
    QTest::keyClick(harness.view, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(harness.editor.style(), (StickyStyle{true, false, false}));
    EXPECT_TRUE(harness.writes.empty()); // the typing style is the view's own
    QTest::keyClicks(harness.view, " world");
    EXPECT_EQ(harness.text, "hello world");
    // The model began with no runs. After the edit the plain hello is spelled out as a run of 5,
    // followed by 6 bold characters, the space included.
    EXPECT_EQ(harness.runs, (QList<StickyRun>{{5, false, false, false}, {6, true, false, false}}));
    EXPECT_EQ(harness.editor.style(), (StickyStyle{true, false, false}));
}

TEST(StickyEditor, OnlyCtrlAloneWithTheFocusToggles)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Trait> expected;
    };
    // Ctrl must be the only modifier: Shift, Alt, Meta or even the keypad flag beside it gives no
    // trait.
    const std::vector<Case> cases{
        {Qt::Key_B, Qt::ControlModifier, Trait::bold},
        {Qt::Key_I, Qt::ControlModifier, Trait::italic},
        {Qt::Key_U, Qt::ControlModifier, Trait::underline},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_B, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
        {Qt::Key_B, Qt::ControlModifier | Qt::MetaModifier, std::nullopt},
        {Qt::Key_B, Qt::ControlModifier | Qt::KeypadModifier, std::nullopt},
        {Qt::Key_B, Qt::NoModifier, std::nullopt},
        {Qt::Key_X, Qt::ControlModifier, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(StickyTextEdit::traitForKey(test.key, test.modifiers), test.expected) << test.key;

    EditorHarness harness("hello", {});
    harness.other->setFocus();
    // Qt sends ShortcutOverride before it matches shortcuts, to ask whether a widget wants the key
    // for itself. Asking must not toggle anything, so the style stays plain.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_B, Qt::ControlModifier);
    QApplication::sendEvent(harness.view, &override);
    EXPECT_FALSE(override.isAccepted() && harness.view->hasFocus());
    EXPECT_EQ(harness.editor.style(), StickyStyle{});
}

TEST(StickyEditor, AModelUpdateKeepsTheSelectionClampedAndWritesNothing)
{
    EditorHarness harness("hello world", {});
    harness.select(6, 11);
    // The selection from 6 to 11 lies wholly past the new end, so both its ends move to 5.
    harness.view->setModel("hello", {{2, true, false, false}});
    EXPECT_TRUE(harness.writes.empty());
    EXPECT_EQ(harness.view->textCursor().selectionStart(), 5);
    EXPECT_EQ(harness.view->textCursor().selectionEnd(), 5);
    // The runs given cover 2 of 5 characters; the document reads the rest as a plain run of 3, so
    // runs may stop short of the text.
    EXPECT_EQ(StickyRichText::runs(*harness.view->document()),
              (QList<StickyRun>{{2, true, false, false}, {3, false, false, false}}));
    // The same model again changes nothing, not even the selection.
    harness.select(1, 3);
    harness.view->setModel("hello", {{2, true, false, false}});
    EXPECT_EQ(harness.view->textCursor().selectionStart(), 1);
    EXPECT_EQ(harness.view->textCursor().selectionEnd(), 3);
    // A new size keeps the selection.
    harness.view->setTextSize(15);
    EXPECT_EQ(harness.view->textCursor().selectionStart(), 1);
    EXPECT_EQ(harness.view->textCursor().selectionEnd(), 3);
    EXPECT_TRUE(StickyRichText::matches(*harness.view->document(), "hello", {{2, true, false, false}}));
    // The size belongs to the document's default font, which is why it can change without touching
    // the runs.
    EXPECT_DOUBLE_EQ(harness.view->document()->defaultFont().pointSizeF(), StickyRichText::font(15).pointSizeF());
}

TEST(StickyEditor, DeletingEverythingWritesAnEmptyTextAndNoRuns)
{
    EditorHarness harness("hi", {{2, true, false, false}});
    // Nothing is left to style, so the runs must be empty, with no run of length 0 remaining.
    harness.view->selectAll();
    QTest::keyClick(harness.view, Qt::Key_Delete);
    EXPECT_EQ(harness.text, "");
    EXPECT_TRUE(harness.runs.empty());
}

TEST(StickyEditor, PastesTextAndTraitsOnlyAndLoadsNothing)
{
    QTemporaryDir folder;
    const QString secret = folder.filePath("secret.png");
    {
        // The file really exists, so the image address in the HTML below points at something that
        // could be opened.
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image");
    }
    EditorHarness harness("", {});
    QMimeData rich;
    rich.setHtml(QStringLiteral("<b>bold</b> <img src=\"file://%1\"> <i>it</i><table><tr><td>cell</td></tr></table>")
                     .arg(secret));
    rich.setText("bold it cell");
    // Called directly, which leaves the system clipboard out of the test.
    harness.view->insertFromMimeData(&rich);
    // A text document stands an image in by this character, so its absence shows that no image got
    // into the text.
    EXPECT_FALSE(harness.text.contains(QChar::ObjectReplacementCharacter));
    EXPECT_TRUE(harness.text.startsWith("bold "));
    EXPECT_TRUE(harness.text.contains("it"));
    EXPECT_TRUE(harness.text.contains("cell"));
    ASSERT_FALSE(harness.runs.empty());
    // Only the first run is pinned, the 4 bold characters; the breaks that the table brings are
    // left open, and the check below compares model and document as a whole.
    EXPECT_EQ(harness.runs.front(), (StickyRun{4, true, false, false}));
    EXPECT_TRUE(StickyRichText::matches(*harness.view->document(), harness.text, harness.runs));

    QMimeData plain;
    // Plain text may carry the image character too. It is dropped, so three characters become two.
    plain.setText(QString::fromUtf16(u"x\uFFFCy"));
    harness.view->selectAll();
    harness.view->insertFromMimeData(&plain);
    EXPECT_EQ(harness.text, "xy");
}

// A new paper (another ink) or text size is no edit: undoing still reaches the typing before it.
TEST(StickyEditor, UndoReachesTypingBeforeAPaperOrSizeChange)
{
    const struct {
        const char* name;
        std::function<void(StickyTextEdit&)> change;
    } cases[] = {
        {"light ink", [](StickyTextEdit& view) { view.setInk(Qt::white); }},
        {"text size", [](StickyTextEdit& view) { view.setTextSize(17); }},
        {"ink and size", [](StickyTextEdit& view) {
             view.setInk(Qt::white);
             view.setTextSize(11);
         }},
    };
    for (const auto& c : cases) {
        EditorHarness harness("note", {{4, true, false, false}});
        harness.view->moveCursor(QTextCursor::End);
        QTest::keyClicks(harness.view, " more");
        ASSERT_EQ(harness.text, "note more") << c.name;
        // Made between typing and undoing: if restyling were stored as an undo step, the key below
        // would take that back instead of the typing.
        c.change(*harness.view);
        EXPECT_TRUE(harness.view->document()->isUndoAvailable()) << c.name;
        // One undo removes all five typed characters, since typing in a row forms a single step.
        QTest::keyClick(harness.view, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(harness.text, "note") << c.name;
        EXPECT_EQ(harness.runs, (QList<StickyRun>{{4, true, false, false}})) << c.name;
        // The change itself stands.
        EXPECT_EQ(harness.view->palette().color(QPalette::Text), harness.view->ink()) << c.name;
        EXPECT_DOUBLE_EQ(harness.view->document()->defaultFont().pointSizeF(),
                         StickyRichText::font(harness.view->textSize()).pointSizeF())
            << c.name;
    }
}

namespace {

// A text three times as long as the view shows at once, in lines of 80, with a run every 50
// characters, alternately plain and bold.
std::pair<QString, QList<StickyRun>> longSticky()
{
    // The odd 7 keeps the length off a round multiple of the preview.
    const qsizetype length = 3 * StickyTextEdit::previewLength() + 7;
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += text.size() % 80 == 79 ? QLatin1Char('\n') : QLatin1Char('a' + char(text.size() % 26));
    QList<StickyRun> runs;
    // The last run is cut to what remains, so the run lengths add up to exactly the length of the
    // text.
    for (qsizetype at = 0; at < length; at += 50)
        runs.push_back({std::min<qsizetype>(50, length - at), (at / 50) % 2 == 1, false, false});
    return {text, runs};
}

bool showsWhole(const EditorHarness& harness)
{
    return !harness.view->showsPreview();
}

} // namespace

TEST(StickyEditor, ALongTextShowsItsStartThenTheWholeAndWritesNothing)
{
    const auto [text, runs] = longSticky();
    EditorHarness harness(text, runs);
    EXPECT_TRUE(harness.view->showsPreview());
    // How much is shown at first is left open; it only has to be a beginning of the real text.
    EXPECT_TRUE(text.startsWith(StickyRichText::text(*harness.view->document())));
    // qWaitFor keeps the event loop running, which the view needs to finish the document, and
    // returns as soon as the whole shows; 60 s is only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsWhole(harness); }, 60000));
    EXPECT_TRUE(StickyRichText::matches(*harness.view->document(), text, runs));
    // Exchanging the start for the whole is no edit. If it wrote, the model could be given a
    // shortened text.
    EXPECT_TRUE(harness.writes.empty());
    // The whole is edited like any text: a key at the end keeps everything before it.
    QTextCursor cursor = harness.view->textCursor();
    cursor.movePosition(QTextCursor::End);
    harness.view->setTextCursor(cursor);
    QTest::keyClicks(harness.view, "!");
    EXPECT_EQ(harness.text, text + "!");
}

TEST(StickyEditor, EditsToTheStartOfALongTextBeforeTheWholeShowsAreKept)
{
    const auto [text, runs] = longSticky();
    EditorHarness harness(text, runs);
    ASSERT_TRUE(harness.view->showsPreview());
    harness.select(0, 0);
    // Typed while the document holds only the start, so the view has to add the unseen rest itself
    // before it writes.
    QTest::keyClicks(harness.view, "Hi ");
    // The edit goes out with the rest of the text after it, styled as it was.
    EXPECT_EQ(harness.text, "Hi " + text);
    QList<StickyRun> shifted = runs;
    // The 3 characters take the plain style of the first run, which grows from 50 to 53; the other
    // runs merely move along.
    shifted.front().length += 3;
    EXPECT_EQ(harness.runs, shifted);
    // Bold over the whole start: its runs change, the rest keeps its own.
    harness.select(0, 10);
    harness.editor.toggle(Trait::bold);
    EXPECT_EQ(harness.text, "Hi " + text);
    EXPECT_EQ(StickyRichText::runsWithin(harness.text, harness.runs, 0, 10),
              (QList<StickyRun>{{10, true, false, false}}));
    // Character 100 of the old text is now at 103, well past the bold range, so from there on both
    // run lists must agree to the end.
    EXPECT_EQ(StickyRichText::runsWithin(harness.text, harness.runs, 3 + 100, text.size() - 100),
              StickyRichText::runsWithin(text, runs, 100, text.size() - 100));
    // The whole document, when it comes, holds the edits, and the selection stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsWhole(harness); }, 60000));
    EXPECT_TRUE(StickyRichText::matches(*harness.view->document(), harness.text, harness.runs));
    // The selection was made in the shortened document and has to be carried over into the whole
    // one.
    EXPECT_EQ(harness.view->textCursor().selectionStart(), 0);
    EXPECT_EQ(harness.view->textCursor().selectionEnd(), 10);
}

TEST(StickyEditor, ALongTextChangedElsewhereWhileItsStartShowsEndsAsTheNewText)
{
    const auto [text, runs] = longSticky();
    EditorHarness harness(text, runs);
    ASSERT_TRUE(harness.view->showsPreview());
    const QString other = QStringLiteral("Other ") + text;
    // Changes the harness's model first and the view second, as a change from outside would
    // arrive.
    harness.text = other;
    harness.runs = {};
    harness.view->setModel(harness.text, harness.runs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsWhole(harness); }, 60000));
    // The whole that finally shows must be the new one, not the text that was waiting when the
    // view was made. Empty runs mean that everything is plain.
    EXPECT_TRUE(StickyRichText::matches(*harness.view->document(), other, {}));
    EXPECT_TRUE(harness.writes.empty());
    // A short text again is shown at once.
    harness.view->setModel("short", {});
    EXPECT_FALSE(harness.view->showsPreview());
    EXPECT_EQ(StickyRichText::text(*harness.view->document()), "short");
}

// The view follows its document change by change rather than reading it whole: after every kind
// of edit, in a short text and in a long one once it shows whole, what it writes is what reading
// the document whole gives.
TEST(StickyEditor, EveryEditWritesWhatTheDocumentHolds)
{
    const auto [longText, longRuns] = longSticky();
    const struct {
        const char* name;
        QString text;
        QList<StickyRun> runs;
    } stickies[] = {
        {"short", QStringLiteral("first line of it\nsecond line\n\nfourth, after an empty one\nlast"),
         {{6, false, false, false}, {20, true, false, false}, {4, false, true, false}, {30, false, false, false}}},
        {"long", longText, longRuns},
    };
    // The edits run in this order on one harness, so each position refers to the text as the edits
    // before it left it. Moving one changes what the later ones hit: undoing needs steps behind
    // it, and the last edit needs an emptied text.
    const struct {
        const char* name;
        std::function<void(EditorHarness&)> edit;
    } edits[] = {
        {"typing inside a run", [](EditorHarness& h) {
             h.select(25, 25);
             QTest::keyClicks(h.view, "xy");
         }},
        {"a new line", [](EditorHarness& h) {
             h.select(40, 40);
             QTest::keyClick(h.view, Qt::Key_Return);
         }},
        {"joining two lines", [](EditorHarness& h) {
             // In the short text the first line is 16 characters and its newline, so 17 starts the
             // second line and Backspace takes the newline. The edits before this one all fell
             // further on.
             h.select(17, 17);
             QTest::keyClick(h.view, Qt::Key_Backspace);
         }},
        {"bold over lines", [](EditorHarness& h) {
             // Reaches over line ends and several runs with different traits, so that more than
             // one line is restyled in one change.
             h.select(3, 45);
             h.editor.toggle(Trait::bold);
         }},
        {"typing over a selection", [](EditorHarness& h) {
             h.select(10, 30);
             QTest::keyClicks(h.view, "Z");
         }},
        {"pasted rich text", [](EditorHarness& h) {
             h.select(5, 5);
             QMimeData pasted;
             // Brings in a line break, a paragraph and two traits at once, in the middle of
             // existing text.
             pasted.setHtml(QStringLiteral("<b>bold</b> plain<br><u>under</u><p>para</p>"));
             h.view->insertFromMimeData(&pasted);
         }},
        {"undone twice", [](EditorHarness& h) {
             // Undoing changes the document without a typed character or a toggle, and still has
             // to be written out.
             QTest::keyClick(h.view, Qt::Key_Z, Qt::ControlModifier);
             QTest::keyClick(h.view, Qt::Key_Z, Qt::ControlModifier);
         }},
        {"typing at the end", [](EditorHarness& h) {
             h.view->moveCursor(QTextCursor::End);
             QTest::keyClicks(h.view, "end");
         }},
        {"everything deleted", [](EditorHarness& h) {
             h.view->selectAll();
             QTest::keyClick(h.view, Qt::Key_Delete);
         }},
        {"typing into nothing", [](EditorHarness& h) { QTest::keyClicks(h.view, "new"); }},
    };
    for (const auto& sticky : stickies) {
        EditorHarness harness(sticky.text, sticky.runs);
        // For the long text this waits until the whole shows; the short one passes at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsWhole(harness); }, 60000)) << sticky.name;
        for (const auto& edit : edits) {
            const std::size_t writesBefore = harness.writes.size();
            edit.edit(harness);
            // Without this, an edit that did nothing would pass the comparisons below, since model
            // and document would simply still agree.
            EXPECT_GT(harness.writes.size(), writesBefore) << sticky.name << ", " << edit.name;
            const QTextDocument& document = *harness.view->document();
            // The model was built from the writes alone, while the right-hand side reads the
            // document afresh, so a change the view missed shows here after the very edit that
            // caused it.
            EXPECT_EQ(harness.text, StickyRichText::text(document)) << sticky.name << ", " << edit.name;
            EXPECT_EQ(harness.runs, StickyRichText::runs(document)) << sticky.name << ", " << edit.name;
        }
    }
}
