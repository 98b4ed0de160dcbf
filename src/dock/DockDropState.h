#pragma once

#include "store/model/DockCard.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

class QMimeData;
class QPixmap;
class QWidget;

namespace pellorin {

// The one drag state of the process: what is being dragged onto, along or off the dock, and
// where it would land. The card stack draws its drop slot from it and moves cards aside, the
// reorder drag marks the card it moves and arms removal over the settings handle, the settings
// handle publishes its frame and shows what a drop on it would do, the widget gallery starts
// its drags here, and the dock window marks a move of the whole dock.
//
// `changed` fires after any published member changes (every member but the handle's frame and
// owner); writing the value a member already holds announces nothing. Main thread only.
class DockDropState : public QObject {
    Q_OBJECT

public:
    DockDropState() = default;

    // The process's drag state, made on first use and kept for the life of the process.
    static DockDropState& shared();

    // The text a card dragged out of the widget gallery carries: "pellorin-card:" and the
    // card's raw value.
    static QString payload(DockCard card);

    // The card being dragged out of the widget gallery, and where it would land among the
    // visible cards (0 to their number).
    std::optional<DockCard> draggingCard() const { return draggingCard_; }
    std::optional<int> dropIndex() const { return dropIndex_; }
    void setDropIndex(std::optional<int> index);

    // The settings handle's frame in its window's coordinates (null while no handle is shown)
    // and the identity of the handle that wrote it last.
    QRectF handleFrame() const { return handleFrame_; }
    std::optional<QUuid> handleOwner() const { return handleOwner_; }
    void setHandleFrame(const QUuid& owner, const QRectF& frame);
    // A handle going away: clears the frame and the owner only while `owner` still holds
    // them, so a handle that already replaced it keeps its frame.
    void releaseHandle(const QUuid& owner);

    // The card being reordered on the dock (only while two or more cards are visible), and
    // whether letting go now would take it off the dock.
    std::optional<DockCard> movingCard() const { return movingCard_; }
    void setMovingCard(std::optional<DockCard> card);
    bool removeArmed() const { return removeArmed_; }
    void setRemoveArmed(bool armed);

    // The whole dock is being dragged along its edge.
    bool movingDock() const { return movingDock_; }
    void setMovingDock(bool moving);

    // A gallery drag of `card` begins: it becomes the dragging card, any drop index is
    // cleared, and the returned data (the card's payload as plain text) goes with the drag.
    QMimeData* beginDrag(DockCard card);
    // The gallery drag has ended, dropped on the dock or anywhere else.
    void endGalleryDrag();
    // Runs a whole gallery drag of `card` from `source` showing `image` under the pointer:
    // begins it, runs it until the button is let go, and ends it wherever it was dropped.
    void runGalleryDrag(QWidget* source, DockCard card, const QPixmap& image);

    // Whether `data` is the payload of the gallery card being dragged right now: only such a
    // drop is taken by the dock.
    bool acceptsDrop(const QMimeData* data) const;

signals:
    void changed();

private:
    std::optional<DockCard> draggingCard_;
    std::optional<int> dropIndex_;
    QRectF handleFrame_;
    std::optional<QUuid> handleOwner_;
    std::optional<DockCard> movingCard_;
    bool removeArmed_ = false;
    bool movingDock_ = false;
};

} // namespace pellorin
