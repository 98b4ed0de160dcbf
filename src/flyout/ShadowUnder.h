#pragma once

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace pellorin {

// The soft shadow of a widget that cannot draw past its own edges (a sheet standing in a
// layout): a sibling stacked just under the widget, reaching past it as far as the shadow
// spreads, that draws the blurred rounded rectangle of the widget's size (blurredShape: made
// once for each size, look and pixel ratio, so a paint only draws it). It follows the widget's
// place, size, visibility and parent, lets the mouse through, and goes when the widget goes.
class ShadowUnder final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double corner = 0;
        // The blur's radius, as blurredShape takes it.
        double radius = 0;
        QPointF offset;
        // None at all while transparent.
        QColor colour = Qt::transparent;

        bool operator==(const Look&) const = default;
    };

    explicit ShadowUnder(QWidget* caster);

    // How far the shadow of `look` reaches past its caster on each side, in whole points: the
    // room a caster's host leaves around it so that none of the shadow is cut.
    static QMargins reach(const Look& look);

    QWidget* caster() const { return caster_; }
    const Look& look() const { return look_; }
    void setLook(const Look& look);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the shadow's picture lies, in the caster's parent.
    QRectF pictureRect() const;
    void follow();

    QPointer<QWidget> caster_;
    Look look_;
};

} // namespace pellorin
