#include "features/stickies/StickyTextEdit.h"

#include "features/stickies/StickyEditor.h"
#include "features/stickies/StickyRichText.h"
#include "store/DebugLog.h"
#include "store/model/StickyPalette.h"

#include <QFutureWatcher>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QTimer>
#include <QThread>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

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

// Where the start of a long text is cut: never between the two halves of a surrogate pair.
qsizetype previewCut(const QString& text, qsizetype length)
{
    qsizetype cut = std::min(length, text.size());
    if (cut > 0 && cut < text.size() && text.at(cut - 1).isHighSurrogate())
        --cut;
    return cut;
}

} // namespace

struct StickyTextEdit::Built {
    std::unique_ptr<QTextDocument> document;
    // Two copies of the text, ours alone and with room to grow, for live_'s text and spare: the
    // edits once the whole shows are made in them (their memory is touched here, not at a key).
    QString text;
    QString spare;
};

StickyTextEdit::StickyTextEdit(StickyEditor* editor, QWidget* parent)
    : QPlainTextEdit(parent)
    , editor_(editor)
    , ink_(QColor(StickyPalette::darkInk.red, StickyPalette::darkInk.green, StickyPalette::darkInk.blue))
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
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
    follow(document());
    connect(this, &QPlainTextEdit::textChanged, this, &StickyTextEdit::documentChanged);
    const auto refresh = [this] {
        if (editor_ && !updating_)
            editor_->refreshStyle();
    };
    connect(this, &QPlainTextEdit::selectionChanged, this, refresh);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, refresh);
    if (editor_)
        editor_->setView(this);
}

StickyTextEdit::~StickyTextEdit()
{
    cancelBuild();
}

StickyEditor* StickyTextEdit::editor() const
{
    return editor_;
}

void StickyTextEdit::setModel(const QString& text, const QList<StickyRun>& runs)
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

template <class Change>
void StickyTextEdit::keepingSelection(Change change)
{
    const QTextCursor before = textCursor();
    const int position = before.selectionStart();
    const int length = before.selectionEnd() - position;
    updating_ = true;
    change();
    const int count = document()->characterCount() - 1;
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
    mirrorModel();
    if (editor_)
        editor_->refreshStyle();
}

void StickyTextEdit::render()
{
    if (text_.size() > previewLength()) {
        // What the document holds when it holds the whole text is worth a look first: an
        // echo of the view's own change in another form.
        if (!preview_ && rendered_ && StickyRichText::matches(*document(), text_, runs_)) {
            matchedRevision_ = document()->revision();
            mirrorModel();
            return;
        }
        renderPreview();
        return;
    }
    cancelBuild();
    if (!preview_ && rendered_ && StickyRichText::matches(*document(), text_, runs_)) {
        matchedRevision_ = document()->revision();
        mirrorModel();
        return;
    }
    preview_ = false;
    source_.clear();
    sourceRuns_.clear();
    keepingSelection([this] {
        // A long document goes whole rather than being emptied step by step.
        if (document()->characterCount() > 2 * previewLength())
            adopt(freshDocument());
        StickyRichText::render(*document(), text_, runs_);
    });
}

void StickyTextEdit::renderPreview()
{
    const qsizetype cut = previewCut(text_, previewLength());
    keepingSelection([this, cut] {
        if (document()->characterCount() > 2 * previewLength())
            adopt(freshDocument());
        StickyRichText::render(*document(), text_.first(cut), StickyRichText::runsWithin(text_, runs_, 0, cut));
    });
    preview_ = true;
    source_ = text_;
    previewed_ = cut;
    sourceRuns_ = runs_;
    startBuild();
}

void StickyTextEdit::startBuild()
{
    if (building_)
        return;
    building_ = true;
    buildText_ = text_;
    buildRuns_ = runs_;
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    auto* watcher = new QFutureWatcher<std::shared_ptr<Built>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, token = cancelled_] {
        watcher->deleteLater();
        // A build given up on: the view has moved on and started whatever it needs.
        if (token != cancelled_)
            return;
        buildFinished(watcher->future().result());
    });
    QThread* home = thread();
    watcher->setFuture(QtConcurrent::run([text = buildText_, runs = buildRuns_, font = font(),
                                          formats = StickyRichText::Formats(), cancelled = cancelled_, home] {
        auto built = std::make_shared<Built>();
        built->document = StickyRichText::build(text, runs, font, formats, *cancelled);
        if (built->document) {
            // Laid out as the view lays out, each line's layout made here rather than at the
            // view's first look at it.
            built->document->setDocumentLayout(new QPlainTextDocumentLayout(built->document.get()));
            for (QTextBlock block = built->document->begin(); block.isValid(); block = block.next())
                block.layout();
            built->document->moveToThread(home);
            const auto copy = [&text] {
                QString made;
                made.reserve(text.size() + std::max<qsizetype>(4096, text.size() / 16));
                made.append(text);
                return made;
            };
            built->text = copy();
            built->spare = copy();
        }
        return built;
    }));
}

QTextDocument* StickyTextEdit::freshDocument()
{
    auto* fresh = new QTextDocument(this);
    fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
    return fresh;
}

