#include "dock/FloatingPanel.h"

#include "dock/DockPalette.h"
#include "dock/PanelOutline.h"
#include "dock/ViewEnvironment.h"
#include "platform/X11StackKeeper.h"
#include "store/DebugLog.h"

#include <QEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QWindow>

namespace pellorin {

namespace {

// Far off every screen: where a panel waits until its owner places it.
constexpr QPoint offScreen(-30000, -30000);

Qt::WindowFlags flagsFor(bool canBecomeKey, bool unmanaged)
{
    // A frameless tool window; never Qt::WindowStaysOnTopHint, which Qt can only change by
    // hiding and showing the window again (the level is a window manager state instead).
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    if (!canBecomeKey)
        flags |= Qt::WindowDoesNotAcceptFocus;
    if (unmanaged && !canBecomeKey)
        flags |= Qt::BypassWindowManagerHint;
    return flags;
}

QString logRect(const QRect& rect)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

FloatingPanel::FloatingPanel(QWidget* content)
    : FloatingPanel(content, Behaviour{})
{
}

FloatingPanel::FloatingPanel(QWidget* content, Behaviour behaviour)
    : QWidget(nullptr, flagsFor(behaviour.canBecomeKey, behaviour.unmanaged)),
      content_(content),
      windowType_(behaviour.windowType),
      canBecomeKey_(behaviour.canBecomeKey),
      unmanaged_(behaviour.unmanaged && !behaviour.canBecomeKey)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, !canBecomeKey_);
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setGeometry(QRect(offScreen, QSize(0, 0)));
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
    }
    reshape_.setSingleShot(true);
    reshape_.setInterval(0);
    connect(&reshape_, &QTimer::timeout, this, &FloatingPanel::reshape);
    X11Window::CompositorWatch& compositor = X11Window::CompositorWatch::shared();
    connect(&compositor, &X11Window::CompositorWatch::changed, this, &FloatingPanel::followCompositor);
    opaque_ = X11Window::available() && !X11Window::compositorPresent();
    // The native window exists from the start, so its hints are in place before it is
    // ever shown.
    winId();
    windowHandle()->installEventFilter(this);
    standIn_ = new X11Window::InputStandIn(windowHandle());
    asked_ = geometry();
    applyWindowHints();
    registerStacking();
}

void FloatingPanel::registerStacking()
{
    X11Window::StackKeeper& keeper = X11Window::StackKeeper::shared();
    if (unmanaged_)
        keeper.keep(windowHandle(), level_ == Level::floating);
    else
        keeper.leaveAbove(windowHandle());
}

void FloatingPanel::raiseAmongWindows()
{
    if (unmanaged_ && X11Window::available())
        X11Window::StackKeeper::shared().raiseAboveManaged(windowHandle(), false);
    else
        raise();
}

void FloatingPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    followPlace(event->spontaneous());
}

void FloatingPanel::followPlace(bool fromWindowSystem)
{
    if (!fromWindowSystem) {
        if (geometry() != asked_) {
            asked_ = geometry();
            placeRequests_ = 0;
        }
        return;
    }
    // The window manager's answer: compared once the burst of events is handled (a move and a
    // resize come one after the other).
    if (!placeCheckQueued_ && isVisible() && geometry() != asked_) {
        placeCheckQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            placeCheckQueued_ = false;
            askPlaceAgain();
        });
    }
}

void FloatingPanel::askPlaceAgain()
{
    if (!isVisible() || !X11Window::available() || asked_.isEmpty())
        return;
    // The X server's own reading: Qt's follows it, but may not have heard of the last change.
    const qreal ratio = devicePixelRatio();
    const QRect wanted(asked_.topLeft() * ratio, asked_.size() * ratio);
    const std::optional<QRect> found = X11Window::geometryOnScreen(quint32(winId()));
    if (!found || *found == wanted)
        return;
    if (placeRequests_ >= kMostPlaceRequests) {
        debugLog(QStringLiteral("panel left where the window manager put it asked=%1 found=%2")
                     .arg(logRect(asked_), logRect(*found)));
        return;
    }
    ++placeRequests_;
    debugLog(QStringLiteral("panel asked again asked=%1 found=%2").arg(logRect(asked_), logRect(*found)));
    // Straight to the X server: Qt may believe the panel stands where it was asked already.
    // Qt's own geometry follows the window manager's answer.
    X11Window::requestGeometry(windowHandle(), asked_);
}

