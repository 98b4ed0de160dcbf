#pragma once

#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPointer>

namespace pellorin {

// Fades out the top or bottom edge of the widget it is set on, or both, as an opacity mask
// along its height would: an edge that fades is clear over its first `clear` points and comes
// in over the next `fade`, an edge that does not is opaque to its end. It never draws the
// whole widget through a layer: what stands between the fades is drawn straight where it
// shows, each fading band goes through a small layer of its own, and what the mask clears is
// not drawn. A paint of one row in the middle of a list costs that row.
class EdgeFadeEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    EdgeFadeEffect(QWidget* widget, double clear, double fade);

    // Which edges fade.
    void setEdges(bool top, bool bottom);
    bool fadesTop() const { return top_; }
    bool fadesBottom() const { return bottom_; }

    // The mask's opacity at `y` in a widget `height` tall.
    static double opacityAt(double y, double height, double clear, double fade, bool top, bool bottom);

protected:
    void draw(QPainter* painter) override;

private:
    // The mask over a widget `height` tall, as a vertical gradient.
    QLinearGradient mask(double height) const;
    // Draws `area` of the widget where it stands, straight onto `painter`.
    void drawStraight(QPainter* painter, const QRegion& area);
    // Draws `area` of the widget through a layer of its own, masked by `fade` when given.
    void drawLayer(QPainter* painter, const QRect& area, const QLinearGradient* fade);

    QPointer<QWidget> widget_;
    double clear_;
    double fade_;
    bool top_ = false;
    bool bottom_ = false;
};

} // namespace pellorin
