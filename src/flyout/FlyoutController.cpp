#include "flyout/FlyoutController.h"

#include "dock/FlyoutPanel.h"
#include "flyout/FlyoutCard.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutEntrance.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutThemeRoot.h"
#include "platform/HeapTrim.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"
#include "store/StateField.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <optional>

namespace pellorin {

namespace {

constexpr int kMargin = int(FlyoutGeometry::margin);
// The corner radius of the flyout card's body, for the clip of the margins where no
// compositor runs.
constexpr double kCardCornerRadius = 18;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Where a panel of `size` stands beside `anchor` on the primary screen, in whole pixels: its
// frame (the content and its margins, which may reach off the screen; keptWindow() gives the
// window it has there) and its arrow's offset.
struct PanelPlacement {
    QRect frame;
    double arrowOffset;
};

// The window a panel placed at `frame` is given on the primary screen.
FlyoutGeometry::KeptWindow keptWindow(const QRect& frame)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return FlyoutGeometry::keepOnScreen(frame, kMargin, std::nullopt);
    return FlyoutGeometry::keepOnScreen(frame, kMargin, screen->availableGeometry(), screen->devicePixelRatio());
}

PanelPlacement placePanel(QSize size, const FlyoutAnchor& anchor)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::optional<QRectF> available;
    QRectF primary;
    if (screen) {
        available = QRectF(screen->availableGeometry());
        primary = QRectF(screen->geometry());
    }
    const FlyoutGeometry::Placement placement = FlyoutGeometry::place(QSizeF(size), anchor, available, primary);
    const QRect frame(QPoint(int(std::round(placement.frame.x())), int(std::round(placement.frame.y()))), size);
    return {frame, placement.arrowOffset};
}

// The window of the last flyout to close, hidden and empty, kept for the next flyout of any kind
// to open in. A new window's first frame writes its whole backing store for the first time,
// and on some machines that first touch of fresh memory costs the main thread more than the
// flyout's own views; a window shown again at a size within its store's reuses it.
QPointer<FlyoutPanel>& sparePanel()
{
    static QPointer<FlyoutPanel> spare;
    return spare;
}

// Counts the spare's comings and goings, so that a wait for the spare that started before the
// window was taken (and perhaps kept again since) ends nothing.
int& spareTurn()
{
    static int turn = 0;
    return turn;
}

int& spareKeptMs()
{
    static int ms = FlyoutController::spareWindowKeptMs;
    return ms;
}

// The controllers alive: the spare goes with the last of them.
int& liveControllers()
{
    static int count = 0;
    return count;
}

// A panel whose flyout has gone: its content is deleted, and the panel kept as the spare
// unless there is one already, for as long as flyouts may come in a row; unused for longer, it
// goes with its backing store.
void retirePanel(FlyoutPanel* panel)
{
    if (panel->isVisible() || sparePanel() || liveControllers() == 0) {
        panel->deleteLater();
        return;
    }
    panel->setContent(nullptr);
    // A move that followed the dock ends with the flyout.
    qDeleteAll(panel->findChildren<QAbstractAnimation*>(QString(), Qt::FindDirectChildrenOnly));
    // The flyout's views and their pictures are gone: their memory goes back to the system.
    trimHeap();
    sparePanel() = panel;
    const int turn = ++spareTurn();
    QTimer::singleShot(spareKeptMs(), panel, [turn] {
        if (spareTurn() == turn)
            FlyoutController::releaseSpareWindow();
    });
}

} // namespace

FlyoutController::FlyoutController(AppStore& store, ContentBuilder content, QObject* parent)
    : QObject(parent),
      store_(store),
      content_(std::move(content)),
      anchor_([] { return FlyoutAnchor{}; }),
      ownerWindow_([]() -> QWidget* { return nullptr; })
{
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(exitDelayMs);
    connect(&hideTimer_, &QTimer::timeout, this, &FlyoutController::orderOut);
    // A change of the flyout size re-measures the open flyout; the size current now does not.
    followState(store_, this, [](const AppState& state) { return state.appearance.flyoutSize; },
                &FlyoutController::setNeedsRelayout);
    connect(&globalMonitor_, &ScreenInputWatch::pressed, this, &FlyoutController::pressedElsewhere);
    ++liveControllers();
}

FlyoutController::~FlyoutController()
{
    removeMonitors();
    delete panel_.data();
    if (--liveControllers() == 0)
        delete sparePanel().data();
}

void FlyoutController::releaseSpareWindow()
{
    ++spareTurn();
    if (sparePanel()) {
        delete sparePanel().data();
        trimHeap();
    }
}

void FlyoutController::setSpareWindowKeptMs(int ms)
{
    spareKeptMs() = ms;
}

