// The notes flyout: adding from the composer, the plain list and the scrolling one, editing
// in place, descriptions and deleting.

#include "flyout/FlyoutComposer.h"
#include "features/notes/NoteRow.h"
#include "features/notes/NotesFlyout.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutField.h"
#include "flyout/FlyoutHeader.h"
#include "flyout/FlyoutLazyColumn.h"
#include "flyout/FlyoutScrollList.h"
#include "platform/RelativeTime.h"
#include "support/PointerEvents.h"
#include "support/StoreFixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace pellorin;
using namespace pellorin::test;

namespace {

struct ShownNotes {
    explicit ShownNotes(int count)
    {
        for (int index = 0; index < count; ++index) {
            harness.store->addNote(QStringLiteral("note %1").arg(index), {});
            harness.clock.advance(60);
        }
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        flyout = new NotesFlyout(*harness.store, &window);
        layout->addWidget(flyout);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    ~ShownNotes() { delete flyout; }

    void settle()
    {
        QCoreApplication::processEvents();
        window.adjustSize();
        QCoreApplication::processEvents();
    }
    AppStore& store() { return *harness.store; }
    QLineEdit* field(FlyoutField* owner) { return qobject_cast<QLineEdit*>(owner->editor()); }
    QPlainTextEdit* lines(FlyoutField* owner) { return qobject_cast<QPlainTextEdit*>(owner->editor()); }

    StoreHarness harness;
    QWidget window;
    NotesFlyout* flyout = nullptr;
};

// Types into a composer field, whichever editor it has.
void typeInto(FlyoutField* field, const QString& text)
{
    field->editor()->setFocus();
    QTest::keyClicks(field->editor(), text);
}

} // namespace

TEST(NotesFlyout, AddsTheTrimmedDraftAtTheBottom)
{
    ShownNotes shown(1);
    FlyoutComposer& composer = *shown.flyout->composer();
    EXPECT_EQ(shown.flyout->header()->trailing(), "1");

    typeInto(composer.field(), QStringLiteral("   "));
    QTest::keyClick(composer.field()->editor(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_FALSE(composer.button()->isEnabled());
    EXPECT_FALSE(composer.showsDetail());
    composer.submit();
    EXPECT_EQ(shown.store().state().notes.size(), 1u);

    typeInto(composer.field(), QStringLiteral("hello  "));
    EXPECT_TRUE(composer.button()->isEnabled());
    EXPECT_TRUE(composer.showsDetail());
    typeInto(composer.detailField(), QStringLiteral(" world "));
    QTest::keyClick(composer.detailField()->editor(), Qt::Key_Return);

    ASSERT_EQ(shown.store().state().notes.size(), 2u);
    const Note& added = shown.store().state().notes.front();
    EXPECT_EQ(added.text, "hello");
    EXPECT_EQ(added.detail, "world");
    EXPECT_TRUE(composer.draft().isEmpty());
    EXPECT_TRUE(composer.draftDetail().isEmpty());
    EXPECT_FALSE(composer.showsDetail());
    EXPECT_EQ(shown.flyout->rows().back()->note().id, added.id);
    EXPECT_EQ(shown.flyout->header()->trailing(), "2");
}

TEST(NotesFlyout, AClickAnywhereInTheComposerFieldWritesTheNoteTypedAfterIt)
{
    ShownNotes shown(0);
    const std::pair<const char*, std::function<QPoint(QSize)>> spots[] = {
        {"top padding", [](QSize box) { return QPoint(box.width() / 2, 3); }},
        {"bottom padding", [](QSize box) { return QPoint(box.width() / 2, box.height() - 3); }},
        {"left padding", [](QSize box) { return QPoint(6, box.height() / 2); }},
        {"right padding", [](QSize box) { return QPoint(box.width() - 6, box.height() / 2); }},
        {"middle", [](QSize box) { return QPoint(box.width() / 2, box.height() / 2); }},
    };
    std::size_t written = 0;
    for (const auto& [name, at] : spots) {
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        shown.settle();
        FlyoutField* field = shown.flyout->composer()->field();
        QTest::mouseClick(shown.window.windowHandle(), Qt::LeftButton, {},
                          field->mapTo(&shown.window, at(field->size())));
        // The keys go wherever the keyboard focus now is.
        const QString text = QStringLiteral("clicked at the ") + QString::fromLatin1(name);
        QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
        ASSERT_EQ(shown.store().state().notes.size(), ++written) << name;
        EXPECT_EQ(shown.store().state().notes.front().text, text) << name;
    }
}

TEST(NotesFlyout, FourNotesStandInAColumnFiveScrollFromTheBottom)
{
    {
        ShownNotes four(4);
        EXPECT_EQ(four.flyout->scrollList(), nullptr);
        ASSERT_EQ(four.flyout->rows().size(), 4u);
        EXPECT_EQ(four.flyout->rows().front()->note().text, "note 0");
        EXPECT_EQ(four.flyout->rows().back()->note().text, "note 3");
    }

    {
        ShownNotes ten(10);
        FlyoutScrollList* list = ten.flyout->scrollList();
        ASSERT_NE(list, nullptr);
        QScrollBar* bar = list->scrollArea()->verticalScrollBar();
        // It opens at its end, the newest note just above the composer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    }

    ShownNotes five(5);
    FlyoutScrollList* list = five.flyout->scrollList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->listHeight(), 300);

    // Deleting down to four puts the rows back in a plain column, the same widgets.
    NoteRow* kept = five.flyout->rows().back();
    five.store().deleteNote(five.flyout->rows().front()->note().id);
    EXPECT_EQ(five.flyout->scrollList(), nullptr);
    EXPECT_EQ(five.flyout->rows().back(), kept);
}

TEST(NotesFlyout, HoverShowsTheButtonsInsteadOfTheTime)
{
    ShownNotes shown(2);
    NoteRow* row = shown.flyout->rows().front();
    EXPECT_EQ(row->timeText(), RelativeTime::format(-120));
    EXPECT_EQ(row->addDetailButton(), nullptr);
    sendEnter(row, QPointF(5, 5));
    EXPECT_TRUE(row->timeText().isEmpty());
    ASSERT_NE(row->addDetailButton(), nullptr);
    EXPECT_TRUE(row->addDetailButton()->isVisible());
    EXPECT_TRUE(row->deleteButton()->isVisible());
    EXPECT_EQ(row->addDetailButton()->label(), "Add description");
    EXPECT_EQ(row->deleteButton()->label(), "Delete note");

    // "Add description" opens an empty line with the focus; leaving it closes it, storing nothing.
    row->addDetailButton()->click();
    ASSERT_NE(row->detailLine(), nullptr);
    EXPECT_FALSE(row->addDetailButton()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->detailLine()->hasFocus(); }));
    shown.flyout->composer()->field()->editor()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->detailLine() == nullptr; }));
    EXPECT_TRUE(shown.store().state().notes.back().detail.isEmpty());

    sendLeave(row);
    EXPECT_FALSE(row->timeText().isEmpty());
}