void FloatingPanel::setContent(QWidget* content)
{
    delete content_;
    content_ = content;
    if (content_) {
        content_->setParent(this);
        content_->setGeometry(rect());
        if (isVisible())
            content_->show();
    }
    // The new content's outlines make the shape.
    applyShapes();
}

void FloatingPanel::outlinesChanged()
{
    if (opaque_ && !reshape_.isActive())
        reshape_.start();
}

void FloatingPanel::outlinesChangeWithFrame()
{
    if (opaque_)
        reshapeWithFrame_ = true;
}

void FloatingPanel::followCompositor(bool present)
{
    if (opaque_ == !present)
        return;
    opaque_ = !present;
    applyShapes();
    // Every view that draws an opaque variant draws again.
    update();
    for (QWidget* widget : findChildren<QWidget*>())
        widget->update();
}

void FloatingPanel::paintEvent(QPaintEvent* event)
{
    if (!opaque_)
        return;
    // An outline that moves with every frame: the shape goes out with the frame painted now
    // (queued behind this paint's requests), and the backdrop below follows it.
    if (reshapeWithFrame_) {
        reshapeWithFrame_ = false;
        reshape_.stop();
        const QRegion shape = readShape(true);
        if (shape != boundingShape_) {
            boundingShape_ = shape;
            X11Window::setBoundingShape(windowHandle(), shape, X11Window::Send::withNextRequests);
            updateStandIn();
        }
    }
    // The neutral backdrop under every painted body, so that translucent fills show the
    // colours they would over a plain desktop rather than over black.
    QPainter painter(this);
    for (const Body& body : bodies_) {
        painter.setClipRegion(event->region() & body.pixels);
        painter.fillRect(rect(), body.backdrop);
    }
}

void FloatingPanel::setLevel(Level level)
{
    if (level == level_)
        return;
    level_ = level;
    applyLevel();
    if (unmanaged_)
        registerStacking();
}

void FloatingPanel::setInputShape(const QRect& content, qreal cornerRadius)
{
    inputShape_ = content;
    inputShapeRadius_ = cornerRadius;
    applyShapes();
}

void FloatingPanel::setIgnoresMouseEvents(bool ignores)
{
    if (ignores == ignoresMouseEvents_)
        return;
    ignoresMouseEvents_ = ignores;
    setAttribute(Qt::WA_TransparentForMouseEvents, ignores);
    applyShapes();
}

void FloatingPanel::showEvent(QShowEvent* event)
{
    // Sent before the window is mapped: the window manager read the states when the panel
    // was last shown and dropped them when it was hidden.
    applyWindowHints();
    shownButNotMapped_ = true;
    borderRequests_ = 0;
    QWidget::showEvent(event);
}

void FloatingPanel::resizeEvent(QResizeEvent* event)
{
    if (content_)
        content_->setGeometry(rect());
    QWidget::resizeEvent(event);
    outlinesChanged();
    followPlace(event->spontaneous());
}

bool FloatingPanel::event(QEvent* event)
{
    if (event->type() == QEvent::WinIdChange && windowHandle()) {
        // Qt makes a new window object along with a new native window.
        windowHandle()->installEventFilter(this);
        if (!standIn_ || standIn_->parent() != windowHandle()) {
            delete standIn_;
            standIn_ = new X11Window::InputStandIn(windowHandle());
        }
        applyWindowHints();
        registerStacking();
    }
    return QWidget::event(event);
}

bool FloatingPanel::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // The window manager tells a window it manages of every change of its frame, a border it drew
    // round it included, with a configure notice.
    if (!unmanaged_ && isVisible() && eventType == "xcb_generic_event_t"
        && X11Window::configuredNotice(message, quint32(winId())))
        askForNoBorder();
    return QWidget::nativeEvent(eventType, message, result);
}

