#include "app/AfterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <utility>

namespace pellorin {

namespace {

// Watches every object's events until the first paint, then hands the step to a turn of its
// own; a child of the context, so it goes with it.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QObject* context, std::function<void()> step, int latestMs)
        : QObject(context)
        , step_(std::move(step))
    {
        QCoreApplication::instance()->installEventFilter(this);
        latest_.setSingleShot(true);
        connect(&latest_, &QTimer::timeout, this, &FirstFrameWatch::finish);
        latest_.start(latestMs);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            // Once: the watch stops at the first paint, and the step waits until this paint's
            // frame has been flushed to the display.
            stopWatching();
            QTimer::singleShot(0, this, &FirstFrameWatch::finish);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void stopWatching()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        latest_.stop();
    }

    // Reached once: either from the first paint, which stops the latest time, or at the latest
    // time, which no paint came before. The step runs last, from a copy of its own, so that it
    // may even end the context and this watch with it.
    void finish()
    {
        stopWatching();
        deleteLater();
        if (const std::function<void()> step = std::move(step_))
            step();
    }

    std::function<void()> step_;
    QTimer latest_;
};

} // namespace

void afterFirstFrame(QObject* context, std::function<void()> step, int latestMs)
{
    new FirstFrameWatch(context, std::move(step), latestMs);
}

} // namespace pellorin
