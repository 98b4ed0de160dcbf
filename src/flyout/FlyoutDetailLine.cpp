/*
 * Keeps a frameless line edit in step with its owner's state: typing goes out through edited(),
 * while setValue() and setFocused() bring values in and do nothing when they already match. Focus
 * gained or lost is reported from the focus event handlers. Dimming, a changed environment and the
 * first show all restyle through applyStyle().
 */
#include "flyout/FlyoutDetailLine.h"

#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"

#include <QPointer>
#include <QTimer>

namespace pellorin {

FlyoutDetailLine::FlyoutDetailLine(const QString& text, const QString& prompt, bool dimmed, bool focusesOnAppear,
                                   QWidget* parent)
    : QLineEdit(text, parent), dimmed_(dimmed), focusesOnAppear_(focusesOnAppear)
{
    setFrame(false);
    setPlaceholderText(prompt);
    // textEdited, unlike textChanged, stays silent on setText(), so setValue() is not echoed back
    // to the owner.
    connect(this, &QLineEdit::textEdited, this, &FlyoutDetailLine::edited);
    connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
    applyStyle();
}

void FlyoutDetailLine::setDimmed(bool dimmed)
{
    if (dimmed_ == dimmed)
        return;
    dimmed_ = dimmed;
    applyStyle();
}

void FlyoutDetailLine::setValue(const QString& text)
{
    // Setting equal text would still move the cursor to the end, disturbing typing in mid-text
    // when the owner hands each edit back.
    if (text != this->text())
        setText(text);
}

void FlyoutDetailLine::setFocused(bool focused)
{
    // An owner that answers focusChanged(true) with setFocused(true) stops here.
    if (focused == hasFocus())
        return;
    if (focused)
        setFocus(Qt::OtherFocusReason);
    else
        clearFocus();
}

void FlyoutDetailLine::applyStyle()
{
    const DockPalette palette = kit::palette(this);
    const QColor muted = kit::mutedText(palette);
    QPalette colours = this->palette();
    colours.setColor(QPalette::Text, dimmed_ ? kit::withOpacity(muted, 0.6) : muted);
    colours.setColor(QPalette::PlaceholderText, kit::withOpacity(muted, 0.6));
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    setFont(kit::systemFont(kit::scaled(this, 12)));
}

bool FlyoutDetailLine::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        applyStyle();
    return QLineEdit::event(event);
}

void FlyoutDetailLine::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focusChanged(true);
}

void FlyoutDetailLine::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusChanged(false);
}

void FlyoutDetailLine::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    // Show events come again after each hide; only the first may take the focus.
    if (appeared_)
        return;
    appeared_ = true;
    applyStyle();
    if (focusesOnAppear_) {
        const QPointer<FlyoutDetailLine> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->setFocus(Qt::OtherFocusReason);
        });
    }
}

} // namespace pellorin
