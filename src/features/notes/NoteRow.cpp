#include "features/notes/NoteRow.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutDetailLine.h"
#include "flyout/FlyoutKit.h"
#include "platform/RelativeTime.h"
#include "store/DebugLog.h"

#include <QAbstractTextDocumentLayout>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>

namespace pellorin {

namespace {

constexpr int kMaxLines = 3;
constexpr qsizetype kMeasuredCharacters = 4096;
constexpr double kTrailingHeight = 20;
constexpr double kNoteRowButtonSize = 20;

// The field's text as typed: block separators as line feeds, every other character as it is.
QString rawText(const QTextDocument& document)
{
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

// The start of a text that three wrapped lines can show: its first three paragraphs, and far
// more characters than three lines take at any size.
QStringView shownStart(const QString& text)
{
    QStringView start = QStringView(text).first(std::min(text.size(), kMeasuredCharacters));
    qsizetype from = 0;
    for (int paragraph = 0; paragraph < kMaxLines; ++paragraph) {
        const qsizetype end = start.indexOf(u'\n', from);
        if (end < 0)
            break;
        if (paragraph + 1 == kMaxLines)
            start = start.first(end);
        from = end + 1;
    }
    return start;
}

// The note's text field: no frame, no fill, no scroll bars; it grows to three lines and then
// scrolls. A long text shows its start at once while a worker builds the document of the whole,
// which takes the start's place when it is ready and the field still shows what it was built
// from; an edit to the start before then stands before the rest of the text.
// A document built on a worker, handed over once.
struct Built {
    std::unique_ptr<QTextDocument> document;
};

class NoteTextField final : public QPlainTextEdit {
public:
    static constexpr qsizetype kShownAtOnce = 16384;

    explicit NoteTextField(QWidget* parent) : QPlainTextEdit(parent)
    {
        setFrameStyle(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        document()->setDocumentMargin(0);
        viewport()->setCursor(Qt::IBeamCursor);
    }
    ~NoteTextField() override { cancelBuild(); }

    // Shows `text` in place of what the field holds (its signals are the caller's to block).
    void showText(const QString& text)
    {
        cancelBuild();
        if (text.size() <= kShownAtOnce) {
            if (start_)
                adopt(freshDocument());
            start_ = false;
            rest_.clear();
            setPlainText(text);
            return;
        }
        qsizetype cut = kShownAtOnce;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        if (document()->characterCount() > 2 * kShownAtOnce)
            adopt(freshDocument());
        setPlainText(text.first(cut));
        start_ = true;
        rest_ = QStringView(text).sliced(cut).toString();
        startBuild();
    }

    // The text the field stands for: what it shows, then the rest of a long text not yet shown.
    QString wholeText() const
    {
        QString text = rawText(*document());
        if (start_)
            text += rest_;
        return text;
    }

    bool showsStart() const { return start_; }

private:
    void startBuild()
    {
        cancelled_ = std::make_shared<std::atomic_bool>(false);
        building_ = wholeText();
        auto* watcher = new QFutureWatcher<std::shared_ptr<Built>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, token = cancelled_] {
            watcher->deleteLater();
            if (token == cancelled_)
                built(watcher->future().result());
        });
        QThread* home = thread();
        watcher->setFuture(QtConcurrent::run([text = building_, cancelled = cancelled_, home] {
            auto made = std::make_shared<Built>();
            if (cancelled->load())
                return made;
            made->document = std::make_unique<QTextDocument>();
            made->document->setPlainText(text);
            // Laid out as the field lays out, each line's layout made here rather than at the
            // field's first look at it.
            made->document->setDocumentLayout(new QPlainTextDocumentLayout(made->document.get()));
            for (QTextBlock block = made->document->begin(); block.isValid(); block = block.next())
                block.layout();
            made->document->moveToThread(home);
            return made;
        }));
    }

    void cancelBuild()
    {
        if (cancelled_)
            cancelled_->store(true);
        cancelled_.reset();
    }

    void built(const std::shared_ptr<Built>& made)
    {
        cancelled_.reset();
        if (!made->document || !start_)
            return;
        if (wholeText() != building_) {
            // Edited while it was built: build again from what the field stands for now.
            startBuild();
            return;
        }
        // The field held the start of the whole text: positions in it stand as they were.
        const QTextCursor before = textCursor();
        const int anchor = before.anchor();
        const int position = before.position();
        QTextDocument* whole = made->document.release();
        whole->clearUndoRedoStacks();
        start_ = false;
        rest_.clear();
        building_.clear();
        const QSignalBlocker blocker(this);
        adopt(whole);
        QTextCursor after(whole);
        after.setPosition(anchor);
        after.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(after);
    }

    QTextDocument* freshDocument()
    {
        auto* fresh = new QTextDocument(this);
        fresh->setDocumentLayout(new QPlainTextDocumentLayout(fresh));
        return fresh;
    }

    // Shows `next`, made for this field with a plain text layout, in place of the document
    // shown, which goes if it was ours.
    void adopt(QTextDocument* next)
    {
        const QPointer<QTextDocument> before = document();
        next->setParent(this);
        next->setDocumentMargin(0);
        next->setDefaultFont(font());
        setDocument(next);
        if (before && before != next && before->parent() == this)
            before->deleteLater();
    }

    bool start_ = false;
    QString rest_;
    QString building_;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

// The height of a description line in `font`, measured once per font.
int detailLineHeight(const QFont& font)
{
    static std::map<QString, int> heights;
    const QString key = font.key();
    const auto found = heights.find(key);
    if (found != heights.end())
        return found->second;
    QLineEdit probe;
    probe.setFrame(false);
    probe.setFont(font);
    const int height = probe.sizeHint().height();
    heights.emplace(key, height);
    return height;
}

} // namespace

NoteRow::NoteRow(const Note& note, Actions actions, QWidget* parent)
    : FlyoutRowCard(parent), note_(note), actions_(std::move(actions))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
    connect(this, &FlyoutRowCard::hoveredChanged, this, &NoteRow::onHover);
    updateDetail();
}

const NoteRow::Metrics& NoteRow::metrics() const
{
    // Reading the environment walks up the tree: the lengths are kept until it changes.
    if (!metrics_) {
        Metrics made;
        made.padH = kit::scaled(this, 12);
        made.padV = kit::scaled(this, 9);
        made.gap = kit::scaled(this, 8);
        made.spacer = kit::scaled(this, 6);
        made.detailGap = kit::scaled(this, 3);
        made.text = kit::systemFont(kit::scaled(this, 13));
        made.time = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 10));
        made.detail = kit::systemFont(kit::scaled(this, 12));
        made.detailHeight = detailLineHeight(made.detail);
        metrics_ = made;
    }
    return *metrics_;
}

