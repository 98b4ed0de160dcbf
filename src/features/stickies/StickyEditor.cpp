#include "features/stickies/StickyEditor.h"

#include "features/stickies/StickyRichText.h"
#include "features/stickies/StickyTextEdit.h"

#include <QTextCursor>

namespace pellorin {

StickyEditor::StickyEditor(QObject* parent)
    : QObject(parent), ink_(QColor(StickyNote::darkInk.red, StickyNote::darkInk.green, StickyNote::darkInk.blue))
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
    const double size = view->textSize() > 0 ? view->textSize() : 13;
    QTextCursor selection = view->textCursor();
    if (selection.hasSelection()) {
        QTextDocument& document = *view->document();
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        for (const StickyRichText::Stretch& stretch :
             StickyRichText::stretches(document, selection.selectionStart(), selection.selectionEnd())) {
            const StickyStyle changed = StickyRichText::style(stretch.format).with(trait, on);
            cursor.setPosition(stretch.position);
            cursor.setPosition(stretch.position + stretch.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(StickyRichText::format(changed, ink_, size));
        }
        cursor.endEditBlock();
        refreshStyle();
        return;
    }
    const StickyStyle typing = style_.with(trait, on);
    QTextCharFormat format = view->currentCharFormat();
    format.merge(StickyRichText::format(typing, ink_, size));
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
