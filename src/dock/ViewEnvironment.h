#pragma once

#include "dock/CardDragPhase.h"
#include "store/model/DockFont.h"
#include "store/model/DockTheme.h"
#include "store/model/FlyoutSize.h"

#include <QEvent>

class QWidget;

namespace pellorin {

// The values a view takes from the views around it rather than from its constructor.
struct EnvironmentValues {
    // The resolved look every themed view draws in.
    DockTheme dockTheme = DockTheme::dark;
    // True on cards drawn as previews (the widget gallery): no live behaviour, no cursor
    // areas, no right-click actions.
    bool widgetPreview = false;
    // Whether scrolling text may run.
    bool marqueeRunning = true;
    // The width class every flyout metric is scaled by (set by the flyout's root).
    FlyoutSize flyoutSize = FlyoutSize::regular;
    // The card's role in a reorder drag on the dock (set by the card stack on each card).
    CardDragPhase cardDragPhase = CardDragPhase::idle;
    // The dock's UI scale: card metrics are given in card points and multiplied by it (set by
    // the dock's root, each flyout's and callout's root and the gallery's hosts from their
    // store's appearance).
    double dockScale = 0.375;
    // The face figures and timers are drawn in (set beside the scale).
    DockFont dockFont = DockFont::plexMono;

    bool operator==(const EnvironmentValues&) const = default;
};

// How environment values travel down a widget tree: the one way every view gets them.
//
// Any widget can set an entry (the dock's and each panel's root set the look; the widget
// gallery sets the preview flag on the cards it shows). A widget reads each entry from the
// nearest widget up its parentWidget() chain that sets it, itself included; an entry nobody
// sets has its default (look dark, no preview, marquee running, regular flyout size, no card
// drag, scale 0.375, plexMono), and so has everything for a widget outside any tree that sets them. Entries are
// independent: a widget that sets only the preview flag still passes its parent's look on.
//
// Reading is cheap (one table lookup per widget up the chain, nothing for widgets that set
// nothing), so views read at layout and paint time instead of keeping a copy:
//
//   void MyCard::paintEvent(QPaintEvent*)
//   {
//       const EnvironmentValues environment = ViewEnvironment::of(this);
//       const DockPalette palette(environment.dockTheme);
//       ...
//   }
//
// When a set changes what a widget sees, that widget and every widget below it (through
// child windows too) get update() and then a ViewEnvironment::ChangeEvent, delivered at
// once. A view that keeps something derived from the environment (a cached pixmap, a timer)
// handles that event in event() and refreshes it; the rest just repaint. A widget moved to
// another parent gets Qt's ParentChange event instead and reads afresh from there. Main
// thread only, like every widget.
namespace ViewEnvironment {

// The values in effect for `widget`; the defaults for a null widget.
EnvironmentValues of(const QWidget* widget);

// Set one entry on `root`, for it and everything below it that does not set the entry
// itself. Setting the value already in effect on `root` announces nothing.
void setDockTheme(QWidget* root, DockTheme theme);
void setWidgetPreview(QWidget* root, bool preview);
void setMarqueeRunning(QWidget* root, bool running);
void setFlyoutSize(QWidget* root, FlyoutSize size);
void setCardDragPhase(QWidget* root, CardDragPhase phase);
void setDockScale(QWidget* root, double scale);
void setDockFont(QWidget* root, DockFont font);

// Removes every entry `root` sets, so that it reads its parent's values again.
void clear(QWidget* root);

// Sent to each widget whose environment may have changed; carries nothing, read the new
// values with of().
class ChangeEvent : public QEvent {
public:
    ChangeEvent();
    static QEvent::Type eventType();
};

} // namespace ViewEnvironment

} // namespace pellorin