void StickyTextEdit::adopt(QTextDocument* next)
{
    const QPointer<QTextDocument> before = document();
    next->setParent(this);
    next->setDocumentMargin(0);
    setDocument(next);
    follow(next);
    if (next->defaultFont() != font())
        next->setDefaultFont(font());
    if (before && before != next && before->parent() == this)
        before->deleteLater();
}

void StickyTextEdit::cancelBuild()
{
    if (cancelled_)
        cancelled_->store(true);
    cancelled_.reset();
    building_ = false;
}

void StickyTextEdit::buildFinished(const std::shared_ptr<Built>& built)
{
    building_ = false;
    cancelled_.reset();
    if (!built || !built->document)
        return;
    if (!preview_)
        return;
    const bool current = buildText_.size() == text_.size() && buildText_ == text_ && buildRuns_ == runs_
        && matchedRevision_ == document()->revision();
    if (!current) {
        // Edited or changed while it was built: build again from what the view shows now.
        startBuild();
        return;
    }
    QTextDocument* whole = built->document.release();
    // The document held the start of the whole text: positions in it stand as they were.
    keepingSelection([this, whole] { adopt(whole); });
    // The same text as text_, in buffers of the view's own.
    live_.text = std::move(built->text);
    live_.spare = std::move(built->spare);
    live_.behind.clear();
    preview_ = false;
    source_.clear();
    sourceRuns_.clear();
    buildText_.clear();
    buildRuns_.clear();
    debugLog(QStringLiteral("sticky editor shows the whole text"));
    emit wholeTextShown();
}

void StickyTextEdit::follow(QTextDocument* followed)
{
    connect(followed, &QTextDocument::contentsChange, this, [this, followed](int position, int removed, int added) {
        if (followed == document())
            contentsChanged(position, removed, added);
    });
}

void StickyTextEdit::mirrorModel()
{
    live_ = {text_, StickyRichText::canonical(text_, runs_), true, {}, {}};
}

void StickyTextEdit::applyToText(Edit edit)
{
    if (!live_.text.isDetached() && !live_.spare.isNull() && live_.spare.isDetached()) {
        // The spare is ours alone: bring it up to date and make it the text.
        for (const Edit& earlier : live_.behind)
            live_.spare.replace(earlier.position, earlier.removed, earlier.inserted);
        live_.behind.clear();
        std::swap(live_.spare, live_.text);
    } else if (!live_.text.isDetached()) {
        // Shared, and no free spare: the text is copied once, the one shared kept as the spare.
        live_.spare = live_.text;
        live_.behind.clear();
    }
    // An edit made where the spare is behind is one it will need; a spare far behind goes.
    if (live_.behind.size() >= 64) {
        live_.spare = QString();
        live_.behind.clear();
    }
    if (!live_.spare.isNull())
        live_.behind.push_back(edit);
    live_.text.replace(edit.position, edit.removed, edit.inserted);
}

void StickyTextEdit::contentsChanged(int position, int removed, int added)
{
    // The view's own replacements set live_ afresh when they end.
    if (updating_ || !live_.valid)
        return;
    // The document holds the start of live_'s text (all of it unless a preview shows); a change
    // reported past its end is cut to it, and one that does not add up is read whole instead.
    const qsizetype rest = preview_ ? source_.size() - previewed_ : 0;
    const qsizetype shownBefore = live_.text.size() - rest;
    const qsizetype shownAfter = document()->characterCount() - 1;
    const qsizetype from = position;
    const qsizetype gone = std::min<qsizetype>(removed, shownBefore - from);
    const qsizetype come = std::min<qsizetype>(added, shownAfter - from);
    if (from < 0 || gone < 0 || come < 0 || shownBefore - gone + come != shownAfter) {
        live_.valid = false;
        return;
    }
    const int to = int(from + come);
    live_.runs = StickyRichText::spliced(live_.runs, live_.text.size(), from, gone,
                                         StickyRichText::runsWithin(*document(), position, to));
    applyToText({from, gone, StickyRichText::textWithin(*document(), position, to)});
}

void StickyTextEdit::documentChanged()
{
    if (updating_)
        return;
    if (!live_.valid) {
        // Read the document whole.
        QString text = StickyRichText::text(*document());
        QList<StickyRun> runs = StickyRichText::runs(*document());
        if (preview_) {
            // The start as the user left it, then the rest of the text as it came.
            const QList<StickyRun> rest =
                StickyRichText::runsWithin(source_, sourceRuns_, previewed_, source_.size() - previewed_);
            if (runs.empty() && !rest.empty())
                runs.push_back({text.size(), false, false, false});
            runs.append(rest);
            text += QStringView(source_).sliced(previewed_);
            runs = StickyRichText::canonical(text, runs);
        }
        live_ = {std::move(text), std::move(runs), true, {}, {}};
    }
    writing_ = true;
    emit textEdited(live_.text);
    emit runsEdited(live_.runs);
    writing_ = false;
    // What went out is what the view shows: the store's echo of it changes nothing.
    text_ = live_.text;
    runs_ = live_.runs;
    matchedRevision_ = document()->revision();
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
    return QPlainTextEdit::event(event);
}

void StickyTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (const auto trait = traitFor(event)) {
        if (editor_)
            editor_->toggle(*trait);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void StickyTextEdit::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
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
    QPlainTextEdit::focusInEvent(event);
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
