/*
 * Reports a widget's place in its window through an event filter. Events on the widget or a
 * followed ancestor go to schedule(), which folds a burst of them into one zero-delay timer, and
 * write() then compares the place and name with the last ones logged. The watch is a child of the
 * widget, so the widget owns it and it needs no other handle.
 */
#include "flyout/PlacementLog.h"

#include "store/DebugLog.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace pellorin {

namespace {

// Watches the widget and, once it is shown, its ancestors up to its window; writes the place
// once per turn of the event loop, and only when it has changed.
class PlacementWatch final : public QObject {
public:
    PlacementWatch(QWidget* widget, std::function<QString()> name)
        : QObject(widget)
        , widget_(widget)
        , name_(std::move(name))
    {
        widget->installEventFilter(this);
        if (widget->isVisible())
            schedule();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
            // The chain of parents can differ by the time the widget is shown or moved to another
            // parent, so its own events walk it again.
            if (watched == widget_)
                followAncestors();
            schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void followAncestors()
    {
        for (QWidget* ancestor = widget_->parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
            // The guarded pointers turn null when an ancestor dies, so a new widget at the same
            // address is not taken for one already followed.
            if (!followed_.contains(ancestor)) {
                ancestor->installEventFilter(this);
                followed_.append(ancestor);
            }
            if (ancestor->isWindow())
                break;
        }
    }

    void schedule()
    {
        if (pending_)
            return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before writing, so that a change made while the name is worked out can
            // schedule another turn.
            pending_ = false;
            write();
        });
    }

    void write()
    {
        // The widget may have been hidden since the event; the last place stays, so showing it
        // again unchanged logs nothing.
        if (!widget_->isVisible())
            return;
        const QRect place(widget_->mapTo(widget_->window(), QPoint(0, 0)), widget_->size());
        const QString name = name_();
        // A new name at the same place is logged too, but only once some event leads here.
        if (place == last_ && name == lastName_)
            return;
        last_ = place;
        lastName_ = name;
        debugLog(QStringLiteral("%1 placed at=(%2, %3, %4, %5)")
                     .arg(name)
                     .arg(place.x())
                     .arg(place.y())
                     .arg(place.width())
                     .arg(place.height()));
    }

    QWidget* widget_;
    std::function<QString()> name_;
    QList<QPointer<QWidget>> followed_;
    QRect last_;
    QString lastName_;
    bool pending_ = false;
};

} // namespace

void logPlacement(QWidget* widget, std::function<QString()> name)
{
    if (widget != nullptr && debugLogEnabled())
        new PlacementWatch(widget, std::move(name));
}

void logPlacement(QWidget* widget, const QString& name)
{
    logPlacement(widget, [name] { return name; });
}

} // namespace pellorin
