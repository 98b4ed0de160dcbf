/*
 * Shows plain text in a colour taken from the dock's look, and lets mouse events through so that a
 * card can be dragged by its text. The colour is looked up again when the environment changes, and
 * also on reparenting and polishing, as either can bring a different look.
 */
#include "updates/PanelText.h"

#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"
#include "flyout/FlyoutKit.h"

namespace pellorin {

PanelText::PanelText(const QString& text, const QFont& font, Tone tone, bool wraps, QWidget* parent)
    : QLabel(parent), tone_(tone)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(font);
    setWordWrap(wraps);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor PanelText::colour(Tone tone, const DockPalette& palette)
{
    switch (tone) {
    case Tone::ink:
        return palette.ink();
    case Tone::secondary:
        return kit::secondaryInk(palette);
    case Tone::secondaryStrong:
        return kit::mutedText(palette);
    }
    return palette.ink();
}

int PanelText::heightForWidth(int width) const
{
    // Only the latest measurement is kept. The width starts at -1, so the first real request
    // always measures.
    if (width != measured_.width || font() != measured_.font || text() != measured_.text)
        measured_ = {width, text(), font(), QLabel::heightForWidth(width)};
    return measured_.height;
}

void PanelText::applyColour()
{
    const QColor wanted = colour(tone_, kit::palette(this));
    // Setting a palette sends a change event and repaints, so an unchanged colour stops here.
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, wanted);
    setPalette(colours);
}

bool PanelText::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange
        || event->type() == QEvent::Polish)
        applyColour();
    return QLabel::event(event);
}

} // namespace pellorin
