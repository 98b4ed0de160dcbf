#pragma once

#include "features/stickies/model/StickyStyle.h"

#include <QColor>
#include <QObject>
#include <QPointer>

namespace pellorin {

class StickyTextEdit;

// What the style buttons of a sticky sheet act on: the style the sheet's text view shows for
// its selection (or for the next typed characters), and the toggling of one trait over the
// selection or in the typing style. One editor per sheet; it holds its text view weakly.
class StickyEditor final : public QObject {
    Q_OBJECT
public:
    explicit StickyEditor(QObject* parent = nullptr);

    // All three off until a text view reports otherwise.
    const StickyStyle& style() const { return style_; }
    StickyTextEdit* view() const { return view_; }
    void setView(StickyTextEdit* view);

    // Turns the trait on or off (the opposite of what style() shows): over a selection, in
    // every stretch of it, keeping the other traits as each stretch has them; with an empty
    // selection, in the typing style. Nothing without a text view.
    void toggle(StickyStyle::Trait trait);

    // Reads the style of the view's selection or typing style again.
    void refreshStyle();

signals:
    void styleChanged(const StickyStyle& style);

private:
    void setStyle(const StickyStyle& style);

    StickyStyle style_;
    QPointer<StickyTextEdit> view_;
};

} // namespace pellorin
