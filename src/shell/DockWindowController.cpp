/*
 * Builds the dock panel with its root view, flyouts and auto-hide, and turns clicks, settings and
 * screen changes into calls that show, move or rebuild them. The constructor makes and connects
 * the parts; start() then places and shows the panel and only after that subscribes to the store
 * and the screens. Card clicks come in through the shared actions object and end in
 * toggleFlyout(), which keeps one flyout open at a time. Store changes come in through
 * subscribe(), where a selector picks the part of the state to watch and a handler acts on it. The
 * scale the dock is built at is handed to the root view and read back from there, so it can differ
 * from the stored scale.
 */
#include "shell/DockWindowController.h"


#include "features/clipboard/ClipboardPreview.h"
#include "features/clipboard/ClipboardWatcher.h"
#include "dock/CalloutPanel.h"
#include "dock/CalloutPresence.h"
#include "dock/CardStackGeometry.h"
#include "dock/DockDropState.h"
#include "dock/DockPanel.h"
#include "dock/DockRootView.h"
#include "dock/DockUpdateVeil.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowOnScreen.h"
#include "platform/PointerMotionWatch.h"
#include "shell/DockAutoHide.h"
#include "shell/DockPlacement.h"
#include "shell/CardSwitch.h"
#include "shell/FlyoutRelayout.h"
#include "shell/FlyoutSwitch.h"
#include "flyout/FlyoutController.h"
#include "settings/SettingsHandle.h"
#include "settings/SettingsWindowController.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"
#include "updates/Updater.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

