#pragma once

#include <QGraphicsEffect>
#include <QPointF>
#include <QTransform>

namespace pellorin {

// An effect that can draw its widget scaled about a point: the widget and its children are
// drawn through the scale as vectors into a picture of their own, so text stays sharp, and the
// picture is then laid down at once (overlapping parts fade together at the painter's
// opacity).
class ScalingEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    using QGraphicsEffect::QGraphicsEffect;

    // Scaling by `scale` about `centre`.
    static QTransform scaledAbout(QPointF centre, double scale);

protected:
    void drawSourceScaled(QPainter* painter, const QTransform& about);
};

} // namespace pellorin