void FlyoutController::buildPanel()
{
    // The root takes the keys when the flyout opens, but never a click's focus: a click on a
    // control that takes no focus (a style button beside a text) leaves the focus where it is,
    // and a click on the card's empty space ends the typing there (FlyoutCard).
    auto* root = new FlyoutThemeRoot(store_, dockScale_);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    QWidget* content = content_ ? content_(*this) : nullptr;
    auto* chromeHost = new FlyoutChromeHost(chrome_, content, root);
    layout->addWidget(chromeHost);
    // Until its entrance ends the flyout's controls are still on their way to their places.
    // Their last places are written a turn after the last step moved them (logPlacement): the
    // line that says the entrance has ended comes after those, so that a reader who has found
    // it finds the controls' final places above it.
    connect(&chromeHost->entrance(), &FlyoutEntrance::settled, this, [this](bool shown) {
        if (shown)
            QTimer::singleShot(0, this, [] { debugLog(QStringLiteral("flyout settled")); });
    });
    // The content was made before it had a place: the views deep inside that keep something
    // of the look (a text field's colours) read the panel's look and size now.
    kit::retellEnvironment(root);
    host_ = root;
    if (FlyoutPanel* spare = sparePanel()) {
        sparePanel() = nullptr;
        ++spareTurn();
        spare->setContent(root);
        panel_ = spare;
    } else {
        panel_ = new FlyoutPanel(root);
    }
    // Drawn hidden first; the entrance's clock starts once that first frame is on the screen,
    // however long the window system takes to show the panel, so that no part of the entrance
    // runs unseen. The panel may serve another flyout later: the watch goes with this content.
    connect(panel_, &FloatingPanel::cameOnScreen, root, [this] {
        QTimer::singleShot(0, this, [this] {
            if (presented_ && panel_ && panel_->onScreen())
                chrome_.setShown(true);
        });
    });
}

void FlyoutController::show()
{
    hideTimer_.stop();
    const FlyoutAnchor anchor = anchor_();
    chrome_.setArrowEdge(anchor.edge);
    if (!panel_)
        buildPanel();
    else if (host_)
        host_->refresh();
    // Shown and on the screen, coming back from its exit: it turns back at once.
    const bool onScreen = panel_->onScreen();
    if (!onScreen)
        chrome_.setShown(false);
    presented_ = true;
    relayout();
    panel_->setIgnoresMouseEvents(false);
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    // The panel itself takes the keys: no field inside is focused.
    host_->setFocus(Qt::OtherFocusReason);
    removeMonitors();
    installMonitors();
    if (onScreen)
        chrome_.setShown(true);
    const QRect window = panel_->geometry();
    debugLog(QStringLiteral("flyout show frame=%1 content=%2 visible=%3 key=%4")
                 .arg(FlyoutGeometry::logRect(QRectF(window)),
                      FlyoutGeometry::logRect(QRectF(window.marginsRemoved(host_->layout()->contentsMargins()))),
                      boolText(panel_->isVisible()), boolText(panel_->isActiveWindow())));
    // Shown already and at rest: the entrance does not run again.
    if (const auto* chromeHost = host_->findChild<FlyoutChromeHost*>();
        onScreen && chromeHost != nullptr && !chromeHost->entrance().moving() && !chromeHost->entrance().covering())
        debugLog(QStringLiteral("flyout settled"));
}

namespace {

std::vector<std::function<void()>>& dismissHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

} // namespace

void FlyoutController::addDismissHook(std::function<void()> hook)
{
    dismissHooks().push_back(std::move(hook));
}

void FlyoutController::dismiss(const QString& reason)
{
    for (const std::function<void()>& hook : dismissHooks())
        hook();
    removeMonitors();
    hideTimer_.stop();
    presented_ = false;
    if (!panel_ || !panel_->isVisible())
        return;
    debugLog(QStringLiteral("flyout dismiss reason=") + reason);
    chrome_.setShown(false);
    // Fading out, it is already gone for the pointer: a click there reaches what lies below,
    // however late a busy main thread orders the panel out.
    panel_->setIgnoresMouseEvents(true);
    hideTimer_.start();
    emit dismissed(reason);
}

void FlyoutController::orderOut()
{
    if (chrome_.shown() || !panel_)
        return;
    // Ends any text editing inside before the panel goes.
    if (host_)
        host_->setFocus(Qt::OtherFocusReason);
    FlyoutPanel* panel = panel_;
    panel->hide();
    panel_ = nullptr;
    host_ = nullptr;
    debugLog(QStringLiteral("flyout ordered out"));
    QTimer::singleShot(panelKeepAliveMs, panel, [panel] { retirePanel(panel); });
}

void FlyoutController::setNeedsRelayout()
{
    if (!presented_ || relayoutPending_)
        return;
    relayoutPending_ = true;
    QTimer::singleShot(0, this, [this] {
        relayoutPending_ = false;
        if (presented_)
            relayout();
    });
}

