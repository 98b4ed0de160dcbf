#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointF>

#include <functional>

namespace pellorin {

// The drop shadow of a widget whose body keeps its outline while what is drawn
// on it moves: made once per size and pixel ratio from what `body` paints,
// blurred and kept, so that a repaint of a part of the widget paints that part
// alone over the kept shadow. (QGraphicsDropShadowEffect renders the whole
// widget off screen and blurs it at every repaint, however small.)
//
// The shadow is `colour` where the body is opaque, blurred as
// QGraphicsDropShadowEffect blurs with `blurRadius` (points) and moved by
// `offset` (points). A repaint of the whole widget repaints the shadow round
// it; a repaint of a part of it repaints that part alone.
class KeptShadow final : public QGraphicsEffect {
    Q_OBJECT

public:
    // Paints what casts the shadow, the widget's rectangle being `rect`.
    using Body = std::function<void(QPainter& painter, const QRectF& rect)>;

    KeptShadow(Body body, const QColor& colour, double blurRadius, QPointF offset, QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The body's look changed: the shadow is made again at the next paint.
    void refresh();
    // How many times the shadow was made.
    int shadowsMade() const { return made_; }

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    // How far the shadow's picture reaches past the body on every side, before
    // the offset.
    double reach() const;

    Body body_;
    QColor colour_;
    double sigma_;
    QPointF offset_;
    QImage image_;
    QSizeF size_;
    double ratio_ = 0;
    int made_ = 0;
};

} // namespace pellorin
