#pragma once

#include "dock/DockView.h"
#include "store/model/DockEdge.h"
#include "store/model/DockFont.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <memory>

namespace pellorin {

class AppStore;
class DockDropState;

// What the dock's panel holds: the dock view with transparent margins around it, 40 points
// above and on both sides and 110 points below, which the panel's placement takes off again to
// find the dock. The margins leave room for what the dock draws past its own edges (the move
// glow, a lifted card, the shadows of the handle).
//
// A root view stands for one scale, typeface and edge (its identity): when any of the three
// changes, the dock window makes a new one, and everything inside the dock starts afresh.
class DockRootView : public QWidget {
    Q_OBJECT

public:
    static constexpr QMargins margins{40, 40, 40, 110};

    DockRootView(AppStore& store, DockDropState& dropState, DockEdge edge, std::shared_ptr<DockActions> actions,
                 double scale, DockView::Parts parts, QWidget* parent = nullptr);

    // "0.375|plexMono|left": the scale as the shortest decimal that reads back as the same
    // number, the typeface and the edge.
    static QString identity(double scale, DockFont font, DockEdge edge);
    const QString& identity() const { return identity_; }

    DockView& dockView() const { return *dockView_; }
    // The size the root takes once the dock's cards have settled: what the panel is sized to.
    QSize fittingSize() const;
    QSize sizeHint() const override;

signals:
    // The dock view changed size, and with it the root's size hint.
    void sizeChanged();

private:
    void layOut();

    QString identity_;
    DockView* dockView_;
};

} // namespace pellorin
