#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractAnimation;
class QWidget;

namespace pellorin {

class RowTransitionEffect;

// Lets the rows of a pane rise in one after another. Each row gets one entrance with its
// position: while shown it is fully opaque in its place, while not shown it is transparent
// and `rise` points lower. A change of shown moves both on a spring (0.4, 0.8) after
// `stagger` × `index` seconds, in both directions.
class StaggeredEntrance final : public QObject {
    Q_OBJECT
public:
    StaggeredEntrance(QWidget* row, bool shown, int index, double rise, double stagger);

    bool isShown() const { return shown_; }
    // Moves to `shown`; without `animated` the row jumps there at once.
    void setShown(bool shown, bool animated = true);

    int delayMs() const;
    RowTransitionEffect* effect() const;
    // The running change, or null.
    QAbstractAnimation* animation() const { return animation_; }

private:
    void apply(double opacity, double y);

    QWidget* row_;
    QPointer<RowTransitionEffect> effect_;
    QPointer<QAbstractAnimation> animation_;
    bool shown_;
    int index_;
    double rise_;
    double stagger_;
};

// Replays a pane's entrance on each appearance: every time `pane` is shown, `setAppeared`
// is called with false and no animation at once, then on the next turn of the event loop with
// true and animated. Entrances given the flag as shown then rise in one after another.
void animatedAppear(QWidget* pane, std::function<void(bool appeared, bool animated)> setAppeared);

} // namespace pellorin
