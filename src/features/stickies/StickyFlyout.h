#pragma once

#include "features/stickies/model/StickyNote.h"
#include "flyout/FlyoutKit.h"
#include "store/model/StickyLayout.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace pellorin {

class AppStore;
class FlyoutCaption;
class FlyoutCard;
class FlyoutHeader;
class FlyoutIconButton;
class StickyEmptySheet;
class StickyListRow;
class StickyNewButton;
class StickySheet;

// The flyout of the stickies card, in the layout the store keeps: the sheet (a narrow list of
// every sticky beside the open one, written in, styled, recoloured, pinned and deleted there)
// or the wall (every sticky in a three-column grid; a click opens one in the sheet). It keeps
// only which sticky the user picked and which one was added last; every change is a store
// operation. Its content area has one size in every state, so the flyout never changes size.
class StickyFlyout final : public QWidget {
    Q_OBJECT
public:
    explicit StickyFlyout(AppStore& store, QWidget* parent = nullptr);

    // Reads the store again; the flyout does so on every change the store publishes.
    void refresh();

    // The sticky to show from `list`: the picked one, else the dock's, else the first.
    std::optional<StickyNote> currentSticky(const std::vector<StickyNote>& list) const;

    void toggleLayout();
    void addAndOpen();
    void select(const QUuid& id);
    void openFromWall(const QUuid& id);
    void deleteAndReselect(const QUuid& id, const std::vector<StickyNote>& list);

    const std::optional<QUuid>& selectedID() const { return selectedID_; }
    const std::optional<QUuid>& newlyAdded() const { return newlyAdded_; }
    FlyoutCard* card() const { return card_; }
    FlyoutHeader* header() const { return header_; }
    FlyoutIconButton* layoutButton() const { return layoutButton_; }
    FlyoutCaption* caption() const { return caption_; }
    QWidget* pane() const { return pane_; }
    StickySheet* sheet() const;
    StickyEmptySheet* emptySheet() const;
    StickyNewButton* newButton() const;
    // The tiles or list rows, in order.
    std::vector<StickyListRow*> tiles() const;
    // Whether the tiles stand in a scrolling list.
    bool scrolls() const { return scrolls_; }

signals:
    void needsRelayout();

protected:
    bool event(QEvent* event) override;

private:
    void rebuild(const std::vector<StickyNote>& list, const std::optional<StickyNote>& current, StickyLayout layout);
    StickySheet* sheetFor(const StickyNote& sticky, bool pinned);
    void followEnvironment();

    AppStore& store_;
    std::optional<QUuid> selectedID_;
    std::optional<QUuid> newlyAdded_;
    bool refreshing_ = false;
    bool scrolls_ = false;
    kit::SeenEnvironment environment_;
    // What the content was last built for.
    std::optional<StickyLayout> builtLayout_;
    std::vector<QUuid> builtIDs_;
    std::optional<QUuid> builtCurrent_;

    FlyoutCard* card_;
    QWidget* body_;
    QVBoxLayout* bodyLayout_;
    FlyoutHeader* header_;
    FlyoutIconButton* layoutButton_;
    QWidget* pane_;
    FlyoutCaption* caption_;
    QPointer<StickySheet> sheet_;
    QPointer<StickyEmptySheet> emptySheet_;
    QPointer<StickyNewButton> newButton_;
    std::vector<std::pair<QUuid, StickyListRow*>> tiles_;
};

} // namespace pellorin
