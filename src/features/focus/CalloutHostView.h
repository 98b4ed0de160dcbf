#pragma once

#include "store/model/DockEdge.h"

#include <QWidget>

namespace pellorin {

class AppStore;
class CalloutPresence;
class TaskCallout;

// The root of the task callout's panel: the callout for a dock on `edge`, fed from the store
// (the focus task's title, or "No task", and the time left as "MM : SS") and shown while
// `presence` says so, in the resolved look, with a transparent margin of 64 points on every
// side for its shadow and motion, made at the dock's `scale`. Its size hint is the size the
// panel takes.
class CalloutHostView : public QWidget {
    Q_OBJECT

public:
    static constexpr int padding = 64;

    CalloutHostView(AppStore& store, CalloutPresence& presence, DockEdge edge, double scale,
                    QWidget* parent = nullptr);

    DockEdge edge() const { return edge_; }
    TaskCallout* callout() const { return callout_; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void followLook();

    AppStore& store_;
    DockEdge edge_;
    TaskCallout* callout_ = nullptr;
};

} // namespace pellorin
