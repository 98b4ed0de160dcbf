#pragma once

#include "store/model/DockCard.h"

#include <QAbstractButton>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;

namespace pellorin {

class AppStore;
class CursorArea;
class DockDropState;
class WidgetGallery;

// Makes the card view of a kind over a store, as the dock shows it (the shell's card switch).
using CardFactory = std::function<QWidget*(AppStore& store, DockCard card, QWidget* parent)>;

// The round button of a tile: "Remove from dock" (a minus, gray while it cannot be pressed) or
// "Add to dock" (a plus), white on the accent blue.
class WidgetTileButton final : public QAbstractButton {
    Q_OBJECT
public:
    WidgetTileButton(bool adds, QWidget* parent);
    bool adds() const { return adds_; }
    // The circle's colour now.
    QColor fill() const;
    bool showsPointingHand() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool adds_;
    CursorArea* cursor_;
};

// One card of the gallery: its portrait (or, until there is one, a picture of the live card)
// in a 96 × 106 well, its title below, and on hover the button that takes it off the dock or
// puts it back. Tiles of "Available" can be dragged onto the dock.
class WidgetTile final : public QWidget {
    Q_OBJECT
public:
    WidgetTile(WidgetGallery& gallery, DockCard card, bool available, QWidget* parent);

    DockCard card() const { return card_; }
    bool isHovered() const { return hovered_; }
    WidgetTileButton* button() const { return button_; }
    // Removal allowed (ignored by tiles that add).
    void setRemovable(bool removable);
    QSize sizeHint() const override { return {96, 132}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    WidgetGallery& gallery_;
    DockCard card_;
    bool available_;
    bool hovered_ = false;
    QPoint pressAt_;
    bool pressed_ = false;
    WidgetTileButton* button_;
};

// The cards as portraits in two rows, "On the dock" and "Available". The portraits are still
// pictures of a frozen copy of the state, taken when the gallery first shows and again (one
// pass after the last of a run of changes) when the dock's size changes.
class WidgetGallery final : public QWidget {
    Q_OBJECT
public:
    WidgetGallery(AppStore& store, CardFactory makeCard, DockDropState& dropState, QWidget* parent = nullptr);
    ~WidgetGallery() override;

    // The wait after a change of the dock's size before the portraits are made again.
    static constexpr int coalesceMs = 120;

    const std::vector<DockCard>& onDock() const { return onDock_; }
    const std::vector<DockCard>& available() const { return available_; }
    WidgetTile* tile(DockCard card) const;
    QLabel* emptyText() const { return emptyText_; }

    const std::map<DockCard, QImage>& portraits() const { return portraits_; }
    AppStore* frozen() const { return frozen_.get(); }
    int renderPasses() const { return renderPasses_; }
    bool renderPending() const { return pending_.isActive(); }

    // Takes a new snapshot when there is none or `force` holds, then renders every kind.
    void renderPortraits(bool force);
    // The picture of `card` over `store`, with the preview flag set; null when it cannot be made.
    QImage portrait(DockCard card, AppStore& store);
    // The portrait, or a picture of the live card while there is none.
    QImage pictureOf(DockCard card);

    AppStore& store() const { return store_; }
    DockDropState& dropState() const { return dropState_; }
    // The scale the portraits are drawn at: the screen's pixel ratio × 0.75, 1.5 without one.
    double renderScale() const;

    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void layoutTiles();
    int layoutHeight(int width, bool place);

    AppStore& store_;
    CardFactory makeCard_;
    DockDropState& dropState_;
    std::unique_ptr<AppStore> frozen_;
    std::map<DockCard, QImage> portraits_;
    std::map<DockCard, QImage> livePictures_;
    int renderPasses_ = 0;
    bool shownOnce_ = false;
    double scale_ = 0;
    QTimer pending_;

    std::vector<DockCard> onDock_;
    std::vector<DockCard> available_;
    QLabel* onDockTitle_;
    QLabel* availableTitle_;
    QLabel* emptyText_;
    std::map<DockCard, WidgetTile*> tiles_;
};

} // namespace pellorin
