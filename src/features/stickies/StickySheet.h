#pragma once

#include "features/stickies/model/StickyNote.h"
#include "flyout/ShadowUnder.h"
#include "flyout/StickyLook.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QHBoxLayout;
class QVBoxLayout;

namespace pellorin {

class AnimatedValue;

class StickyEditor;
class StickyInkButton;
class StickySwatches;
class StickyTextEdit;

// The open sticky, drawn as a sheet of its paper: its text in the sticky editor (with "Write
// here…" behind an empty text), a toolbar of bold, italic and underline buttons that act on the
// sheet's own editor, the pin and delete buttons, and the row of paper swatches. It has the
// size the sheet layout leaves beside its list. One sheet shows one sticky for its whole life
// (its editor with it); every change goes out through the actions.
class StickySheet final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // The whole text and the whole runs after an edit, in one write.
        std::function<void(const QString&, const QList<StickyRun>&)> onEdit;
        std::function<void(std::int64_t)> onColor;
        std::function<void()> onPin;
        std::function<void()> onDelete;
    };

    StickySheet(const StickyNote& sticky, bool pinned, bool focusOnAppear, Actions actions, QWidget* parent = nullptr);

    // Shows the sticky as the store now holds it.
    void setSticky(const StickyNote& sticky, bool pinned);

    const StickyNote& sticky() const { return sticky_; }
    bool isPinned() const { return pinned_; }
    bool showsPlaceholder() const { return sticky_.text.isEmpty(); }
    StickyEditor* editor() const { return editor_; }
    StickyTextEdit* textView() const { return text_; }
    StickyInkButton* styleButton(int index) const { return styleButtons_.at(static_cast<std::size_t>(index)); }
    ShadowUnder* shadow() const { return shadow_; }
    StickyInkButton* pinButton() const { return pin_; }
    StickyInkButton* deleteButton() const { return delete_; }
    StickySwatches* swatches() const { return swatches_; }

    QSize sizeHint() const override;

    // The shadow under the sheet: black (at 30 % on the dark look, 16.5 % on the light one,
    // none on the others), blurred with the corner radius as the blur's radius, 5 points down.
    static ShadowUnder::Look shadowLook(DockTheme theme, FlyoutSize size);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();
    void applyMetrics();
    void showStyle();
    // The paper and ink drawn now: on the way from the earlier look to the current one while
    // a new paper eases in.
    StickyLook drawnLook() const;
    void applyInk(const QColor& ink);
    // The top glow, blurred, for the sheet's size (kept until the size changes).
    const QImage& glowImage(const QSizeF& size, double cornerRadius, double blur);

    StickyNote sticky_;
    bool pinned_;
    Actions actions_;
    StickyEditor* editor_;
    StickyTextEdit* text_;
    // The text of the edit under way: the view hands the text, then the runs.
    QString editedText_;
    std::vector<StickyInkButton*> styleButtons_;
    StickyInkButton* pin_;
    StickyInkButton* delete_;
    StickySwatches* swatches_;
    QVBoxLayout* column_;
    QHBoxLayout* toolbar_;
    StickyLook fromLook_;
    AnimatedValue* recolour_; // 0 at the earlier look, 1 at the current one
    QImage glow_;
    QString glowKey_;
    // Drawn beside the sheet, under it: the sheet cannot draw past its edges.
    QPointer<ShadowUnder> shadow_;
};

} // namespace pellorin
