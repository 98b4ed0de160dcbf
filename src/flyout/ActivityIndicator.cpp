#include "flyout/ActivityIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pellorin {

namespace {

// Spoke geometry as fractions of the side: from 0.22 to 0.46 out from the centre, 0.11 thick.
constexpr double kInner = 0.22;
constexpr double kOuter = 0.46;
constexpr double kThickness = 0.11;
// The spoke after the brightest fades to this; the ones behind it fade evenly in between.
constexpr double kFaintest = 0.22;

} // namespace

ActivityIndicator::ActivityIndicator(double side, QWidget* parent)
    : FlyoutSquare(side, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.setInterval(kStepMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % kSpokes;
        update();
    });
}

bool ActivityIndicator::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        timer_.start();
        break;
    case QEvent::Hide:
        timer_.stop();
        break;
    default:
        if (kit::environmentChanged(event))
            update();
        break;
    }
    return FlyoutSquare::event(event);
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);

    const QColor ink = kit::secondaryInk(kit::palette(this));
    QPen pen(ink, side * kThickness, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // Steps behind the brightest spoke: 0 for it, kSpokes - 1 for the one just ahead.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        const double opacity = 1.0 - (1.0 - kFaintest) * behind / (kSpokes - 1);
        pen.setColor(kit::withOpacity(ink, opacity));
        painter.setPen(pen);
        const double angle = 2 * std::numbers::pi * i / kSpokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * side * kInner, direction * side * kOuter);
    }
}

} // namespace pellorin