QFont NoteRow::textFont() const
{
    return metrics().text;
}

QFont NoteRow::timeFont() const
{
    return metrics().time;
}

const QString& NoteRow::relativeTime() const
{
    // Kept until the note changes or time moves on.
    if (timeNow_ != now_ || timeUpdated_ != note_.updatedAt || timeWidth_ < 0) {
        timeNow_ = now_;
        timeUpdated_ = note_.updatedAt;
        const QString text = RelativeTime::format(note_.updatedAt.secondsSince(now_));
        if (text != timeText_ || timeWidth_ < 0) {
            timeText_ = text;
            timeWidth_ = QFontMetricsF(timeFont()).horizontalAdvance(timeText_);
        }
    }
    return timeText_;
}

QString NoteRow::timeText() const
{
    if (hoveredRow_)
        return {};
    return relativeTime();
}

double NoteRow::trailingWidth() const
{
    relativeTime();
    const double time = timeWidth_;
    const double buttons = showsDetail() ? kNoteRowButtonSize : 2 * kNoteRowButtonSize + metrics().spacer;
    return std::ceil(std::max(time, buttons));
}

QRectF NoteRow::textRect(double width) const
{
    const Metrics& sizes = metrics();
    const double left = sizes.padH;
    const double top = sizes.padV;
    const double gap = sizes.gap;
    const double textWidth = std::max(10.0, width - 2 * left - gap - sizes.spacer - gap - trailingWidth());
    measureText(textWidth);
    const double textHeight = linesHeight_;
    const double firstLine = std::max(textHeight, kTrailingHeight);
    return QRectF(left, top + (firstLine - textHeight) / 2, textWidth, textHeight);
}

