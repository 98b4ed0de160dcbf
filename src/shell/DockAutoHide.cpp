#include "shell/DockAutoHide.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace pellorin {

DockAutoHide::DockAutoHide(Host host, QObject* parent) : QObject(parent), host_(std::move(host))
{
    hideTask_.setSingleShot(true);
    connect(&hideTask_, &QTimer::timeout, this, &DockAutoHide::runPendingHide);
    watch_.setInterval(watchIntervalMs);
    connect(&watch_, &QTimer::timeout, this, &DockAutoHide::checkPointer);
}

void DockAutoHide::log(const QString& line) const
{
    if (host_.log)
        host_.log(line);
}

QPointF DockAutoHide::pointer()
{
    if (!knownPointer_ || !host_.pointerStill || !host_.pointerStill())
        knownPointer_ = host_.pointer();
    return *knownPointer_;
}

bool DockAutoHide::pointerInKeepOpenArea()
{
    return host_.keepOpenArea().contains(pointer());
}

void DockAutoHide::startHidden()
{
    hidden_ = true;
}

void DockAutoHide::applySetting()
{
    if (!host_.enabled()) {
        stopWatching();
        reveal();
        return;
    }
    startWatching();
    cancelHide();
    if (host_.flyoutOpen()) {
        scheduleAutoHide();
        return;
    }
    if (!pointerInKeepOpenArea())
        hide();
    else
        scheduleAutoHide();
}

void DockAutoHide::scheduleAutoHide()
{
    if (hideTask_.isActive() || !host_.enabled())
        return;
    const double untilGraceEnds = revealedUntil_ ? *revealedUntil_ - host_.now() : 0;
    const double delay = std::max(untilGraceEnds, shortestDelay);
    // Whole milliseconds, never shorter than the delay (a hair of rounding aside).
    hideTask_.start(static_cast<int>(std::ceil(delay * 1000 - 1e-6)));
}

void DockAutoHide::cancelHide()
{
    hideTask_.stop();
}

std::optional<int> DockAutoHide::pendingHideMs() const
{
    if (!hideTask_.isActive())
        return std::nullopt;
    return hideTask_.interval();
}

void DockAutoHide::runPendingHide()
{
    hideTask_.stop();
    // The newest state decides: otherwise the next look at the pointer arms it again.
    if (host_.enabled() && !host_.flyoutOpen() && !pointerInKeepOpenArea())
        hide();
}

void DockAutoHide::checkPointer()
{
    if (host_.enabled())
        lookAt(pointer());
}

void DockAutoHide::lookAt(QPointF at)
{
    if (!hidden_) {
        if (!host_.keepOpenArea().contains(at) && !host_.flyoutOpen())
            scheduleAutoHide();
        else
            cancelHide();
        return;
    }
    const std::optional<QRectF> notch = host_.notchReach();
    if (notch && notch->contains(at)) {
        log(QStringLiteral("notch reached at (%1, %2), revealing").arg(at.x()).arg(at.y()));
        reveal();
    }
}

void DockAutoHide::hide()
{
    if (hidden_)
        return;
    hidden_ = true;
    if (!host_.slideOut())
        hidden_ = false;
}

void DockAutoHide::reveal()
{
    cancelHide();
    if (!hidden_)
        return;
    hidden_ = false;
    revealedUntil_ = host_.now() + revealGrace;
    host_.slideIn();
    scheduleAutoHide();
}

void DockAutoHide::startWatching()
{
    stopWatching();
    watch_.start();
    // Pointer moves over the program's own windows are looked at as they come.
    QCoreApplication::instance()->installEventFilter(this);
    checkPointer();
}

void DockAutoHide::stopWatching()
{
    watch_.stop();
    knownPointer_.reset();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool DockAutoHide::eventFilter(QObject* watched, QEvent* event)
{
    // The move says where the pointer is: no need to ask, and the looks that follow start from
    // there (a pointer warped onto the program's windows brings no device's motion).
    if (event->type() == QEvent::MouseMove && watched->isWidgetType() && host_.enabled()) {
        const QPointF at = static_cast<QMouseEvent*>(event)->globalPosition();
        if (watch_.isActive())
            knownPointer_ = at;
        lookAt(at);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pellorin
