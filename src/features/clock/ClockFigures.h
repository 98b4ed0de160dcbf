#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace pellorin {

class RollingText;

// A clock's figures: the time, rolling its changed digits downward on the clocks' spring,
// and the smaller meridiem beside it on the same first baseline. Drawn by its widget.
class ClockFigures final : public QObject {
    Q_OBJECT

public:
    struct Style {
        QFont timeFont;
        QFont meridiemFont;
        double spacing = 0;
        QColor timeColour;
        QColor meridiemColour;
    };

    explicit ClockFigures(QWidget* widget);

    // For a card at rest: the time rolls on the FrameClock, a step at each device pixel of its
    // digits' travel, and a step repaints only where the figures were drawn, not the whole
    // widget at every frame of Qt's animation timer. With `repaint`, a step calls it with that
    // area (the widget's coordinates) instead of repainting the widget; before the first paint
    // nothing is known of where the figures stand, and the widget repaints whole.
    void setPacedInPlace(std::function<void(const QRect&)> repaint = {});

    // A new time (rolling when `animated` and it differs) and meridiem (empty for none).
    void setTexts(const QString& time, const QString& meridiem, bool animated);
    const QString& time() const;
    const QString& meridiem() const { return meridiem_; }

    // The row's width, and its height from the tallest ascent to the deepest descent.
    QSizeF size(const Style& style) const;
    // The tallest ascent: where the shared baseline lies below the row's top.
    double ascent(const Style& style) const;
    // Draws the row with its top left at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft, const Style& style) const;

    // `style` with both fonts shrunk alike so the row fits `width`, but to no less than
    // `minimumScale` of their size.
    Style fitted(const Style& style, double width, double minimumScale) const;

private:
    QWidget* widget_;
    RollingText* time_;
    QString meridiem_;
    // How far a changing digit travelled at the last paint, in points.
    mutable double paintedTravel_ = 0;
};

} // namespace pellorin