void NoteRow::measureText(double width) const
{
    // Lines of the text wrapped at `width`, one to three, and their height as they are drawn:
    // in the faces that draw them (a character the font lacks comes from a fallback face, with
    // its own line height).
    if (width == linesWidth_ && note_.text == linesText_)
        return;
    linesText_ = note_.text;
    linesWidth_ = width;
    // Only the start that three lines can hold is measured.
    const QStringView text = shownStart(note_.text);
    const QFontMetricsF face(textFont());
    // One line that fits, in the font's own face, needs no layout.
    const auto inFont = [&face](QStringView part) {
        for (const char32_t character : part.toUcs4()) {
            if (!face.inFontUcs4(character))
                return false;
        }
        return true;
    };
    if (!text.contains(u'\n') && text.size() == note_.text.size() && face.horizontalAdvance(text.toString()) <= width
        && inFont(text)) {
        lines_ = 1;
        linesHeight_ = face.lineSpacing();
        return;
    }
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(textFont());
    document.setPlainText(text.toString());
    document.setTextWidth(width);
    // Lays the text out.
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->documentSize();
    int lines = 0;
    double height = 0;
    for (QTextBlock block = document.begin(); block.isValid() && lines < kMaxLines; block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const int count = std::max(1, block.layout()->lineCount());
        const int taken = std::min(count, kMaxLines - lines);
        height = taken == count || block.layout()->lineCount() == 0
                     ? box.bottom()
                     : box.top() + block.layout()->lineAt(taken - 1).rect().bottom();
        lines += taken;
    }
    lines_ = std::clamp(lines, 1, kMaxLines);
    linesHeight_ = std::max(height, face.lineSpacing());
}

int NoteRow::heightForWidth(int width) const
{
    const QRectF text = textRect(width);
    double height = 2 * metrics().padV + std::max(text.height(), kTrailingHeight);
    if (showsDetail())
        height += metrics().detailGap + (detail_ != nullptr ? detail_->sizeHint().height() : metrics().detailHeight);
    return wholePixels(height);
}

QSize NoteRow::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 300;
    return QSize(width, heightForWidth(width));
}

void NoteRow::setNote(const Note& note, Date now)
{
    if (note.id != note_.id) {
        // Another note: nothing typed for the one before stays.
        if (editor_ != nullptr) {
            editor_->hide();
            editor_->deleteLater();
            editor_ = nullptr;
        }
        if (detail_ != nullptr) {
            detail_->hide();
            detail_->deleteLater();
            detail_ = nullptr;
        }
        addingDetail_ = false;
        selectionChanged();
    }
    const bool timeChanged = now != now_ || note.updatedAt != note_.updatedAt;
    const bool same = note == note_;
    note_ = note;
    now_ = now;
    if (!same) {
        if (editor_ != nullptr && static_cast<NoteTextField*>(editor_)->wholeText() != note_.text) {
            // Changed elsewhere: show it, keeping the caret where it was as far as it goes.
            const int position = std::min<int>(editor_->textCursor().position(), static_cast<int>(note_.text.size()));
            const QSignalBlocker blocker(editor_);
            static_cast<NoteTextField*>(editor_)->showText(note_.text);
            QTextCursor cursor = editor_->textCursor();
            cursor.setPosition(std::min(position, editor_->document()->characterCount() - 1));
            editor_->setTextCursor(cursor);
        }
        if (detail_ != nullptr && detail_->text() != note_.detail)
            detail_->setValue(note_.detail);
        updateDetail();
    }
    if (!same || timeChanged) {
        layOut();
        update();
    }
}

bool NoteRow::isEditing() const
{
    return editor_ != nullptr && editor_->hasFocus();
}

bool NoteRow::isDetailFocused() const
{
    return detail_ != nullptr && detail_->hasFocus();
}

