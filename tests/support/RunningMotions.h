#pragma once

// What a view's animations do right after a change: the duration and the curve of each of Qt's
// animations that runs under it, for checks of how a change moves rather than where it ends.

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>

#include <cmath>
#include <vector>

namespace pellorin::test {

struct Motion {
    int milliseconds = 0;
    QEasingCurve curve;
};

// The animations under `root` (itself included) that run now.
inline std::vector<Motion> runningMotions(const QObject* root)
{
    std::vector<Motion> motions;
    const auto add = [&](const QVariantAnimation* animation) {
        if (animation->state() == QAbstractAnimation::Running)
            motions.push_back({animation->duration(), animation->easingCurve()});
    };
    if (const auto* self = qobject_cast<const QVariantAnimation*>(root))
        add(self);
    for (const QVariantAnimation* animation : root->findChildren<QVariantAnimation*>())
        add(animation);
    return motions;
}

// Whether two curves take the same course (sampled, so springs and custom curves compare too).
inline bool sameCourse(const QEasingCurve& a, const QEasingCurve& b)
{
    for (double progress = 0.05; progress < 1; progress += 0.05) {
        if (std::abs(a.valueForProgress(progress) - b.valueForProgress(progress)) > 1e-6)
            return false;
    }
    return true;
}

// Whether one of `motions` runs for `milliseconds` along `curve`.
inline bool hasMotion(const std::vector<Motion>& motions, int milliseconds, const QEasingCurve& curve)
{
    for (const Motion& motion : motions) {
        if (motion.milliseconds == milliseconds && sameCourse(motion.curve, curve))
            return true;
    }
    return false;
}

} // namespace pellorin::test