// A tick moves only the time: the rows count their times again; a change after it shows too.
TEST(NotesFlyout, ATickCountsTheRowsTimesAgain)
{
    ShownNotes shown(2);
    NoteRow* row = shown.flyout->rows().front();
    ASSERT_EQ(row->timeText(), RelativeTime::format(-120));
    shown.harness.clock.advance(180);
    shown.store().tick();
    EXPECT_EQ(row->timeText(), RelativeTime::format(-300));

    const QUuid id = row->note().id;
    shown.store().updateNote(id, QStringLiteral("changed"), std::nullopt);
    shown.store().tick();
    ASSERT_NE(shown.flyout->row(id), nullptr);
    EXPECT_EQ(shown.flyout->row(id)->note().text, "changed");
    EXPECT_NE(shown.flyout->row(id)->timeText(), RelativeTime::format(-300));
}

TEST(NotesFlyout, EditsGoToTheStoreKeystrokeByKeystroke)
{
    ShownNotes shown(2);
    NoteRow* row = shown.flyout->rows().front();
    const QUuid id = row->note().id;
    const Date created = row->note().createdAt;
    EXPECT_FALSE(row->hasEditor());
    shown.harness.clock.advance(300);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    ASSERT_TRUE(row->hasEditor());
    QPlainTextEdit* editor = row->editor();
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_TRUE(row->isSelected());
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("!"));
    const Note& stored = shown.store().state().notes.back();
    EXPECT_EQ(stored.id, id);
    EXPECT_EQ(stored.text, "note 0!");
    EXPECT_EQ(stored.updatedAt, shown.harness.clock.now);
    EXPECT_EQ(stored.createdAt, created);
    EXPECT_EQ(row->timeText(), RelativeTime::format(0));
    // The store's publishing leaves the field, its caret and its focus alone.
    EXPECT_EQ(shown.flyout->rows().front(), row);
    EXPECT_EQ(row->editor(), editor);
    EXPECT_EQ(editor->textCursor().position(), 7);
    EXPECT_TRUE(editor->hasFocus());

    // An emptied text is stored; the note stays.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    EXPECT_EQ(shown.store().state().notes.back().text, "");
    EXPECT_EQ(shown.store().state().notes.size(), 2u);

    // Deleting removes the row at once; the count follows.
    sendEnter(row, QPointF(5, 5));
    row->deleteButton()->click();
    EXPECT_EQ(shown.store().state().notes.size(), 1u);
    EXPECT_EQ(shown.flyout->rows().size(), 1u);
    EXPECT_EQ(shown.flyout->header()->trailing(), "1");
    shown.store().deleteNote(shown.store().state().notes.front().id);
    EXPECT_TRUE(shown.flyout->rows().empty());
    EXPECT_EQ(shown.flyout->header()->trailing(), "");
}

