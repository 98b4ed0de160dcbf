/*
 * Wraps a one-line or a plain-text Qt editor in a rounded box that it paints itself. The
 * constructor creates one of the two editors, and editor() hides which, so that palette, font,
 * geometry and event filter work on either. Focus is noticed by the event filter, which goes
 * through setFocused() to animate a value between 0 and 1; fill, border and glow are computed from
 * that value. Typing leaves through textEdited(), while setText() changes the editor without
 * reporting back.
 */
#include "flyout/FlyoutField.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FittedText.h"
#include "flyout/FlyoutKit.h"
#include "flyout/PlacementLog.h"
#include "store/DebugLog.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cmath>

namespace pellorin {

FlyoutField::FlyoutField(const QString& prompt, int maxLines, QWidget* parent)
    // A field has at least one line.
    : QWidget(parent), prompt_(prompt), maxLines_(std::max(maxLines, 1)), focus_(new AnimatedValue(this, 0))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box itself takes no focus; the editor inside it does, so tabbing lands directly on the
    // text.
    setFocusPolicy(Qt::NoFocus);
    logPlacement(this, QStringLiteral("field ") + prompt_);
    if (maxLines_ == 1) {
        line_ = new QLineEdit(this);
        line_->setFrame(false);
        // QLineEdit reports textEdited for the user's changes alone, so setText() needs no guard
        // here. textChanged comes for both, and the prompt has to be fitted again in either case.
        connect(line_, &QLineEdit::textEdited, this, &FlyoutField::textEdited);
        connect(line_, &QLineEdit::textChanged, this, &FlyoutField::fitPrompt);
        connect(line_, &QLineEdit::returnPressed, this, &FlyoutField::submitted);
    } else {
        lines_ = new QPlainTextEdit(this);
        lines_->setFrameShape(QFrame::NoFrame);
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without the document's own margin the text starts at the editor's edge, and the padding
        // comes from placeEditor() alone.
        lines_->document()->setDocumentMargin(0);
        // Tab moves on to the next widget instead of typing a tab character.
        lines_->setTabChangesFocus(true);
        // QPlainTextEdit has no signal for user edits alone, so settingText_ filters out the
        // changes made by setText(). The geometry is updated either way, because the height
        // follows the number of lines whoever set them.
        connect(lines_, &QPlainTextEdit::textChanged, this, [this] {
            if (!settingText_)
                emit textEdited(lines_->toPlainText());
            updateGeometry();
        });
    }
    editor()->setAttribute(Qt::WA_MacShowFocusRect, false);
    editor()->installEventFilter(this);
    new CursorArea(this, Qt::IBeamCursor);
    connect(focus_, &AnimatedValue::changed, this, [this] { updateGlow(); });
    applyStyle();
}

QWidget* FlyoutField::editor() const
{
    return line_ != nullptr ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(lines_);
}

QString FlyoutField::text() const
{
    return line_ != nullptr ? line_->text() : lines_->toPlainText();
}

void FlyoutField::setText(const QString& text)
{
    // An owner that hands back the text just reported stops here. Setting it again would move the
    // cursor and lose the undo history.
    if (text == this->text())
        return;
    // The editor emits its change signal during the call below, so the flag has to be up around it
    // and down again before the user can type.
    settingText_ = true;
    if (line_ != nullptr)
        line_->setText(text);
    else
        lines_->setPlainText(text);
    settingText_ = false;
    updateGeometry();
}

QString FlyoutField::shownPlaceholder() const
{
    return line_ != nullptr ? line_->placeholderText() : lines_->placeholderText();
}

void FlyoutField::setFocused(bool focused)
{
    if (focused_ == focused)
        return;
    // Must be set before applyStyle() runs, which chooses placeholder and prompt font by it. An
    // animation under way is sent towards the new end.
    focused_ = focused;
    if (focused)
        debugLog(QStringLiteral("field focused ") + prompt_);
    focus_->animateTo(focused ? 1 : 0, 150, easeOutCurve());
    applyStyle();
}

void FlyoutField::applyStyle()
{
    const DockPalette palette = kit::palette(this);
    const QFont font = kit::systemFont(kit::scaled(this, 13));
    QPalette colours = editor()->palette();
    colours.setColor(QPalette::Text, palette.ink());
    // Base and Window are transparent so that the box drawn by paintEvent() shows through the
    // editor.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    colours.setColor(QPalette::PlaceholderText,
                     palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.40, 0.45)) : kit::lightInk(0.35));
    colours.setColor(QPalette::Highlight, kit::withOpacity(accentColor(), 0.45));
    colours.setColor(QPalette::HighlightedText, palette.ink());
    editor()->setPalette(colours);
    editor()->setFont(font);
    // The line above put the editor back to full size, so a prompt that needs a smaller font is
    // fitted again here.
    fitPrompt();
    editor()->setAutoFillBackground(false);
    // The text of a QPlainTextEdit is drawn on its viewport, a widget of its own with its own
    // background fill.
    if (lines_ != nullptr)
        lines_->viewport()->setAutoFillBackground(false);
    const QString placeholder = focused_ ? QString() : prompt_;
    if (line_ != nullptr)
        line_->setPlaceholderText(placeholder);
    else
        lines_->setPlaceholderText(placeholder);
    updateGeometry();
    update();
}

