#include "features/stickies/StickyTextEdit.h"

#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyRichText.h"
#include "store/DebugLog.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace pellorin {

namespace {

// A document for reading pasted HTML that never loads what it names (images, style sheets).
class InertDocument final : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

} // namespace

StickyTextEdit::StickyTextEdit(StickyEditor* editor, QWidget* parent)
    : QTextEdit(parent)
    , editor_(editor)
    , ink_(QColor(StickyNote::darkInk.red, StickyNote::darkInk.green, StickyNote::darkInk.blue))
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, ink_);
    setPalette(colours);
    document()->setDocumentMargin(0);
    setFont(StickyRichText::font(size_));
    setCurrentCharFormat(StickyRichText::format({}));
    connect(this, &QTextEdit::textChanged, this, &StickyTextEdit::documentChanged);
    const auto refresh = [this] {
        if (editor_ && !updating_)
            editor_->refreshStyle();
    };
    connect(this, &QTextEdit::selectionChanged, this, refresh);
    connect(this, &QTextEdit::cursorPositionChanged, this, refresh);
    if (editor_)
        editor_->setView(this);
}

StickyEditor* StickyTextEdit::editor() const
{
    return editor_;
}

void StickyTextEdit::setModel(const QString& text, const std::vector<StickyRun>& runs)
{
    // A change of our own is being written: the store shows the text before the runs arrive.
    if (writing_)
        return;
    // What the document showed when it last matched the model, unchanged since: nothing to do.
    // (A refresh of the store hands the same text again at every change of anything else.)
    const bool sameText = text.size() == text_.size() && (text.constData() == text_.constData() || text == text_);
    if (rendered_ && matchedRevision_ == document()->revision() && sameText && runs == runs_)
        return;
    text_ = text;
    runs_ = runs;
    render();
}

void StickyTextEdit::setInk(const QColor& ink)
{
    if (ink == ink_)
        return;
    // The characters carry no colour of their own: the palette inks them all, and the undo
    // steps before the change stay.
    ink_ = ink;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ink_);
    setPalette(colours);
}

void StickyTextEdit::setTextSize(double size)
{
    if (size == size_)
        return;
    // Like the ink, the size is the document's, not the characters'.
    size_ = size;
    updating_ = true;
    setFont(StickyRichText::font(size_));
    updating_ = false;
}

void StickyTextEdit::render()
{
    if (rendered_ && StickyRichText::matches(*document(), text_, runs_)) {
        matchedRevision_ = document()->revision();
        return;
    }
    const QTextCursor before = textCursor();
    const int position = before.selectionStart();
    const int length = before.selectionEnd() - position;
    updating_ = true;
    StickyRichText::render(*document(), text_, runs_);
    const int count = static_cast<int>(text_.size());
    const int start = std::min(count, position);
    const int end = start + std::min(count - start, length);
    QTextCursor after(document());
    after.setPosition(start);
    after.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(after);
    if (!rendered_) {
        // The sticky as it came is where undoing stops.
        document()->clearUndoRedoStacks();
        rendered_ = true;
    }
    matchedRevision_ = document()->revision();
    updating_ = false;
    if (editor_)
        editor_->refreshStyle();
}

void StickyTextEdit::documentChanged()
{
    if (updating_)
        return;
    writing_ = true;
    emit textEdited(StickyRichText::text(*document()));
    emit runsEdited(StickyRichText::runs(*document()));
    writing_ = false;
    if (editor_)
        editor_->refreshStyle();
}

StickyStyle StickyTextEdit::selectionStyle() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return StickyRichText::selectionStyle(cursor);
    return StickyRichText::style(currentCharFormat());
}

std::optional<StickyStyle::Trait> StickyTextEdit::traitForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers != Qt::ControlModifier)
        return std::nullopt;
    switch (key) {
    case Qt::Key_B:
        return StickyStyle::Trait::bold;
    case Qt::Key_I:
        return StickyStyle::Trait::italic;
    case Qt::Key_U:
        return StickyStyle::Trait::underline;
    default:
        return std::nullopt;
    }
}

std::optional<StickyStyle::Trait> StickyTextEdit::traitFor(const QKeyEvent* event) const
{
    if (!hasFocus())
        return std::nullopt;
    return traitForKey(event->key(), event->modifiers());
}

bool StickyTextEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && traitFor(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void StickyTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (const auto trait = traitFor(event)) {
        if (editor_)
            editor_->toggle(*trait);
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void StickyTextEdit::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    if (appeared_)
        return;
    appeared_ = true;
    if (focusOnAppear_) {
        QTimer::singleShot(0, this, [this] {
            if (window() != nullptr)
                setFocus(Qt::OtherFocusReason);
        });
    }
}

void StickyTextEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    debugLog(QStringLiteral("sticky editor focused"));
}

bool StickyTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText() || source->hasHtml();
}

void StickyTextEdit::insertFromMimeData(const QMimeData* source)
{
    QTextCursor cursor = textCursor();
    if (source->hasHtml()) {
        InertDocument pasted;
        pasted.setHtml(source->html());
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        StickyRichText::insertReduced(cursor, pasted);
        cursor.endEditBlock();
    } else if (source->hasText()) {
        StickyRichText::insertPlain(cursor, source->text(), currentCharFormat());
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace pellorin
