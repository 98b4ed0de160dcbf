#pragma once

#include "shell/DockActionsSink.h"
#include "dock/CalloutPanel.h"
#include "dock/DockActions.h"
#include "dock/StatusFlags.h"
#include "flyout/FlyoutGeometry.h"
#include "store/model/DockCard.h"
#include "store/model/DockEdge.h"
#include "store/model/FlyoutKind.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractAnimation;
class QScreen;
class QWidget;

namespace pellorin {

class AppStore;
class CalloutPresence;
class DockAutoHide;
class PointerMotionWatch;
class DockPanel;
class DockRootView;
class FlyoutController;
class SettingsWindowController;
struct AppState;

// The one owner of the dock on the screen: the dock panel on its edge with the dock view in
// it, one flyout controller per kind of flyout, the edge notch and the two callouts beside the
// dock, and the Settings window's controller.
//
// It places the dock on the left or right edge of the main screen's available area, 12 points
// in, centred and shifted by the stored offset, and follows the screens, the settings and
// Alt-drags along the edge; routes a click on a card to that card's flyout (one open at a
// time); hides the dock into its notch and brings it back; shows the task callout while the
// pointer rests on the focus card and the hydration callout while a drink is due; and lays the
// dock out again when its scale, typeface, settings handle, hidden cards or edge change.
//
// The dock is laid out at the stored scale unless, with its cards, it would be longer than the
// screen's available area: it then takes the largest scale at which it fits, until it fits at
// the stored scale again (fewer cards, a larger screen). That scale in use is what the dock's
// root gives every view of the dock, and what the flyouts, the callouts and the notch are made
// at; the stored setting is left as it is. A dock so fitted stands centred on its edge, its
// panel wholly on the screen. Main thread only.
class DockWindowController : public QObject, public DockActionsSink {
    Q_OBJECT

public:
    DockWindowController(AppStore& store, SettingsWindowController& settings, QObject* parent = nullptr);
    ~DockWindowController() override;

    // Places and shows the dock and starts following the store, the screens and the panel.
    // Once, right after construction.
    void start();

    // ---- Requests from outside (DockActionsSink) ----
    void toggleFlyout(FlyoutKind kind) override;
    void dismissAllFlyouts() override;
    void reveal() override;
    void hide() override;
    void previewNewestClip() override;
    // The settings handle: closes the flyouts, then shows Settings or closes it when shown.
    void toggleSettings();

    // ---- What the dock is made of ----
    DockPanel& panel() const { return *panel_; }
    DockRootView& rootView() const { return *root_; }
    QSizeF dockSize() const { return dockSize_; }
    FlyoutController& flyoutController(FlyoutKind kind) const;
    bool anyFlyoutPresented() const;
    CalloutPanel* notch() const { return notch_; }
    CalloutPanel* taskCallout() const { return callout_; }
    CalloutPanel* hydrationCallout() const { return hydrationCallout_; }
    CalloutPresence& calloutPresence() const { return *calloutPresence_; }
    DockAutoHide& autoHide() const { return *autoHide_; }
    bool isHidden() const;
    int edgeMoveGeneration() const { return edgeMove_; }

    // ---- Placement ----
    // The panel frame that shows the dock on the current edge at `offset` (clamped); none
    // without a screen.
    std::optional<QRectF> dockFrame(QSizeF panelSize, double offset) const;
    // That frame at the stored offset, slid off the edge while the dock is hidden.
    std::optional<QRectF> targetFrame(QSizeF panelSize) const;
    // The dock's rectangle inside the panel's current frame.
    QRectF dockRect() const;
    // Where the kind's flyout points: beside its card, on the dock in `dock` (the panel's
    // current place when none).
    FlyoutAnchor anchor(FlyoutKind kind, std::optional<QRectF> dock) const;
    void setPanelFrame(const QRectF& frame, bool animated);
    void applyWindowLevel();
    void placeAfterScreenChange();
    // An Alt-drag of the dock: the pointer's offset from the press, and whether it ended.
    void handleOptionDrag(QPointF delta, bool ended);

    // ---- Notch ----
    void setNotchVisible(bool visible);
    void placeNotch();
    void rebuildNotch();