void FlyoutController::relayout()
{
    if (!panel_ || !host_)
        return;
    // No taller than the screen's available area: a longer content scrolls in the bubble.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (auto* card = host_->findChild<FlyoutCard*>())
            card->setHeightLimit(screen->availableGeometry().height());
    }
    // The panel is measured with every change made before this call.
    kit::settleLayouts(host_);
    host_->layout()->invalidate();
    host_->layout()->activate();
    // Measured with the whole margins, whatever part of them the window last had.
    const QSize size = host_->sizeHint().shrunkBy(host_->layout()->contentsMargins()).grownBy(
        QMargins(kMargin, kMargin, kMargin, kMargin));
    const PanelPlacement placement = placePanel(size, anchor_());
    const FlyoutGeometry::KeptWindow kept = keptWindow(placement.frame);
    debugLog(QStringLiteral("flyout relayout frame=%1 content=%2")
                 .arg(FlyoutGeometry::logRect(QRectF(kept.window)),
                      FlyoutGeometry::logRect(QRectF(kept.window.marginsRemoved(kept.margins)))));
    const bool same = frame_ == placement.frame && panel_->geometry() == kept.window
                      && host_->layout()->contentsMargins() == kept.margins;
    if (same && chrome_.arrowOffset() == placement.arrowOffset)
        return;
    chrome_.setArrowOffset(placement.arrowOffset);
    applyFrame(placement.frame, kept);
}

void FlyoutController::applyFrame(const QRect& frame, const FlyoutGeometry::KeptWindow& kept)
{
    frame_ = frame;
    panel_->setPlacedFrame(frame);
    // The content keeps its place on the screen: as far inside the window as the window's edges
    // were cut off its frame.
    QLayout* layout = host_ ? host_->layout() : nullptr;
    const bool moved = layout != nullptr && layout->contentsMargins() != kept.margins;
    if (moved)
        layout->setContentsMargins(kept.margins);
    const bool resized = panel_->size() != kept.window.size();
    panel_->setGeometry(kept.window);
    if (moved) {
        // At once, not on the next turn: the frame drawn next shows the content in its new place,
        // and the shape and the backdrop are read again with it.
        layout->activate();
        panel_->outlinesChanged();
        panel_->outlinesChangeWithFrame();
    }
    if (moved || resized || panel_->inputShape().isNull()) {
        const QRect content = QRect(QPoint(), kept.window.size()).marginsRemoved(kept.margins);
        panel_->setInputShape(content, scaled(store_.state().appearance.flyoutSize, kCardCornerRadius));
    }
}

void FlyoutController::follow(QPointF point, DockEdge edge, double durationSeconds, const QEasingCurve& timing)
{
    if (!presented_ || !panel_)
        return;
    const PanelPlacement placement = placePanel(frame_.size(), FlyoutAnchor{point, edge});
    const QRect& frame = placement.frame;
    if (frame != frame_) {
        if (durationSeconds > 0) {
            // The frame moves; the window follows it, kept on the screen at each step.
            auto* move = new QVariantAnimation(panel_.data());
            move->setDuration(int(std::round(durationSeconds * 1000)));
            move->setEasingCurve(timing);
            move->setStartValue(frame_);
            move->setEndValue(frame);
            const QPointer<FlyoutPanel> panel = panel_;
            connect(move, &QVariantAnimation::valueChanged, this, [this, panel](const QVariant& value) {
                if (panel && panel == panel_) {
                    const QRect step = value.toRect();
                    applyFrame(step, keptWindow(step));
                }
            });
            move->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            applyFrame(frame, keptWindow(frame));
        }
    }
    // The bubble draws a new arrow offset at once; there is nothing to animate.
    chrome_.setArrowOffset(placement.arrowOffset);
}

void FlyoutController::installMonitors()
{
    qApp->installEventFilter(this);
    localMonitor_ = true;
    globalMonitor_.start();
}

void FlyoutController::removeMonitors()
{
    if (localMonitor_)
        qApp->removeEventFilter(this);
    localMonitor_ = false;
    globalMonitor_.stop();
}

void FlyoutController::pressedElsewhere(int press)
{
    if (press == ScreenInputWatch::leftButton || press == ScreenInputWatch::rightButton)
        dismiss(QStringLiteral("global click type=") + QString::number(press));
}

bool FlyoutController::eventFilter(QObject* watched, QEvent* event)
{
    // Only widgets: each press also passes through the window object that delivers it.
    if (!watched->isWidgetType())
        return false;
    const auto* widget = static_cast<const QWidget*>(watched);
    const QWidget* window = widget->window();
    const QWidget* panel = panel_;

    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && panel && window == panel) {
            dismiss(QStringLiteral("esc"));
            return true;
        }
        return false;
    }

    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* press = static_cast<const QMouseEvent*>(event);
    if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
        return false;
    if (window == panel)
        return false;
    if (window && window == ownerWindow_())
        return false;
    const QWidget* parentWindow = window && window->parentWidget() ? window->parentWidget()->window() : nullptr;
    if (parentWindow && parentWindow == panel)
        return false;
    dismiss(QStringLiteral("local click in ")
            + (window ? QString::fromLatin1(window->metaObject()->className()) : QStringLiteral("no window")));
    return false;
}

} // namespace pellorin