namespace pellorin {

// The order of the steps matters: the root is built inside host_, the panel takes host_, and the
// panel's size and dockSize_ come from the finished root. autoHide_ is made last, so isHidden(),
// and targetFrame() which calls it, cannot be used before the end of this constructor.
DockWindowController::DockWindowController(AppStore& store, SettingsWindowController& settings, QObject* parent)
    : QObject(parent)
    , store_(store)
    , settings_(settings)
    , actions_(std::make_shared<DockActions>())
    , calloutPresence_(std::make_unique<CalloutPresence>())
    , shownEdge_(store.state().appearance.dockEdge)
{
    pointer_ = [] { return QPointF(QCursor::pos()); };
    cursorMotion_ = std::make_unique<PointerMotionWatch>();
    // The widget gallery shows each kind through the card switch, with no open action.
    settings_.setCardFactory(
        [](AppStore& cardStore, DockCard card, QWidget* host) { return makeCardView(cardStore, card, {}, host); });
    // A std::function must be copyable, so the timer is held by a shared pointer that its copies
    // share. elapsed() counts milliseconds: 2500 becomes 2.5 seconds.
    auto monotonic = std::make_shared<QElapsedTimer>();
    monotonic->start();
    monotonic_ = [monotonic] { return monotonic->elapsed() / 1000.0; };

    calloutTask_.setSingleShot(true);
    // The step is moved out and the slot emptied before the call. A step may store a new one
    // through startCalloutStep(), and emptying the slot afterwards would wipe that one.
    connect(&calloutTask_, &QTimer::timeout, this, [this] {
        std::function<void()> step = std::move(calloutStep_);
        calloutStep_ = nullptr;
        if (step)
            step();
    });

    makeFlyoutControllers();

    // The dock itself; its root gives the cards their scale and typeface.
    const AppearanceSettings& appearance = store_.state().appearance;
    host_ = new QWidget;
    host_->setAttribute(Qt::WA_NoSystemBackground);
    // scaleInUse() reads only the store and the screens, so it can be asked before the root and
    // the panel exist.
    makeRootView(scaleInUse(appearance.dockScale));
    panel_ = new DockPanel(host_);
    panel_->setMouseTracking(true);
    const QSize fitting = root_->fittingSize();
    panel_->resize(fitting);
    // The panel is larger than the dock by its margins. If the left and right margins were 20
    // each, a fitting width of 140 would give a dock 100 wide.
    dockSize_ = QSizeF(fitting) - QSizeF(DockPlacement::panelMargins.left() + DockPlacement::panelMargins.right(),
                                         DockPlacement::panelMargins.top() + DockPlacement::panelMargins.bottom());
    // The shape is in the panel's own coordinates, so it starts at the left and top margins
    // instead of at the dock's place on the screen. The last argument grows with the scale in use:
    // 60 at scale 1.2.
    panel_->setInputShape(QRect(QPoint(DockPlacement::panelMargins.left(), DockPlacement::panelMargins.top()),
                                dockSize_.toSize()),
                          50 * dockScale());
    panel_->installEventFilter(this);

    // The root view was given this shared object before it had handlers. They are set on the
    // object itself, so roots built later by makeRootView() come with the same ones.
    actions_->openSettings = [this] { toggleSettings(); };
    actions_->openFlyout = [this](FlyoutKind kind) { toggleFlyout(kind); };

    // The panel and the flyouts keep these callbacks, so they hold a guarded pointer and fall back
    // to a neutral answer once the controller is gone.
    QPointer<DockWindowController> self(this);
    panel_->optionDragEnabled = [self] { return self && self->store_.state().appearance.optionDragMovesDock; };
    panel_->onOptionDrag = [self](QPointF offset, bool ended) {
        if (self)
            self->handleOptionDrag(offset, ended);
    };
    for (FlyoutController* flyout : flyouts_) {
        flyout->setOwnerWindow([self]() -> QWidget* { return self ? self->panel_ : nullptr; });
        // The flyouts are made at the scale the dock is laid out at.
        flyout->setDockScale([self] { return self ? self->dockScale() : EnvironmentValues{}.dockScale; });
    }
    // The anchor is worked out each time it is asked for, from the panel's current place, so a
    // flyout gets the right point after the dock has moved or its cards have changed.
    for (const FlyoutKind kind : allCases<FlyoutKind>()) {
        flyoutController(kind).setAnchor([self, kind] {
            return self ? self->anchor(kind, std::nullopt) : FlyoutAnchor{};
        });
    }

    DockAutoHide::Host autoHideHost;
    autoHideHost.enabled = [this] { return store_.state().appearance.autoHidesDock; };
    autoHideHost.flyoutOpen = [this] { return anyFlyoutPresented(); };
    // Reading the cursor also arms the motion watch that pointerStill asks. Once
    // setPointerSource() has removed the watch, nothing is armed and pointerStill answers false.
    autoHideHost.pointer = [this] {
        if (cursorMotion_)
            cursorMotion_->arm();
        return pointer_();
    };
    autoHideHost.pointerStill = [this] { return cursorMotion_ && cursorMotion_->still(); };
    // This takes the dock's place when it is out, even while it is slid off the edge. With
    // dockRect() the area would travel away with the hidden panel.
    autoHideHost.keepOpenArea = [this] {
        return DockPlacement::keepOpenArea(shownDockRect(),
                                           notch_ ? std::optional<QRectF>(QRectF(notch_->geometry())) : std::nullopt);
    };
    autoHideHost.notchReach = [this]() -> std::optional<QRectF> {
        if (!notch_)
            return std::nullopt;
        return DockPlacement::notchReach(QRectF(notch_->geometry()));
    };
    autoHideHost.slideOut = [this] { return slideOut(); };
    autoHideHost.slideIn = [this] { slideIn(); };
    autoHideHost.now = [this] { return monotonic_(); };
    autoHideHost.log = [](const QString& line) { debugLog(line); };
    autoHide_ = new DockAutoHide(std::move(autoHideHost), this);
    connect(this, &DockWindowController::panelPlaced, this, &DockWindowController::logPlacement);
}

// These objects are created without the controller as their parent, so they are deleted by hand.
// The guarded pointers are null for panels already gone, and deleting null does nothing. panel_
// goes last because the flyouts' owner callback hands it out.
DockWindowController::~DockWindowController()
{
    for (FlyoutController* flyout : flyouts_)
        delete flyout;
    for (const QPointer<CalloutPanel>& retired : retiredPanels_)
        delete retired.data();
    delete callout_.data();
    delete hydrationCallout_.data();
    delete notch_.data();
    delete panel_;
}

// The kind's numeric value is the index into flyouts_, which has 17 places. Each kind must
// therefore have a value from 0 to 16, and a new kind needs a larger array.
void DockWindowController::makeFlyoutControllers()
{
    for (const FlyoutKind kind : allCases<FlyoutKind>()) {
        auto* controller = new FlyoutController(
            store_, [this, kind](FlyoutController& owner) { return makeFlyoutContent(kind, store_, owner); });
        installRelayoutTrigger(kind, store_, *controller);
        flyouts_[static_cast<std::size_t>(kind)] = controller;
    }
}

FlyoutController& DockWindowController::flyoutController(FlyoutKind kind) const
{
    // No null check is needed here: the constructor fills the places for all kinds before the
    // flyouts are used.
    return *flyouts_[static_cast<std::size_t>(kind)];
}

bool DockWindowController::anyFlyoutPresented() const
{
    return std::any_of(flyouts_.begin(), flyouts_.end(), [](const FlyoutController* f) { return f->presented(); });
}

bool DockWindowController::isHidden() const
{
    return autoHide_->isHidden();
}

// Builds a new root in host_ and swaps it in. The old root is deleted by the event loop, not here,
// so a call that began in one of its widgets can still return. root_ must be set before
// followUpdater(), which puts the veil on the new dock view, since a veil on the old root does not
// carry over.
void DockWindowController::makeRootView(double scale)
{
    DockView::Parts parts;
    parts.cards = &makeCardView;
    parts.settingsHandle = [](std::function<void()> onTap, QWidget* parent) -> QWidget* {
        return new SettingsHandle(std::move(onTap), parent);
    };
    auto* root = new DockRootView(store_, DockDropState::shared(), store_.state().appearance.dockEdge, actions_,
                                  scale, parts, host_);
    root->show();
    if (root_)
        root_->deleteLater();
    root_ = root;
    debugLog(QStringLiteral("dock scale=%1 stored=%2")
                 .arg(FlyoutGeometry::logNumber(scale), FlyoutGeometry::logNumber(store_.state().appearance.dockScale)));
    followUpdater();
}

// Runs for each new root and each change of the updater, and may be repeated freely. No required
// update removes the veil, the same version keeps the one in place, and another version gets a new
// veil: one made for 2.1 is replaced when 2.2 is required.
void DockWindowController::followUpdater()
{
    const std::optional<Updater::RequiredUpdate>& required = Updater::shared().required();
    DockView& dock = root_->dockView();
    if (!required) {
        dock.setVeil(nullptr);
        return;
    }
    auto* current = qobject_cast<DockUpdateVeil*>(dock.veil());
    if (current && current->version() == required->version)
        return;
    dock.setVeil(new DockUpdateVeil(required->version, [] { Updater::shared().checkNow(); }));
    debugLog(QStringLiteral("update veil shown ") + required->version);
}

// A second call does nothing, so the subscriptions are made only once. The window level and the
// first place are set before show(), so the panel does not appear somewhere else first.
void DockWindowController::start()
{
    if (started_)
        return;
    started_ = true;
    applyWindowLevel();
    if (const std::optional<QRectF> frame = targetFrame(panel_->size())) {
        panel_->move(frame->topLeft().toPoint());
        placeNotch();
    }
    panel_->show();
    panel_->raise();
    if (store_.state().appearance.autoHidesDock) {
        autoHide_->startWatching();
        autoHide_->startHidden();
        // The frame is asked for again because targetFrame() adds the slide off the edge once
        // isHidden() is true. The frame set above was the one for a dock that is out.
        if (const std::optional<QRectF> frame = targetFrame(panel_->size())) {
            panel_->move(frame->topLeft().toPoint());
            placeNotch();
        }
        setNotchVisible(true);
        WindowOnScreen::setStowed(panel_, true);
    }
    // This follows the placing because subscribe() can show the hydration callout at once, and
    // that callout is placed from the panel's frame.
    subscribe();
    emit panelPlaced();
}

void DockWindowController::subscribe()
{
    // The screens.
    const auto screensChanged = [this] { placeAfterScreenChange(); };
    // Screens present now and screens added later go through the same function. Qt drops the
    // connections of a screen when its object is destroyed.
    const auto followScreen = [this, screensChanged](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, screensChanged);
        connect(screen, &QScreen::geometryChanged, this, screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        followScreen(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [followScreen, screensChanged](QScreen* screen) {
        followScreen(screen);
        screensChanged();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, screensChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, screensChanged);

    // The backdrop: once now, then after every change of the layout (panel moves and resizes
    // come through the event filter).
    followState(store_, this, [](const AppState& state) { return dockLayoutSignature(state); },
                [this] { scheduleBackdropUpdate(); });
    scheduleBackdropUpdate();

    // The stored scale is read when a handler runs, not when it is connected. rebuild() receives
    // this stored value and finds the scale in use itself.
    const auto scale = [this] { return store_.state().appearance.dockScale; };
    followState(store_, this, [](const AppState& state) { return state.appearance.dockScale; },
                [this, scale] { rebuild(false, scale()); });

    // The focus card's hover: the current value now, then every change.
    followState(store_, this, [](const AppStore& s) { return s.focusHovered(); },
                &DockWindowController::setTaskCalloutWanted);
    setTaskCalloutWanted(store_.focusHovered());

    // A drink due: looked at on every tick and change, told only when the answer turns.
    followState(store_, this, [this](const AppStore&) { return isHydrationDue(); },
                &DockWindowController::setHydrationCalloutVisible);
    setHydrationCalloutVisible(isHydrationDue());

    // A new order moves the hydration card along the dock, and the callout has to follow it though
    // the panel itself has not moved.
    followState(store_, this, [](const AppState& state) { return state.appearance.cardOrder; },
                [this] { placeHydrationCallout(); });
    followState(store_, this, [](const AppState& state) { return state.appearance.dockFont; },
                [this, scale] { rebuild(true, scale()); });
    followState(store_, this, [](const AppState& state) { return state.appearance.dockEdge; },
                [this] { moveToEdge(); });
    followState(store_, this, [](const AppState& state) { return state.appearance.showsSettingsHandle; },
                [this, scale] { rebuild(true, scale()); });
    followState(store_, this, [](const AppState& state) { return state.appearance.floatsAboveWindows; },
                [this] { applyWindowLevel(); });
    // During a drag handleOptionDrag() moves the panel itself, so changes of the stored offset are
    // ignored until it ends. The drag clears dragBaseOffset_ before it stores its result, so that
    // last change does pass here.
    followState(store_, this, [](const AppState& state) { return state.appearance.dockOffset; }, [this] {
        if (dragBaseOffset_)
            return;
        if (const std::optional<QRectF> frame = targetFrame(panel_->size())) {
            setPanelFrame(*frame, true);
            placeNotch();
        }
    });
    followState(store_, this, [](const AppState& state) { return state.appearance.autoHidesDock; },
                [this] { autoHide_->applySetting(); });
    followState(store_, this, [](const AppState& state) { return notchSignature(state); },
                [this] { rebuildNotch(); });
    // The value is true as soon as one of the two is off. Going from one off to both off leaves it
    // true, so no resize follows. The resize waits for the next pass of the event loop, after the
    // current change has been handled.
    followState(store_, this,
                [](const AppState& state) { return !(state.status.showsPercentage && state.status.showsWiFi); },
                [this] { QTimer::singleShot(0, this, &DockWindowController::resizeToFit); });
    followState(store_, this, [](const AppState& state) { return state.appearance.hiddenCards; },
                [this, scale] { rebuild(true, scale()); });

    connect(&Updater::shared(), &Updater::changed, this, &DockWindowController::followUpdater);
}

bool DockWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // An animated move sends these events at its steps, which is how the callouts keep beside the
    // dock on the way. The event is only watched and still reaches the panel.
    if (watched == panel_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The callouts stand beside the dock wherever it goes.
        placeTaskCallout();
        placeHydrationCallout();
        if (started_)
            scheduleBackdropUpdate();
    }
    return QObject::eventFilter(watched, event);
}

// ---- Flyout routing ----

void DockWindowController::toggleFlyout(FlyoutKind kind)
{
    // A kind whose card is hidden has no card to point at. The request is dropped before anything
    // else happens, so a flyout already open stays open.
    const std::vector<DockCard> cards = visibleCards();
    if (std::find(cards.begin(), cards.end(), dockCard(kind)) == cards.end())
        return;
    // While an update is required no flyout opens from here: the request closes the open ones and
    // makes the updater check instead.
    if (Updater::shared().required()) {
        dismissAllFlyouts();
        Updater::shared().checkNow();
        return;
    }
    debugLog(QStringLiteral("toggleFlyout %1 dock=%2 active=%3")
                 .arg(QString::fromLatin1(rawValue(kind).data()), FlyoutGeometry::logRect(dockRect()),
                      QApplication::activeWindow() ? QStringLiteral("true") : QStringLiteral("false")));
    FlyoutController& target = flyoutController(kind);
    // The others are dismissed before the target is shown, so two flyouts are not open together.
    for (FlyoutController* flyout : flyouts_) {
        if (flyout != &target)
            flyout->dismiss(QStringLiteral("programmatic"));
    }
    setTaskCalloutWanted(false);
    if (target.presented())
        target.dismiss(QStringLiteral("programmatic"));
    else
        target.show();
    // presented() is read again after the toggle. With the target closed nothing keeps the dock
    // out, so the auto-hide is scheduled; an open flyout holds it out through the flyoutOpen
    // callback.
    if (!target.presented())
        autoHide_->scheduleAutoHide();
}

void DockWindowController::dismissAllFlyouts()
{
    for (FlyoutController* flyout : flyouts_)
        flyout->dismiss(QStringLiteral("programmatic"));
    autoHide_->scheduleAutoHide();
}

void DockWindowController::previewNewestClip()
{
    const Clip* newest = ClipboardWatcher::shared().newest();
    if (newest == nullptr) {
        debugLog(QStringLiteral("clipboard preview: nothing copied"));
        return;
    }
    // The clip is dereferenced only past the null test above. The clipboard flyout's panel is
    // passed along whether or not that flyout is open.
    ClipboardPreview::shared().show(*newest, flyoutController(FlyoutKind::clipboard).panel(), std::nullopt);
}

void DockWindowController::toggleSettings()
{
    dismissAllFlyouts();
    // A null panel counts as not shown and leads to show(). The flyouts are closed before either
    // outcome.
    if (QWidget* window = settings_.panel(); window && window->isVisible())
        window->close();
    else
        settings_.show();
}

// ---- Helpers ----

std::vector<DockCard> DockWindowController::visibleCards() const
{
    return store_.state().appearance.visibleCards();
}

DockEdge DockWindowController::edge() const
{
    return store_.state().appearance.dockEdge;
}

void DockWindowController::setPointerSource(std::function<QPointF()> pointer)
{
    pointer_ = std::move(pointer);
    // The watch follows the real cursor and would say nothing about a replaced pointer, so it goes
    // with the old source.
    cursorMotion_.reset();
}

void DockWindowController::setMonotonicClock(std::function<double()> clock)
{
    monotonic_ = std::move(clock);
}

// The order of the cards is part of the text, so a reorder counts as a change too. Two cards with
// raw values a and b, with percentage and WiFi both on, give ["a", "b"]|false; turning either off
// ends it in true.
QString DockWindowController::dockLayoutSignature(const AppState& state)
{
    QStringList cards;
    for (const DockCard card : state.appearance.visibleCards())
        cards << QStringLiteral("\"%1\"").arg(QString::fromLatin1(rawValue(card).data()));
    const bool tall = !(state.status.showsPercentage && state.status.showsWiFi);
    return QStringLiteral("[%1]|%2").arg(cards.join(QStringLiteral(", ")),
                                        tall ? QStringLiteral("true") : QStringLiteral("false"));
}

QString DockWindowController::notchSignature(const AppState& state)
{
    return QString::fromLatin1(rawValue(state.appearance.dockEdge).data()) + QLatin1Char('|')
        + FlyoutGeometry::logNumber(state.appearance.dockScale);
}

} // namespace pellorin
