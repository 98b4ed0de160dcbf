/*
 * Drives one callout from two sources: store changes rewrite its texts or theme, and presence
 * changes go straight to its shown state. The constructor sets the environment, makes the callout,
 * then reads each source once, so later signals bring only updates.
 */
#include "features/focus/CalloutHostView.h"

#include "dock/CalloutPresence.h"
#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "features/focus/TaskCallout.h"
#include "store/AppStore.h"

namespace pellorin {

CalloutHostView::CalloutHostView(AppStore& store, CalloutPresence& presence, DockEdge edge, double scale,
                                 QWidget* parent)
    : QWidget(parent), store_(store), edge_(edge)
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The callout is made inside the dock's scale and typeface.
    ViewEnvironment::setDockScale(this, scale);
    ViewEnvironment::setDockFont(this, store_.state().appearance.dockFont);
    followLook();
    callout_ = new TaskCallout(edge, this);
    refresh();
    callout_->setShown(presence.shown());
    connect(&store_, &AppStore::changed, this, &CalloutHostView::refresh);
    connect(&store_, &AppStore::resolvedThemeChanged, this, &CalloutHostView::followLook);
    connect(&presence, &CalloutPresence::shownChanged, callout_, &TaskCallout::setShown);
    // The size hint asks the callout, so this can run only once the callout exists.
    resize(sizeHint());
    // A widget not yet shown gets its resize event late, so the callout is placed by hand here.
    callout_->setGeometry(QRect(QPoint(0, 0), sizeHint()));
}

QSize CalloutHostView::sizeHint() const
{
    return callout_->sizeHint() + QSize(2 * padding, 2 * padding);
}

void CalloutHostView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A child is clipped to its own rectangle, so the callout gets the margin too.
    callout_->setGeometry(rect());
}

void CalloutHostView::refresh()
{
    const FocusTask* task = store_.focusTask();
    const TimerText time = timerText(store_.focusRemaining());
    callout_->setTexts(task ? task->title : tr("No task"), time.minutes + QStringLiteral(" : ") + time.seconds);
}

void CalloutHostView::followLook()
{
    ViewEnvironment::setDockTheme(this, store_.resolvedTheme());
}

} // namespace pellorin