    // ---- Callouts ----
    void setTaskCalloutWanted(bool wanted);
    void placeTaskCallout();
    void setHydrationCalloutVisible(bool visible);
    void placeHydrationCallout();
    bool isHydrationDue() const;

    // ---- Laying the dock out again ----
    // Lays the dock out again for the `storedScale` setting, at the scale in use for it.
    void rebuild(bool animated, double storedScale);
    void resizeToFit();
    void moveToEdge();
    void scheduleBackdropUpdate();
    void updateBackdropPlacements();
    // The visible cards and the status card's form, as a text.
    static QString dockLayoutSignature(const AppState& state);
    // The edge and the scale, as a text: what the notch is built for.
    static QString notchSignature(const AppState& state);

    // Where the pointer is read (the cursor's position by default) and monotonic seconds;
    // tests put their own.
    void setPointerSource(std::function<QPointF()> pointer);
    void setMonotonicClock(std::function<double()> clock);

signals:
    // The panel has been placed (after every frame change the controller makes).
    void panelPlaced();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeFlyoutControllers();
    void makeRootView(double scale);
    void subscribe();
    void followUpdater();
    void finishResize(int afterMs);
    // Writes the panel's frame and every visible card's frame on the screen to the debug log,
    // unless a move of the panel is running: the move's end writes them, where it stands then.
    void logPlacement() const;
    // Starts `move` of the panel (deleted when it stops), counted as running until it stops.
    void startPanelMove(QAbstractAnimation* move);
    bool panelMoving() const;
    void arriveAtEdge();
    void slide(QPointF origin, bool emerging);
    bool slideOut();
    void slideIn();
    CalloutPanel* makeNotchPanel();
    CalloutPanel* makeCalloutPanel(QWidget* content);
    void showTaskCallout();
    void retireCallout(CalloutPanel* panel);
    void startCalloutStep(int afterMs, std::function<void()> step);
    QScreen* screen() const;
    std::optional<QRectF> visibleFrame() const;
    QRectF shownDockRect() const;
    // The scale the dock was built at (its root's environment) and the status card's shape.
    double dockScale() const;
    // The scale the dock is to be laid out at for the `stored` scale, the cards, the edge and
    // the screen as they are now.
    double scaleInUse(double stored) const;
    // Whether the dock is laid out smaller than the stored scale to fit the screen's length: it
    // then stands centred on its edge, whatever the stored offset, and no Alt-drag moves it.
    bool fittedToScreen() const;
    StatusFlags statusFlags() const;
    double cardCentre(DockCard card) const;
    std::vector<DockCard> visibleCards() const;
    DockEdge edge() const;
    void animateOpacity(QWidget* window, double to, int milliseconds, const QEasingCurve& curve);

    AppStore& store_;
    SettingsWindowController& settings_;
    std::shared_ptr<DockActions> actions_;
    QWidget* host_ = nullptr;
    DockRootView* root_ = nullptr;
    DockPanel* panel_ = nullptr;
    QSizeF dockSize_;
    std::array<FlyoutController*, 17> flyouts_{};
    std::unique_ptr<CalloutPresence> calloutPresence_;
    QPointer<CalloutPanel> callout_;
    QPointer<CalloutPanel> hydrationCallout_;
    QPointer<CalloutPanel> notch_;
    std::vector<QPointer<CalloutPanel>> retiredPanels_;
    QTimer calloutTask_;
    std::function<void()> calloutStep_;
    DockAutoHide* autoHide_ = nullptr;
    bool isResizing_ = false;
    DockEdge shownEdge_;
    int edgeMove_ = 0;
    bool backdropUpdatePending_ = false;
    std::optional<double> dragBaseOffset_;
    std::function<QPointF()> pointer_;
    // Tells whether the cursor has moved since it was last read (not for a test's pointer).
    std::unique_ptr<PointerMotionWatch> cursorMotion_;
    std::function<double()> monotonic_;
    int notchGeneration_ = 0;
    bool started_ = false;
    // The panel's moves running now, and the slide into or out of its edge started last.
    std::vector<QPointer<QAbstractAnimation>> panelMoves_;
    QPointer<QAbstractAnimation> slide_;
};

} // namespace pellorin
