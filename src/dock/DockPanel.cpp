#include "dock/DockPanel.h"

#include "store/DebugLog.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>

namespace pellorin {

namespace {

// How often the modifiers are read while the pointer rests over the panel.
constexpr int kHoverPollMs = 40;

} // namespace

DockPanel::DockPanel(QWidget* content)
    : FloatingPanel(content, Behaviour{X11Window::Type::dock, false, true}),
      modifierSource_([] { return QGuiApplication::queryKeyboardModifiers(); }),
      hoverPoll_(new QTimer(this))
{
    hoverPoll_->setInterval(kHoverPollMs);
    connect(hoverPoll_, &QTimer::timeout, this, [this] {
        const QPoint pointer = mapFromGlobal(QCursor::pos());
        updateHoverCursor(pointer);
        // A leave that went unseen (the pointer was held) ends the polling too.
        if (!rect().contains(pointer) && !optionDragStart_)
            hoverPoll_->stop();
    });
}

DockPanel::~DockPanel()
{
    holdPointer(false);
    restoreCursor();
}

void DockPanel::setModifierSource(std::function<Qt::KeyboardModifiers()> source)
{
    modifierSource_ = std::move(source);
}

bool DockPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && handleWindowEvent(event))
        return true;
    return FloatingPanel::eventFilter(watched, event);
}

bool DockPanel::handleWindowEvent(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // Raised whatever happens next; the panel takes no focus, so nothing is activated.
        if (press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            raiseAmongWindows();
    }
    return handleOptionDrag(event);
}

bool DockPanel::handleOptionDrag(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !press->modifiers().testFlag(Qt::AltModifier)
            || !optionDragEnabled())
            return false;
        optionDragStart_ = press->globalPosition();
        setCursorShape(Qt::ClosedHandCursor);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The second press of a double click arrives twice: as a press and as this.
        return optionDragStart_.has_value();
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (move->buttons().testFlag(Qt::LeftButton)) {
            if (!optionDragStart_)
                return false;
            setCursorShape(Qt::ClosedHandCursor);
            if (onOptionDrag)
                onOptionDrag(move->globalPosition() - *optionDragStart_, false);
            return true;
        }
        if (move->buttons() == Qt::NoButton && hasMouseTracking())
            updateHoverCursor(move->position());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::LeftButton || !optionDragStart_)
            return false;
        const QPointF start = *optionDragStart_;
        optionDragStart_.reset();
        if (onOptionDrag)
            onOptionDrag(release->globalPosition() - start, true);
        showingOpenHand_ = false;
        restoreCursor();
        holdPointer(false);
        return true;
    }
    case QEvent::Enter:
        if (optionDragEnabled())
            hoverPoll_->start();
        updateHoverCursor(static_cast<QEnterEvent*>(event)->position());
        return false;
    case QEvent::Leave:
        // Outside the panel the open hand has nothing to offer.
        hoverPoll_->stop();
        updateHoverCursor(QPointF(-1, -1));
        return false;
    default:
        return false;
    }
}

void DockPanel::updateHoverCursor(const QPointF& pointerInPanel)
{
    if (optionDragStart_)
        return;
    const bool overPanel = rect().contains(pointerInPanel.toPoint());
    if (overPanel && modifierSource_().testFlag(Qt::AltModifier) && optionDragEnabled()) {
        setCursorShape(Qt::OpenHandCursor);
        showingOpenHand_ = true;
        holdPointer(true);
    } else if (showingOpenHand_) {
        showingOpenHand_ = false;
        restoreCursor();
        holdPointer(false);
    }
}

void DockPanel::setCursorShape(Qt::CursorShape shape)
{
    // One override at a time, so that restoring it always brings back the content's cursors.
    if (cursorOverridden_) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
        cursorOverridden_ = true;
    }
}

void DockPanel::restoreCursor()
{
    if (!cursorOverridden_)
        return;
    QGuiApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
}

void DockPanel::holdPointer(bool hold)
{
    // Window managers bind Alt-drag to moving windows and take such a press before the
    // window sees it, unless another client holds the pointer already.
    if (hold == holdingPointer_ || !windowHandle())
        return;
    if (hold) {
        holdingPointer_ = windowHandle()->setMouseGrabEnabled(true);
        debugLog(holdingPointer_ ? QStringLiteral("dock holds the pointer")
                                 : QStringLiteral("dock could not hold the pointer"));
    } else {
        windowHandle()->setMouseGrabEnabled(false);
        holdingPointer_ = false;
    }
}

} // namespace pellorin
