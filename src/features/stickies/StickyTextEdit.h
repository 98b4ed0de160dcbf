#pragma once

#include "features/stickies/model/StickyNote.h"
#include "features/stickies/model/StickyStyle.h"

#include <QPointer>
#include <QPlainTextEdit>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace pellorin {

class StickyEditor;

// The text view of a sticky: a frameless, transparent QPlainTextEdit (which lays out only the
// lines it shows, however long the text) without scroll bars or margins
// that shows a sticky's text and runs in the sticky's own fonts and ink, and reports every
// change the user makes as the whole new text, then the whole new runs.
//
// setModel() shows what the store holds: it replaces the document only when it differs from
// the rendering of the text and runs (keeping the selection, clamped), writes nothing back,
// and is held while the view is writing a change, so the store's publishing between the text
// and the runs never renders the new text with the old runs. A text longer than
// previewLength() shows its start at once while a worker builds the document of the whole,
// which takes the start's place when it is ready and still matches what the view shows; an
// edit to the start before then goes out with the rest of the text after it. Ctrl+B, Ctrl+I and Ctrl+U (Ctrl
// alone) toggle a trait through the editor while the view has the focus. Pasted or dropped
// rich text comes in as text with the three traits only: no images, tables or lists, and no
// resource is loaded.
class StickyTextEdit final : public QPlainTextEdit {
    Q_OBJECT
public:
    StickyTextEdit(StickyEditor* editor, QWidget* parent = nullptr);
    ~StickyTextEdit() override;

    StickyEditor* editor() const;

    // Shows the model; see above.
    void setModel(const QString& text, const QList<StickyRun>& runs);
    void setInk(const QColor& ink);
    void setTextSize(double size);
    double textSize() const { return size_; }
    const QColor& ink() const { return ink_; }
    // Takes the focus on the next turn after it is first shown.
    void setFocusOnAppear(bool focus) { focusOnAppear_ = focus; }

    // Whether the document holds only the start of a long text, the whole still being built.
    bool showsPreview() const { return preview_; }
    static constexpr qsizetype previewLength() { return 16384; }

    // The style of the selection, or of the typing format when nothing is selected.
    StickyStyle selectionStyle() const;

    // The trait a key toggles: B, I or U with Ctrl and no other modifier.
    static std::optional<StickyStyle::Trait> traitForKey(int key, Qt::KeyboardModifiers modifiers);

    // Pasted or dropped data: plain text, or rich text reduced to text and the three traits.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

signals:
    // The user changed the text or its styling: the whole text first, then the whole runs.
    void textEdited(const QString& text);
    void runsEdited(const QList<StickyRun>& runs);
    // The document of a long text took the place of its start.
    void wholeTextShown();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    struct Built;

    void render();
    // Shows the start of a long text and has its whole document built.
    void renderPreview();
    void startBuild();
    void buildFinished(const std::shared_ptr<Built>& built);
    void cancelBuild();
    // A new empty document for this view, laid out as it lays out.
    QTextDocument* freshDocument();
    // Shows `next` (made for this view, with a plain text layout) in place of the document
    // shown, which goes if it was ours.
    void adopt(QTextDocument* next);
    // Keeps the selection (clamped to the new text) across `change`, which replaces the
    // document's contents.
    template <class Change>
    void keepingSelection(Change change);
    // Follows the view's document: its changes are applied to live_ as they come.
    void follow(QTextDocument* document);
    void contentsChanged(int position, int removed, int added);
    // live_ set to the model (text_ and runs_), which the document now shows.
    void mirrorModel();
    void documentChanged();
    std::optional<StickyStyle::Trait> traitFor(const QKeyEvent* event) const;

    QPointer<StickyEditor> editor_;
    QString text_;
    QList<StickyRun> runs_;
    QColor ink_;
    double size_ = 13;
    bool updating_ = false;
    bool writing_ = false;
    bool rendered_ = false;
    // The document's revision when it last matched text_ and runs_.
    int matchedRevision_ = -1;
    bool focusOnAppear_ = false;
    bool appeared_ = false;
    // While the document holds only the start of text_: its first previewed_ code units of
    // source_ (styled by sourceRuns_) were shown, and what the user made of them stands before
    // the rest of source_.
    bool preview_ = false;
    QString source_;
    QList<StickyRun> sourceRuns_;
    qsizetype previewed_ = 0;
    // The build of a whole document under way, of buildText_ and buildRuns_.
    bool building_ = false;
    QString buildText_;
    QList<StickyRun> buildRuns_;
    std::shared_ptr<std::atomic_bool> cancelled_;
    // One change of the text: the stretch [position, position + removed) replaced by `inserted`.
    struct Edit {
        qsizetype position = 0;
        qsizetype removed = 0;
        QString inserted;
    };
    // The whole text and canonical runs the view shows (the rest of a long text after its start
    // included), kept up to date change by change so that a typed key costs the change rather
    // than a reading of the whole document; `valid` false when a change could not be followed.
    struct Live {
        QString text;
        QList<StickyRun> runs;
        bool valid = false;
        // An earlier text, with the edits that make the current one of it: once the store has let
        // go of it, the next edit is made in it rather than in a copy of the whole text (which
        // the store and the save may share).
        QString spare;
        std::vector<Edit> behind;
    };
    // Makes `edit` in live_.text, in place when nothing shares it or the spare is free.
    void applyToText(Edit edit);
    Live live_;
};

} // namespace pellorin
