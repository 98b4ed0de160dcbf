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
        if (event->type() == QEvent::Paint && !finishing_) {
            finishing_ = true;
            // After this paint's frame has been flushed to the display.
            QTimer::singleShot(0, this, &FirstFrameWatch::finish);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish()
    {
        QCoreApplication::instance()->removeEventFilter(this);
        latest_.stop();
        if (step_)
            std::exchange(step_, nullptr)();
        deleteLater();
    }

    std::function<void()> step_;
    QTimer latest_;
    bool finishing_ = false;
};

} // namespace

void afterFirstFrame(QObject* context, std::function<void()> step, int latestMs)
{
    new FirstFrameWatch(context, std::move(step), latestMs);
}

} // namespace pellorin
