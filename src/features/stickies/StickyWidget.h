#pragma once

#include "dock/DockCardView.h"

#include <functional>

namespace pellorin {

class AppStore;

// The stickies card: the dock sticky (the pinned one, else the latest with text) on its paper
// with its styled text (at most six lines), or an empty paper asking for one. It reads the
// store at every change and writes nothing; a click or right click runs the tap action (the
// dock opens the stickies flyout with it). It brings its own paper: the dock gives it only
// its shadows.
class StickyWidget final : public DockCardView {
    Q_OBJECT
public:
    StickyWidget(AppStore& store, std::function<void()> onTap, QWidget* parent = nullptr);

    // What the card shows now: the sticky's text, or empty for the empty state.
    bool showsSticky() const;
    QString shownText() const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;

private:
    AppStore& store_;
    std::function<void()> onTap_;
};

} // namespace pellorin
