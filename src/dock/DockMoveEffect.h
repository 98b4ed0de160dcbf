#pragma once

#include "dock/ScalingEffect.h"

#include <QImage>
#include <QRectF>

#include <functional>

namespace pellorin {

// How the dock shows that it is being moved along its edge: the whole dock swells to 102 %
// about its centre and an accent border with an accent glow lines its rounded column.
// `progress` runs from 0 (at rest: the dock is drawn as usual) to 1 (moving).
class DockMoveEffect : public ScalingEffect {
    Q_OBJECT

public:
    explicit DockMoveEffect(QObject* parent = nullptr);

    double progress() const { return progress_; }
    void setProgress(double progress);
    // The column's rectangle in the dock's coordinates (read at each drawing), its corner
    // radius and the dock scale.
    void setColumn(std::function<QRectF()> column, double cornerRadius, double dockScale);

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

    // How the dock is swollen about `centre` at `progress`.
    static QTransform swellAbout(QPointF centre, double progress);

protected:
    void draw(QPainter* painter) override;

private:
    double progress_ = 0;
    double dockScale_ = 1;
    double cornerRadius_ = 0;
    std::function<QRectF()> column_;
    // The glow of the last column drawn.
    QImage glow_;
    QPointF glowOrigin_;
    QRectF glowColumn_;
    qreal glowDensity_ = 0;
};

} // namespace pellorin