TEST(NotesFlyout, ADescriptionIsEditedOnItsLine)
{
    ShownNotes shown(1);
    shown.store().updateNote(shown.store().state().notes.front().id, std::nullopt, QStringLiteral("shop"));
    NoteRow* row = shown.flyout->rows().front();
    // The row draws its description until it is clicked.
    EXPECT_EQ(row->detailLine(), nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->detailRect().center().toPoint());
    ASSERT_NE(row->detailLine(), nullptr);
    EXPECT_EQ(row->detailLine()->text(), "shop");
    EXPECT_TRUE(row->detailLine()->hasFocus());
    EXPECT_TRUE(row->isSelected());
    QTest::keyClick(row->detailLine(), Qt::Key_End);
    QTest::keyClicks(row->detailLine(), QStringLiteral("ping"));
    EXPECT_EQ(shown.store().state().notes.front().detail, "shopping");
    // Emptied, the line stays while it has the focus and closes when it loses it.
    row->detailLine()->selectAll();
    QTest::keyClick(row->detailLine(), Qt::Key_Delete);
    EXPECT_EQ(shown.store().state().notes.front().detail, "");
    EXPECT_NE(row->detailLine(), nullptr);
    shown.flyout->composer()->field()->editor()->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->detailLine() == nullptr; }));
    EXPECT_FALSE(row->showsDetail());
    // Hovering a note with a description shows only the delete button.
    shown.store().updateNote(shown.store().state().notes.front().id, std::nullopt, QStringLiteral("again"));
    sendEnter(row, QPointF(5, 5));
    EXPECT_FALSE(row->addDetailButton()->isVisible());
    EXPECT_TRUE(row->deleteButton()->isVisible());
}

