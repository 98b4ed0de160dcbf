/*
 * Keeps the style that buttons show in step with a text view and applies their toggles to it.
 * Style changes end in setStyle, which emits styleChanged only for a real difference. The view is
 * held weakly, so once it is destroyed toggle and refreshStyle do nothing and the last style
 * stays.
 */
#include "features/stickies/StickyEditor.h"

#include "features/stickies/StickyRichText.h"
#include "features/stickies/StickyTextEdit.h"

#include <QTextCursor>

namespace pellorin {

StickyEditor::StickyEditor(QObject* parent)
    : QObject(parent)
{
}

void StickyEditor::setView(StickyTextEdit* view)
{
    view_ = view;
    refreshStyle();
}

void StickyEditor::toggle(StickyStyle::Trait trait)
{
    StickyTextEdit* view = view_;
    if (view == nullptr)
        return;
    const bool on = !style_.has(trait);
    QTextCursor selection = view->textCursor();
    if (selection.hasSelection()) {
        QTextDocument& document = *view->document();
        QTextCursor cursor(&document);
        // One edit block makes the whole toggle a single undo step.
        cursor.beginEditBlock();
        // The stretches are taken before any edit; changing formats moves no text, so their
        // positions hold throughout. The new state is fixed beforehand too, so a mixed selection
        // ends up uniform in this trait.
        for (const StickyRichText::Stretch& stretch :
             StickyRichText::stretches(document, selection.selectionStart(), selection.selectionEnd())) {
            const StickyStyle changed = StickyRichText::style(stretch.format).with(trait, on);
            cursor.setPosition(stretch.position);
            cursor.setPosition(stretch.position + stretch.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(StickyRichText::format(changed));
        }
        cursor.endEditBlock();
        refreshStyle();
        return;
    }
    const StickyStyle typing = style_.with(trait, on);
    QTextCharFormat format = view->currentCharFormat();
    format.merge(StickyRichText::format(typing));
    view->setCurrentCharFormat(format);
    setStyle(typing);
}

void StickyEditor::refreshStyle()
{
    if (view_)
        setStyle(view_->selectionStyle());
}

void StickyEditor::setStyle(const StickyStyle& style)
{
    if (style == style_)
        return;
    style_ = style;
    emit styleChanged(style_);
}

} // namespace pellorin
