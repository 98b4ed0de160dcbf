#include "features/focus/DurationField.h"

#include "dock/DockTypeface.h"
#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace pellorin {

namespace {

// The numeric characters of `text`, in order (more than 0 to 9: other scripts' digits and
// fractions too).
QString numericCharacters(const QString& text)
{
    QString kept;
    for (const QChar character : text) {
        if (character.isNumber())
            kept.append(character);
    }
    return kept;
}

bool isPlainDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

} // namespace

DurationField::DurationField(int seconds, bool focusOnAppear, QWidget* parent)
    : QLineEdit(clockText(seconds), parent), seconds_(seconds)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    applyStyle();
    connect(this, &QLineEdit::textEdited, this, &DurationField::onTextEdited);
    connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
    if (focusOnAppear) {
        const QPointer<DurationField> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->setFocus(Qt::OtherFocusReason);
        });
    }
}

std::optional<int> DurationField::secondsFromDigits(const QString& text)
{
    QString digits = numericCharacters(text).right(4);
    if (digits.isEmpty())
        return std::nullopt;
    digits = digits.rightJustified(4, QLatin1Char('0'));
    if (!std::all_of(digits.begin(), digits.end(), isPlainDigit))
        return std::nullopt;
    const int minutes = digits.left(2).toInt();
    const int seconds = digits.right(2).toInt();
    return std::clamp(minutes * 60 + seconds, 30, 5999);
}

QString DurationField::clockText(int seconds)
{
    const TimerText text = timerText(std::clamp(seconds, 0, 5999));
    return text.minutes + QLatin1Char(':') + text.seconds;
}

void DurationField::setSeconds(int seconds)
{
    seconds_ = seconds;
    // While the field is typed in, a length from outside never touches its text.
    if (!hasFocus() && text() != clockText(seconds))
        setText(clockText(seconds));
}

void DurationField::applyStyle()
{
    const DockPalette palette = kit::palette(this);
    QPalette colours = this->palette();
    colours.setColor(QPalette::Text, palette.ink());
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    setPalette(colours);
    setAutoFillBackground(false);
    setFont(dockFontFace(ViewEnvironment::of(this).dockFont, 13));
}

bool DurationField::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyStyle();
    return QLineEdit::event(event);
}

void DurationField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Like a field editor taking over: the whole reading is selected, so the first digit typed
    // replaces it.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
}

void DurationField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu opening over the field, or the window going to the back, does not end the edit.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    commit();
    editing_ = false;
    // Reported also when nothing was typed, so the owner can put its label back.
    emit editingChanged(false);
}

void DurationField::onTextEdited(const QString& text)
{
    if (!editing_) {
        digits_.clear();
        editing_ = true;
        emit editingChanged(true);
    }
    digits_ = numericCharacters(text).right(4);
    const QString padded = digits_.rightJustified(4, QLatin1Char('0'));
    const QString reading = padded.left(2) + QLatin1Char(':') + padded.right(2);
    setText(reading);
    setCursorPosition(static_cast<int>(reading.size()));
}

void DurationField::commit()
{
    if (const std::optional<int> value = secondsFromDigits(digits_)) {
        setText(clockText(*value));
        digits_.clear();
        emit committed(*value);
        return;
    }
    setText(clockText(seconds_));
    digits_.clear();
}

} // namespace pellorin