TEST(NotesFlyout, ALongListMakesRowsOnlyInViewAndKeepsTheOneBeingTyped)
{
    ShownNotes shown(200);
    FlyoutScrollList* list = shown.flyout->scrollList();
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }));
    EXPECT_LT(shown.flyout->rows().size(), 30u);
    NoteRow* newest = shown.flyout->rows().back();
    EXPECT_EQ(newest->note().text, "note 199");

    // Typing in the newest note, then scrolling to the top: that row stays made and keeps the
    // field, and the rows at the top show the oldest notes.
    QTest::mouseClick(newest, Qt::LeftButton, {}, QPoint(20, newest->height() / 2));
    QPlainTextEdit* editor = newest->editor();
    ASSERT_TRUE(editor->hasFocus());
    bar->setValue(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.flyout->rows().front()->note().text, "note 0");
    EXPECT_EQ(shown.flyout->rows().back(), newest);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("!"));
    EXPECT_EQ(shown.store().state().notes.front().text, "note 199!");
    EXPECT_EQ(newest->editor(), editor);
    EXPECT_TRUE(editor->hasFocus());
    // A row reused for another note shows that note, without the field of the one before.
    for (NoteRow* made : shown.flyout->rows()) {
        if (made != newest) {
            EXPECT_FALSE(made->hasEditor()) << made->note().text.toStdString();
        }
    }
}

namespace {

// Where each note stands in a flyout's list, and the list's height, once every note is measured.
std::vector<double> notePlaces(NotesFlyout* flyout)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !flyout->isMeasuring(); }));
    const auto* column = flyout->findChild<FlyoutLazyColumn*>();
    std::vector<double> places;
    for (std::size_t each = 0; each < column->count(); ++each)
        places.push_back(column->itemTop(each));
    places.push_back(column->contentHeight());
    return places;
}

// The places a flyout opened now over the store would give the notes.
std::vector<double> freshPlaces(AppStore& store)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* flyout = new NotesFlyout(store, &window);
    layout->addWidget(flyout);
    window.show();
    QCoreApplication::processEvents();
    window.adjustSize();
    return notePlaces(flyout);
}

} // namespace

// An open flyout follows each change of the notes by the note it touched (an edit), or by
// all of them (notes added, deleted or replaced), and passes over other changes: after each,
// every note stands where a flyout opened afresh would put it.
TEST(NotesFlyout, FollowsEachChangeOfTheNotesAsAFlyoutOpenedAfreshWould)
{
    ShownNotes shown(60);
    AppStore& store = shown.store();
    const QString wrapping = QStringLiteral(" and a good many more words, enough to wrap the note onto another line");
    const auto idAt = [&](std::size_t index) { return store.state().notes.at(index).id; };
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"keys typed into the newest note, wrapping it",
         [&] {
             NoteRow* newest = shown.flyout->rows().back();
             QTest::mouseClick(newest, Qt::LeftButton, {}, QPoint(20, newest->height() / 2));
             QTest::keyClick(newest->editor(), Qt::Key_End);
             QTest::keyClicks(newest->editor(), wrapping);
         }},
        {"a note out of view edited onto three lines",
         [&] { store.updateNote(idAt(30), QString(wrapping).repeated(3), std::nullopt); }},
        {"the oldest note given a description", [&] { store.updateNote(idAt(59), std::nullopt, "shop"); }},
        {"that note back to one line", [&] { store.updateNote(idAt(30), QStringLiteral("short"), std::nullopt); }},
        {"a note added", [&] { store.addNote("added", ""); }},
        {"a note deleted", [&] { store.deleteNote(idAt(10)); }},
        {"another record", [&] { store.logDrink(); }},
        {"the state replaced",
         [&] {
             AppState state = store.state();
             state.notes.at(5).text += wrapping;
             store.setState(state);
         }},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(notePlaces(shown.flyout), freshPlaces(store)) << step.name;
    }
}