// The one-line editor shows the prompt in a font small enough to show it whole, down to 0.7
// of its size (cut past that), and the text typed in its own.
void FlyoutField::fitPrompt()
{
    if (line_ == nullptr)
        return;
    const QFont font = kit::systemFont(kit::scaled(this, 13));
    const bool prompting = !focused_ && line_->text().isEmpty() && !prompt_.isEmpty();
    // QLineEdit keeps two pixels free on either side of its text.
    const double room = line_->contentsRect().width() - line_->textMargins().left() - line_->textMargins().right() - 4;
    // Before the first layout there may be no room at all; the full font then stands until
    // resizeEvent() fits the prompt.
    const QFont shown = prompting && room > 0 ? kit::fitWholeText(prompt_, font, room, 1).font : font;
    // Runs on each text change, so the font is set only where it differs.
    if (line_->font() != shown)
        line_->setFont(shown);
}

void FlyoutField::updateGlow()
{
    const double strength = focus_->value();
    // At strength 0 the glow's opacity is 0 as well, and at full focus it is 0.40.
    kit::setAccentGlow(this, 2 * kit::scaled(this, 6), 0.40 * strength);
}

int FlyoutField::visibleLines() const
{
    if (lines_ == nullptr)
        return 1;
    // The layout of a plain-text document gives its height in lines, not pixels, and counts
    // wrapped lines too. With maxLines 4, six lines give 4 and an empty text gives 1.
    const int count = std::max(1, wholePixels(lines_->document()->size().height()));
    return std::min(count, maxLines_);
}

QSize FlyoutField::sizeHint() const
{
    const QFontMetricsF metrics(kit::systemFont(kit::scaled(this, 13)));
    // Measured with the full-size font, so a prompt shown smaller does not make the field lower.
    // The editor's own hint counts where it is taller.
    const double lineHeight = line_ != nullptr ? std::max(metrics.height(), double(line_->sizeHint().height()) - 2)
                                               : metrics.lineSpacing();
    // Three lines of 16 with a scaled padding of 9 make 3 * 16 + 18 = 66.
    const double height = visibleLines() * lineHeight + 2 * kit::scaled(this, 9);
    return {200, wholePixels(height)};
}

QSize FlyoutField::minimumSizeHint() const
{
    // A layout may narrow the field to its padding plus 20 for the text, but the height stays that
    // of sizeHint().
    return {static_cast<int>(2 * kit::scaled(this, 12)) + 20, sizeHint().height()};
}

void FlyoutField::resizeEvent(QResizeEvent* event)
{
    // The editor gets its new width first, because fitPrompt() measures it.
    placeEditor();
    fitPrompt();
    QWidget::resizeEvent(event);
}

void FlyoutField::placeEditor()
{
    const double horizontal = kit::scaled(this, 12);
    const double vertical = kit::scaled(this, 9);
    // Rounds outwards to whole pixels, so the editor never gets less than the padded area.
    editor()->setGeometry(QRectF(rect()).adjusted(horizontal, vertical, -horizontal, -vertical).toAlignedRect());
}

bool FlyoutField::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        // applyStyle() fits the prompt to the old width. Once placeEditor() has applied the new
        // padding, it has to be fitted a second time.
        applyStyle();
        updateGlow();
        placeEditor();
        fitPrompt();
    }
    return QWidget::event(event);
}

bool FlyoutField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor()) {
        // Focus events are only observed here and still reach the editor.
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
        else if (event->type() == QEvent::KeyPress && lines_ != nullptr) {
            // Only for the multi-line editor: QLineEdit already reports Return through
            // returnPressed, and handling it here too would submit twice.
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Only Shift is tested, so the keypad's Enter, which carries a modifier of its own,
            // submits as well.
            if (enter && !(key->modifiers() & Qt::ShiftModifier)) {
                emit submitted();
                // Swallows the key, or the editor would break the line after the submit.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FlyoutField::mousePressEvent(QMouseEvent* event)
{
    // The padding is part of the field: a click there focuses the text, and the press is taken
    // here, so that no container it would go on to (a card that ends editing on a click in its
    // empty space) takes the focus away again.
    editor()->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FlyoutField::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const double progress = focus_->value();
    const double radius = kit::scaled(this, 12);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, kit::mix(palette.fieldFill(), palette.fieldFillFocused(), progress));

    // A stroke border: inside the edge.
    const double line = 1 + 0.5 * progress;
    // Fill, border colour and border width all follow the same progress, so they change together;
    // halfway the border is 1.25 wide.
    const QColor border = kit::mix(kit::withOpacity(palette.hairline(), 0.7), accentColor(), progress);
    painter.setPen(QPen(border, line));
    painter.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path is drawn in by half the width. At full focus that is
    // 0.75, and the radius shrinks by the same amount so that the border's outer edge follows the
    // filled corner.
    painter.drawRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), radius - line / 2,
                            radius - line / 2);
}

} // namespace pellorin
