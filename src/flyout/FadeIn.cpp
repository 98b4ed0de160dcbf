/*
 * Attaches a temporary effect to a widget, runs its opacity and offset together to their resting
 * values, then takes the effect off again.
 */
#include "flyout/FadeIn.h"

#include "dock/Spring.h"
#include "flyout/FlyoutRows.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QWidget>

namespace pellorin {

void fadeIn(QWidget* widget, int milliseconds, QPointF from)
{
    auto* effect = new RowTransitionEffect(widget);
    effect->setOpacity(0);
    effect->setOffset(from);
    widget->setGraphicsEffect(effect);
    auto* group = new QParallelAnimationGroup(effect);
    for (const auto& [property, value] :
         {std::pair<const char*, QVariant>{"opacity", 1.0}, {"offset", QPointF(0, 0)}}) {
        // No start value is set, so each run begins at what the effect holds now: opacity 0 and
        // offset `from`.
        auto* animation = new QPropertyAnimation(effect, property);
        animation->setEndValue(value);
        animation->setDuration(milliseconds);
        animation->setEasingCurve(easeOutCurve());
        group->addAnimation(animation);
    }
    QObject::connect(group, &QAbstractAnimation::finished, widget, [widget, effect] {
        // Another effect may have replaced this one meanwhile, and must stay.
        if (widget->graphicsEffect() == effect)
            widget->setGraphicsEffect(nullptr);
    });
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace pellorin