// A row stands as high as its text's lines, up to three, however long the note: a note of a
// megabyte on one line, or of many paragraphs, measures as three lines.
TEST(NoteRow, LongNotesMeasureAsThreeLines)
{
    const auto heightOf = [](const QString& text) {
        Note note;
        note.id = QUuid::createUuid();
        note.text = text;
        return NoteRow(note, {}).heightForWidth(300);
    };
    const int one = heightOf(QStringLiteral("one"));
    const int three = heightOf(QStringLiteral("one\ntwo\nthree"));
    EXPECT_GT(heightOf(QStringLiteral("one\ntwo")), one);
    EXPECT_GT(three, heightOf(QStringLiteral("one\ntwo")));
    EXPECT_EQ(heightOf(QStringLiteral("one\ntwo\nthree\nfour")), three);
    EXPECT_EQ(heightOf(QString(1 << 20, QLatin1Char('w'))), three);
    EXPECT_EQ(heightOf(QStringLiteral("word ").repeated(200'000)), three);
    EXPECT_EQ(heightOf(QStringLiteral("line\n").repeated(200'000)), three);
}

// A note in characters the text font lacks is drawn in a fallback face with lines of its own
// height: the row measures them in it, so its field holds the three lines whole, with no scroll
// even with the caret on the last one, as the row's own drawing of them does.
TEST(NoteRow, ANoteInAFallbackFaceIsAsHighAsItsLinesAreDrawn)
{
    Note note;
    note.id = QUuid::createUuid();
    note.text = QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30e1\u30e2\n\u4e8c\u884c\u76ee\n\u4e09\u884c\u76ee");
    NoteRow row(note, {});
    row.resize(300, row.heightForWidth(300));
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QPlainTextEdit* editor = row.editor();
    QTextDocument drawn;
    drawn.setDocumentMargin(0);
    drawn.setDefaultFont(editor->font());
    drawn.setPlainText(note.text);
    drawn.setTextWidth(editor->width());
    EXPECT_GE(editor->height(), drawn.size().height()) << "the field is lower than the text drawn in it";
    EXPECT_EQ(editor->verticalScrollBar()->maximum(), 0) << "the field scrolls its three lines";
    editor->moveCursor(QTextCursor::End);
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
}

// A note the field holds whole shows from its first line: clicked on its second line, and as
// its lines change while it is typed into, the field never keeps a scroll of its own.
TEST(NoteRow, ANoteTheFieldHoldsWholeShowsFromItsFirstLineWhereverItIsClicked)
{
    Note note;
    note.id = QUuid::createUuid();
    note.text = QStringLiteral("Renew the passport before March");
    NoteRow row(note, {});
    // The widest row at which the note takes two lines.
    int width = 1000;
    while (row.heightForWidth(width) == row.heightForWidth(1000) && width > 100)
        width -= 2;
    ASSERT_GT(row.heightForWidth(width), row.heightForWidth(1000)) << "the note wraps";
    row.resize(width, row.heightForWidth(width));
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));

    // The second line's start, where its caret goes.
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(row.width() / 4, row.height() * 3 / 4));
    QPlainTextEdit* editor = row.editor();
    ASSERT_GT(editor->textCursor().position(), 0) << "the caret is on the second line";
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0);

    // Three letters make the text one line too many for the width; then the row widens and
    // the text fits on one line.
    QTest::keyClicks(editor, QStringLiteral("abc"));
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0);
    row.resize(1000, row.heightForWidth(1000));
    EXPECT_EQ(editor->verticalScrollBar()->value(), 0) << "a text on one line shows whole";
    EXPECT_TRUE(editor->viewport()->rect().contains(editor->cursorRect())) << "and its caret with it";
}

// A note too long to load at once: its field shows the start at once and takes edits there, and
// every write holds the whole text; the whole shows when it is ready, the edit in it.
TEST(NoteRow, AHugeNoteIsEditedAtOnceAndKeepsItsWholeText)
{
    Note note;
    note.id = QUuid::createUuid();
    note.text = QStringLiteral("a line of a long note\n").repeated(10'000);
    QString written;
    NoteRow::Actions actions;
    actions.onChange = [&written](const QString& text) { written = text; };
    NoteRow row(note, actions);
    row.resize(300, row.heightForWidth(300));
    row.show();
    QPlainTextEdit* editor = row.editor();
    EXPECT_LT(editor->document()->characterCount(), note.text.size());
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("X"));
    EXPECT_EQ(written, "X" + note.text);
    // The store's copy comes back: nothing is shown again.
    note.text = written;
    row.setNote(note, note.updatedAt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->document()->characterCount() == written.size() + 1; }, 60000));
    EXPECT_EQ(editor->toPlainText(), written);
    EXPECT_EQ(editor->textCursor().position(), 1);
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("!"));
    EXPECT_EQ(written, note.text + "!");
}