QPlainTextEdit* NoteRow::editor()
{
    if (editor_ != nullptr)
        return editor_;
    editor_ = new NoteTextField(this);
    editor_->setFont(textFont());
    QPalette colours = editor_->palette();
    colours.setColor(QPalette::Text, kit::palette(this).ink());
    colours.setColor(QPalette::Base, Qt::transparent);
    editor_->setPalette(colours);
    static_cast<NoteTextField*>(editor_)->showText(note_.text);
    editor_->installEventFilter(this);
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = static_cast<NoteTextField*>(editor_)->wholeText();
        if (text == note_.text)
            return;
        // Counted as shown at once; the store's copy follows.
        note_.text = text;
        layOut();
        update();
        if (actions_.onChange)
            actions_.onChange(text);
    });
    layOut();
    editor_->show();
    update();
    return editor_;
}

void NoteRow::addDetail()
{
    if (showsDetail())
        return;
    addingDetail_ = true;
    updateDetail();
}

void NoteRow::updateDetail()
{
    const bool shows = showsDetail();
    // A description is drawn by the row until it is clicked; the line is made for typing.
    if (shows && detail_ == nullptr && addingDetail_) {
        makeDetailLine();
    } else if (!shows && detail_ != nullptr) {
        detail_->hide();
        detail_->deleteLater();
        detail_ = nullptr;
    }
    if (addDetail_ != nullptr)
        addDetail_->setVisible(hoveredRow_ && !shows);
    layOut();
    update();
}

void NoteRow::makeDetailLine()
{
    {
        detail_ = new FlyoutDetailLine(note_.detail, tr("Add a description"), false, note_.detail.isEmpty(), this);
        connect(detail_, &FlyoutDetailLine::edited, this, [this](const QString& text) {
            note_.detail = text;
            if (actions_.onDetail)
                actions_.onDetail(text);
        });
        connect(detail_, &FlyoutDetailLine::focusChanged, this, [this](bool focused) {
            selectionChanged();
            // An empty description line closes when it loses the focus.
            if (!focused && note_.detail.isEmpty()) {
                addingDetail_ = false;
                updateDetail();
            }
        });
        detail_->show();
    }
}

void NoteRow::makeButtons()
{
    if (delete_ != nullptr)
        return;
    addDetail_ = new FlyoutIconButton(QStringLiteral("text.alignleft"), kNoteRowButtonSize, false, tr("Add description"), this);
    delete_ = new FlyoutIconButton(QStringLiteral("trash"), kNoteRowButtonSize, false, tr("Delete note"), this);
    addDetail_->hide();
    delete_->hide();
    connect(addDetail_, &QAbstractButton::clicked, this, &NoteRow::addDetail);
    connect(delete_, &QAbstractButton::clicked, this, [this] {
        if (actions_.onDelete)
            actions_.onDelete();
    });
}

void NoteRow::onHover(bool hovered)
{
    if (hovered == hoveredRow_)
        return;
    hoveredRow_ = hovered;
    makeButtons();
    layOut();
    const bool animate = !ViewEnvironment::of(this).widgetPreview;
    int index = 0;
    for (FlyoutIconButton* button : {addDetail_, delete_}) {
        const bool shown = hovered && (button != addDetail_ || !showsDetail());
        if (shown) {
            button->show();
            if (animate)
                HoverReveal::reveal(button, index);
            ++index;
        } else if (button->isVisible()) {
            if (animate)
                HoverReveal::conceal(button);
            else
                button->hide();
        }
    }
    update();
}

void NoteRow::selectionChanged()
{
    setSelected(isEditing() || isDetailFocused());
}

