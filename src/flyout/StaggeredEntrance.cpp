#include "flyout/StaggeredEntrance.h"

#include "dock/FloatingPanel.h"
#include "flyout/FlyoutKit.h"
#include "flyout/FlyoutRows.h"

#include <QEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace pellorin {

namespace {

constexpr double staggerResponse = 0.4;
constexpr double staggerDamping = 0.8;

// Calls the pane's setter on every Show of the pane: hidden at once, and coming in on the next
// turn. In a panel the window system has yet to show, it comes in once the panel is on the
// screen, with the panel's own entrance, so that no part of it runs unseen.
class AppearWatcher final : public QObject {
public:
    AppearWatcher(QWidget* pane, std::function<void(bool, bool)> set) : QObject(pane), set_(std::move(set))
    {
        pane->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            set_(false, false);
            disconnect(onScreen_);
            // The panel's own show comes after its children's: it tells on the next turn.
            QTimer::singleShot(0, this, [this] {
                auto* panel = qobject_cast<FloatingPanel*>(static_cast<QWidget*>(parent())->window());
                if (panel == nullptr || panel->onScreen()) {
                    set_(true, true);
                    return;
                }
                onScreen_ = connect(panel, &FloatingPanel::cameOnScreen, this, [this] {
                    disconnect(onScreen_);
                    QTimer::singleShot(0, this, [this] { set_(true, true); });
                });
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool, bool)> set_;
    QMetaObject::Connection onScreen_;
};

} // namespace

StaggeredEntrance::StaggeredEntrance(QWidget* row, bool shown, int index, double rise, double stagger)
    : QObject(row), row_(row), shown_(shown), index_(index), rise_(rise), stagger_(stagger)
{
    if (!shown_)
        apply(0, rise_);
}

int StaggeredEntrance::delayMs() const
{
    return static_cast<int>(std::lround(std::max(stagger_ * index_, 0.0) * 1000));
}

RowTransitionEffect* StaggeredEntrance::effect() const
{
    return effect_;
}

void StaggeredEntrance::apply(double opacity, double y)
{
    if (effect_ == nullptr || row_->graphicsEffect() != effect_) {
        effect_ = new RowTransitionEffect(row_);
        row_->setGraphicsEffect(effect_);
    }
    effect_->setOpacity(opacity);
    effect_->setOffset(QPointF(0, y));
}

void StaggeredEntrance::setShown(bool shown, bool animated)
{
    if (animation_ != nullptr)
        animation_->stop();
    shown_ = shown;
    const double opacity = shown ? 1 : 0;
    const double y = shown ? 0 : rise_;
    if (!animated) {
        apply(opacity, y);
        return;
    }
    if (effect_ == nullptr || row_->graphicsEffect() != effect_)
        apply(shown ? 0 : 1, shown ? rise_ : 0);
    auto* group = new QSequentialAnimationGroup(this);
    if (const int delay = delayMs(); delay > 0)
        group->addPause(delay);
    auto* together = new QParallelAnimationGroup;
    const int ms = kit::springMilliseconds(staggerResponse, staggerDamping);
    const QEasingCurve curve = kit::springEasing(staggerResponse, staggerDamping);
    for (const auto& [property, value] :
         {std::pair<const char*, QVariant>{"opacity", opacity}, {"offset", QPointF(0, y)}}) {
        auto* animation = new QPropertyAnimation(effect_, property);
        animation->setEndValue(value);
        animation->setDuration(ms);
        animation->setEasingCurve(curve);
        together->addAnimation(animation);
    }
    group->addAnimation(together);
    // At rest in its place the row needs no effect (and keeps its own, such as a hover shadow).
    connect(group, &QAbstractAnimation::finished, this, [this] {
        if (shown_ && effect_ != nullptr && row_->graphicsEffect() == effect_) {
            row_->setGraphicsEffect(nullptr);
            if (auto* card = qobject_cast<FlyoutRowCard*>(row_))
                card->updateShadow();
        }
    });
    animation_ = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void animatedAppear(QWidget* pane, std::function<void(bool appeared, bool animated)> setAppeared)
{
    new AppearWatcher(pane, std::move(setAppeared));
}

} // namespace pellorin
