#pragma once

#include "features/stickies/model/StickyNote.h"

#include "store/model/DockTheme.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

namespace pellorin {

class AnimatedValue;
class StickyInkButton;

// One sticky as a small square of its paper with the start of its styled text (at most four
// lines; "Empty" for an empty text): a tile of the wall, or a row of the sheet layout's list.
// The open sticky's tile is drawn full size with a border in the look's ink and a deeper
// shadow; the others at 97 % (99.5 % while hovered). A pinned tile shows a pin badge at rest;
// hovering fades it out and fades in a bar along the bottom with pin and delete buttons, which
// come in one after the other (HoverReveal). A click elsewhere on the tile selects it. Nothing
// here changes the store. Tiles stand in scrolling lists, whose fades are graphics effects: a
// tile's shadow is drawn by the StickyTileShelf it stands in, not by an effect of its own
// (effects do not nest).
class StickyListRow final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSelect;
        std::function<void()> onPin;
        std::function<void()> onDelete;
    };

    StickyListRow(const StickyNote& sticky, bool selected, bool pinned, double size, Actions actions,
                  QWidget* parent = nullptr);
    ~StickyListRow() override;

    void setInputs(const StickyNote& sticky, bool selected, bool pinned, double size);
    const StickyNote& sticky() const { return sticky_; }
    bool isSelected() const { return selected_; }
    bool isPinned() const { return pinned_; }
    bool isHovered() const { return hovered_; }
    // The pin badge shows (pinned and not hovered).
    bool showsBadge() const { return pinned_ && !hovered_; }
    // How far the pin badge and the hover bar's fade behind its buttons have come in now (0
    // gone, 1 whole): each fades with the hover's change, over its ease-out curve of 0.15 s.
    double badgeOpacity() const;
    double barOpacity() const;
    StickyInkButton* pinButton() const { return pin_; }
    StickyInkButton* deleteButton() const { return delete_; }
    // The scale the tile stands at: 1 selected, 0.995 hovered, 0.97 at rest.
    double drawScale() const;
    // The scale it is drawn at now: a change of hover eases out over 0.15 s, a change of
    // selection moves on a spring of response 0.3 s and damping fraction 0.8.
    double currentScale() const;
    // The shadow under the tile as it stands now (drawn by the StickyTileShelf it stands in):
    // black at 0.25 (0.4 selected) times the look's factor (1 dark, 0.55 light, else none),
    // blurred by a radius of 4 (7 selected), 2 points down (3 selected).
    double shadowOpacity() const;
    double shadowRadius() const;
    double shadowOffset() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The start of the text laid out for the tile's inner size, and the height of the lines
    // that show; kept until the sticky, the size or the look changes, so a paint only draws.
    struct LaidOutText {
        std::unique_ptr<QTextDocument> document;
        QSizeF size;
        DockTheme theme = DockTheme::dark;
        double shownHeight = 0;
    };
    const LaidOutText& laidOutText(const QSizeF& size, DockTheme theme);
    void setHovered(bool hovered);
    void layOutBar();

    StickyNote sticky_;
    bool selected_;
    bool pinned_;
    double size_;
    Actions actions_;
    bool hovered_ = false;
    bool pressed_ = false;
    StickyInkButton* pin_;
    StickyInkButton* delete_;
    AnimatedValue* hover_;
    AnimatedValue* selection_;
    std::optional<LaidOutText> text_;
};

// What tiles stand in: it draws each tile's shadow under it, so a tile needs no graphics
// effect of its own (the scrolling lists it stands in fade through one).
class StickyTileShelf final : public QWidget {
    Q_OBJECT
public:
    explicit StickyTileShelf(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pellorin
