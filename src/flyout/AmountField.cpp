#include "flyout/AmountField.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "platform/AmountInput.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextBoundaryFinder>

#include <cmath>

namespace pellorin {

namespace {

// Digits, points and minus signs are what the clean-up keeps in order; group marks come and go.
bool keepsPlace(QStringView character, const NumberFormats::MoneyDigits& digits)
{
    if (character == u"-" || AmountInput::isPoint(character, digits))
        return true;
    const auto codePoints = character.toUcs4();
    return !codePoints.isEmpty() && QChar::isNumber(codePoints.front());
}

// How many kept characters stand in `text` before the UTF-16 position `position`.
int keptBefore(const QString& text, int position, const NumberFormats::MoneyDigits& digits)
{
    int count = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1 && end <= position; end = finder.toNextBoundary()) {
        if (end > start && keepsPlace(QStringView(text).mid(start, end - start), digits))
            ++count;
        start = end;
    }
    return count;
}

// The UTF-16 position just after the `count`-th kept character of `text`; its end when it
// has fewer (and its start for a count of 0).
int positionAfterKept(const QString& text, int count, const NumberFormats::MoneyDigits& digits)
{
    if (count <= 0)
        return 0;
    int seen = 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start && keepsPlace(QStringView(text).mid(start, end - start), digits) && ++seen == count)
            return static_cast<int>(end);
        start = end;
    }
    return static_cast<int>(text.size());
}

} // namespace

QColor amountPlaceholderColor(const DockPalette& palette)
{
    QColor color = palette.isDark() ? QColor(Qt::white) : DockPalette::lightInkColor();
    color.setAlphaF(static_cast<float>(palette.isDark() ? palette.opacity(0.4, 0.45) : 0.35));
    return color;
}

AmountField::AmountField(const QString& text, QWidget* parent)
    : QLineEdit(text, parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    // Takes the width its container gives; long amounts scroll inside.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QLineEdit::textEdited, this, &AmountField::cleanEditedText);
    applyLook();
}

void AmountField::setAmount(const QString& text)
{
    if (this->text() == text || (lastReported_ && *lastReported_ == text))
        return;
    // setText leaves the caret at the end of the new text. The report is spent once the caller
    // has moved on from it, so handing that same amount back later shows it again.
    setText(text);
    lastReported_.reset();
}

void AmountField::setPlaceholder(const QString& placeholder)
{
    setPlaceholderText(placeholder);
}

void AmountField::setTypeSize(double size)
{
    typeSize_ = size;
    applyLook();
}

void AmountField::setMono(bool mono)
{
    mono_ = mono;
    applyLook();
}

void AmountField::cleanEditedText()
{
    const QString raw = text();
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // The money locale's marks, read at each edit as the amounts' texts read it.
    const NumberFormats::MoneyDigits digits = NumberFormats::moneyDigits();
    const QString clean = AmountInput::formatAmountInput(raw, digits);
    lastReported_ = clean;
    if (clean != raw) {
        const int kept = keptBefore(raw, caret, digits);
        setText(clean);
        setCursorPosition(positionAfterKept(clean, kept, digits));
    }
    emit amountChanged(clean);
}

void AmountField::setEditing(bool editing)
{
    if (editing_ == editing)
        return;
    editing_ = editing;
    emit editingChanged(editing);
}

bool AmountField::event(QEvent* event)
{
    // The environment is read again whenever it may differ: a change announced, a new parent,
    // or a showing (an ancestor may have moved to another tree meanwhile).
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange
        || event->type() == QEvent::Show)
        applyLook();
    return QLineEdit::event(event);
}

void AmountField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Submitting keeps the field in editing and does not reach the window.
        emit submitted();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void AmountField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    setEditing(true);
}

void AmountField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A context menu opening over the field does not end editing.
    if (event->reason() != Qt::PopupFocusReason)
        setEditing(false);
}

void AmountField::applyLook()
{
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    QPalette colors = this->palette();
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, palette.ink());
    colors.setColor(QPalette::PlaceholderText, amountPlaceholderColor(palette));
    setPalette(colors);

    QFont font;
    if (mono_) {
        font = dockFontFace(ViewEnvironment::of(this).dockFont, typeSize_);
    } else {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (const double points = fontPointSize(typeSize_); std::isfinite(points) && points > 0)
            font.setPointSizeF(points);
    }
    setFont(font);
}

} // namespace pellorin