void FloatingPanel::askForNoBorder()
{
    // Some window managers border every window they manage (the frame's X border), round the
    // transparent margin too, whatever the Motif hints say; such a one takes the window's own
    // wish for no border. Asked again whenever the window manager takes the panel in anew (at
    // every mapping) or changes its frame.
    if (unmanaged_ || borderRequests_ >= kMostBorderRequests)
        return;
    if (X11Window::askForNoBorder(windowHandle())) {
        ++borderRequests_;
        debugLog(QStringLiteral("panel asked for no border"));
    }
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Qt exposes a window when it is mapped, which the window manager does once it has
    // taken the window in (even one that stands wholly off the screen).
    if (watched == windowHandle() && event->type() == QEvent::Expose && shownButNotMapped_
        && windowHandle()->isExposed()) {
        shownButNotMapped_ = false;
        applyStatesAndShapes();
        // A window the window manager does not stack comes where a newly shown window would:
        // above the other programs' windows.
        if (unmanaged_)
            X11Window::StackKeeper::shared().raiseAboveManaged(windowHandle(), true);
        askForNoBorder();
        // Mapped: the window manager has placed it (or not: checked once the events it sent are
        // in).
        placeRequests_ = 0;
        if (!placeCheckQueued_) {
            placeCheckQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                placeCheckQueued_ = false;
                askPlaceAgain();
            });
        }
        emit cameOnScreen();
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::applyWindowHints()
{
    QWindow* window = windowHandle();
    X11Window::setType(window, windowType_);
    X11Window::forbidMoveAndResize(window);
    applyStatesAndShapes();
}

void FloatingPanel::applyStatesAndShapes()
{
    QWindow* window = windowHandle();
    X11Window::setSticky(window, true);
    X11Window::setSkipTaskbar(window, true);
    applyLevel();
    applyShapes();
}

void FloatingPanel::applyLevel()
{
    // Window managers keep a dock above ordinary windows unless it asks to be kept below
    // (a dock's "windows can cover it"); other kinds are simply not kept above.
    QWindow* window = windowHandle();
    const bool floating = level_ == Level::floating;
    X11Window::setBelow(window, !floating && windowType_ == X11Window::Type::dock);
    X11Window::setAbove(window, floating);
}

void FloatingPanel::applyShapes()
{
    reshape_.stop();
    QWindow* window = windowHandle();
    // An empty (but not null) rectangle is an input shape of nothing.
    X11Window::setInputShape(window, ignoresMouseEvents_ ? QRect(0, 0, 1, 0) : inputShape_);
    const QRegion shape = readShape();
    boundingShape_ = shape;
    X11Window::setBoundingShape(window, shape);
    updateStandIn();
}

void FloatingPanel::reshape()
{
    const QRegion shape = readShape();
    if (shape != boundingShape_) {
        boundingShape_ = shape;
        X11Window::setBoundingShape(windowHandle(), shape);
    }
    // The input region may have changed with the panel's size.
    updateStandIn();
}

QRegion FloatingPanel::inputRegion() const
{
    if (ignoresMouseEvents_)
        return {};
    return inputShape_.isNull() ? QRegion(rect()) : QRegion(inputShape_);
}

void FloatingPanel::updateStandIn()
{
    if (!standIn_)
        return;
    // An empty bounding shape shows (and takes the pointer in) the whole window.
    const QRegion input = inputRegion();
    const bool cut = !boundingShape_.isEmpty() && !input.subtracted(boundingShape_).isEmpty();
    standIn_->setRegion(cut ? input : QRegion());
}

QRegion FloatingPanel::readShape(bool painting)
{
    QRegion shape;
    std::vector<Body> bodies;
    if (opaque_) {
        // The content's outlines and those of any other view laid on the panel (a toast's).
        const QList<PanelOutline*> outlines = outlinesIn(this);
        for (const PanelOutline* outline : outlines) {
            QWidget* widget = outline->widget();
            if (!widget->isVisibleTo(this))
                continue;
            const QRegion pixels = outline->pixelsAt(widget->mapTo(this, QPoint(0, 0)));
            if (pixels.isEmpty())
                continue;
            bodies.push_back({pixels, DockPalette(ViewEnvironment::of(widget).dockTheme).opaqueBackdrop()});
            shape += pixels;
        }
        if (outlines.isEmpty() && !inputShape_.isNull()) {
            QPainterPath rounded;
            rounded.addRoundedRect(QRectF(inputShape_), inputShapeRadius_, inputShapeRadius_);
            shape = pixelsInside(rounded);
        }
        // Outlines that cover nothing show nothing (an empty shape would show everything).
        if (shape.isEmpty() && !outlines.isEmpty())
            shape = QRegion(-1, -1, 1, 1);
    }
    if (bodies != bodies_) {
        // Only where a backdrop came or went.
        QRegion changed;
        for (const Body& body : bodies_)
            changed += body.pixels;
        for (const Body& body : bodies)
            changed += body.pixels;
        bodies_ = std::move(bodies);
        if (!painting)
            update(changed);
    }
    return shape;
}

} // namespace pellorin