void NoteRow::layOut()
{
    const double width = this->width();
    if (width <= 0)
        return;
    const QRectF text = textRect(width);
    if (editor_ != nullptr) {
        // The field counts a line whole only with a pixel to spare below it; without it, a field
        // exactly as high as its text scrolls to a caret on its last line and hides the first.
        editor_->setGeometry(text.toAlignedRect().adjusted(0, 0, 0, 1));
    }
    const double firstLine = std::max(text.height(), kTrailingHeight);
    const double top = metrics().padV;
    const double right = width - metrics().padH;
    const double slotTop = top + (firstLine - kTrailingHeight) / 2;
    double x = right;
    for (FlyoutIconButton* button : {delete_, addDetail_}) {
        if (button == nullptr || (button == addDetail_ && showsDetail()))
            continue;
        x -= kNoteRowButtonSize;
        button->placeDrawn(QRectF(x, slotTop, kNoteRowButtonSize, kNoteRowButtonSize).toAlignedRect());
        x -= metrics().spacer;
    }
    if (detail_ != nullptr)
        detail_->setGeometry(detailRect().toAlignedRect());
    const int height = heightForWidth(static_cast<int>(width));
    if (height != lastHeight_) {
        lastHeight_ = height;
        updateGeometry();
        emit heightChanged();
    }
}

bool NoteRow::event(QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        selectionChanged();
    if (kit::environmentChanged(event)) {
        metrics_.reset();
        timeWidth_ = -1;
        linesWidth_ = -1;
        if (editor_ != nullptr)
            editor_->setFont(textFont());
        layOut();
    }
    return FlyoutRowCard::event(event);
}

bool NoteRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        selectionChanged();
    if (watched == editor_ && event->type() == QEvent::FocusIn)
        debugLog(QStringLiteral("note editor focused"));
    return FlyoutRowCard::eventFilter(watched, event);
}

QRectF NoteRow::detailRect() const
{
    const QRectF text = textRect(width());
    const double firstLine = std::max(text.height(), kTrailingHeight);
    const double top = metrics().padV + firstLine + metrics().detailGap;
    const double height = detail_ != nullptr ? detail_->sizeHint().height() : metrics().detailHeight;
    return QRectF(text.left(), top, width() - metrics().padH - text.left(), height);
}

void NoteRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && showsDetail() && detail_ == nullptr
        && detailRect().contains(event->position())) {
        makeDetailLine();
        layOut();
        detail_->setFocus(Qt::MouseFocusReason);
        detail_->setCursorPosition(detail_->cursorPositionAt(detail_->mapFrom(this, event->position().toPoint())));
        update();
        event->accept();
        return;
    }
    const QRectF text = textRect(width());
    if (event->button() == Qt::LeftButton && text.adjusted(0, -4, 0, 4).contains(event->position())) {
        QPlainTextEdit* field = editor();
        field->setFocus(Qt::MouseFocusReason);
        field->setTextCursor(field->cursorForPosition(field->mapFrom(this, event->position().toPoint())));
        selectionChanged();
        event->accept();
        return;
    }
    FlyoutRowCard::mousePressEvent(event);
}

void NoteRow::paintEvent(QPaintEvent* event)
{
    FlyoutRowCard::paintEvent(event);
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF text = textRect(width());
    if (editor_ == nullptr) {
        // The text as the field would show it: wrapped, at most three lines (of its start).
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(textFont());
        document.setPlainText(shownStart(note_.text).toString());
        document.setTextWidth(text.width());
        painter.save();
        painter.translate(text.topLeft());
        painter.setClipRect(QRectF(QPointF(0, 0), text.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, palette.ink());
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    if (showsDetail() && detail_ == nullptr) {
        // The description as its line would show it.
        painter.setFont(metrics().detail);
        painter.setPen(kit::mutedText(palette));
        const QRectF line = detailRect().adjusted(2, 0, -2, 0);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(metrics().detail).elidedText(note_.detail, Qt::ElideRight, line.width()));
    }
    if (hoveredRow_)
        return;
    const double firstLine = std::max(text.height(), kTrailingHeight);
    const double top = metrics().padV;
    const QRectF slot(0, top + (firstLine - kTrailingHeight) / 2, width() - metrics().padH, kTrailingHeight);
    painter.setFont(timeFont());
    painter.setPen(palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.55, 0.6)) : kit::lightInk(0.5));
    painter.drawText(slot, Qt::AlignRight | Qt::AlignVCenter, timeText());
}

void NoteRow::resizeEvent(QResizeEvent* event)
{
    FlyoutRowCard::resizeEvent(event);
    layOut();
}

} // namespace pellorin
