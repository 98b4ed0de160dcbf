#include "features/clock/AnalogClockFace.h"

#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WindowOnScreen.h"

#include <QDateTime>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Seconds from 1970-01-01 to 2001-01-01, both midnights in UTC.
constexpr double kReferenceOffset = 978307200;

constexpr double kSecondResponse = 0.24;
constexpr double kSecondDamping = 0.55;

struct Hand {
    double length;
    double tail;
    double width;
    double shadow;
};
constexpr Hand kHourHand{0.52, 0, 0.075, 0.03};
constexpr Hand kMinuteHand{0.78, 0, 0.052, 0.03};
constexpr Hand kSecondHand{0.86, 0.2, 0.022, 0.035};
constexpr double kCapSide = 0.075;

QColor white(double opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

QColor lightInk(double opacity)
{
    QColor colour = DockPalette::lightInkColor();
    colour.setAlphaF(static_cast<float>(opacity));
    return colour;
}

void paintDial(QPainter& painter, QPointF centre, double r, const DockPalette& palette)
{
    const QColor ring = palette.isDark() ? white(palette.opacity(0.09, 0.16)) : lightInk(0.1);
    painter.setPen(QPen(ring, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, r - 0.5, r - 0.5);

    struct Tick {
        double length;
        double width;
        double opacity;
    };
    const Tick quarter{0.16, std::max(0.035 * r, 0.5), 0.95};
    const Tick hour{0.11, std::max(0.028 * r, 0.5), 0.6};
    const Tick minute{0.05, std::max(0.016 * r, 0.5), 0.25};
    const double d2 = 0.94 * r;
    for (int i = 0; i < 60; ++i) {
        const Tick& tick = i % 15 == 0 ? quarter : i % 5 == 0 ? hour : minute;
        const double theta = 2 * M_PI * i / 60;
        const double d1 = d2 - tick.length * r;
        const QColor colour = palette.isDark() ? white(tick.opacity) : lightInk(tick.opacity);
        QPen pen(colour, tick.width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.drawLine(QPointF(centre.x() + std::sin(theta) * d1, centre.y() - std::cos(theta) * d1),
                         QPointF(centre.x() + std::sin(theta) * d2, centre.y() - std::cos(theta) * d2));
    }
}

// A soft black shadow of `shape` (no offset), black at 45 %, as the glass looks draw it.
void paintShadow(QPainter& painter, const QPainterPath& shape, double radius)
{
    const double margin = std::ceil(radius * 2 + 2);
    const QRectF bounds = shape.boundingRect().adjusted(-margin, -margin, margin, margin);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image((bounds.size() * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shadow(&image);
        shadow.setRenderHint(QPainter::Antialiasing);
        shadow.scale(ratio, ratio);
        shadow.translate(-bounds.topLeft());
        shadow.fillPath(shape, Qt::black);
    }
    // The spread of a shadow of this radius is about half of it as a standard deviation.
    blurAlpha(image, radius / 2 * ratio);
    image.setDevicePixelRatio(ratio);
    painter.save();
    painter.setOpacity(painter.opacity() * 0.45);
    painter.drawImage(bounds.topLeft(), image);
    painter.restore();
}

void paintHand(QPainter& painter, QPointF centre, double radius, const Hand& hand, double angle,
               const QColor& colour, bool glass)
{
    const QPainterPath path =
        AnalogClockFace::handPath(centre, radius, hand.length, hand.tail, hand.width, angle);
    if (glass)
        paintShadow(painter, path, std::max(hand.shadow * radius, 1.0));
    painter.fillPath(path, colour);
}

} // namespace

AnalogClockFace::HandAngles AnalogClockFace::handAngles(Date date, const QTimeZone& zone)
{
    return handAngles(date, zone.offsetFromUtc(date.toQDateTime()));
}

AnalogClockFace::HandAngles AnalogClockFace::handAngles(Date date, int offset)
{
    const double local = date.secondsSinceEpoch() - kReferenceOffset + offset;
    return HandAngles{local / 3600 * 30, local / 60 * 6, std::floor(local) * 6};
}

AnalogClockFace::AnalogClockFace(QWidget* parent) : QWidget(parent), second_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // The second hand's spring repaints where the hand was and where it goes, and only as its
    // tip moves by a device pixel: a step of 6° is a few pixels of travel.
    second_->setRepaintArea([this] { return secondHandArea(paintedSecond_) | secondHandArea(second_->value()); });
    // Or through the hand's frames, where it has them, once the face is shown (not while it is
    // being set up or its window stands off the screens: nothing is drawn there).
    second_->setRepaint([this] {
        const QRect area = second_->repaintArea();
        if (repaintHand_ && isVisible() && !WindowOnScreen::isStowed(this))
            repaintHand_(area);
        else
            update(area);
    });
    second_->setRepaintStep([this] { return secondStep_; });
    // Its spring steps on the FrameClock, at those moments only, instead of at 60 Hz.
    second_->setPaced(true);
}

QRectF AnalogClockFace::faceRect() const
{
    const QRectF area = ExactGeometry::localRect(this);
    const double side = std::min(area.width(), area.height());
    return {area.left() + (area.width() - side) / 2, area.top() + (area.height() - side) / 2, side, side};
}

QRect AnalogClockFace::secondHandArea(double angle) const
{
    if (!showsSeconds_)
        return {};
    const QRectF face = faceRect();
    const double radius = face.width() / 2;
    // The hand is handPath's capsule: two half circles of its half width about the points on
    // its axis that far in from its tip and its tail. Their bounds, without making the path at
    // each step of the spring; a pixel more for the curves' approximation.
    const double halfWidth = std::max(kSecondHand.width * radius, 1.0) / 2;
    QTransform turn;
    turn.translate(face.center().x(), face.center().y());
    turn.rotate(std::fmod(angle, 360.0));
    const QPointF tip = turn.map(QPointF(0, -kSecondHand.length * radius + halfWidth));
    const QPointF tail = turn.map(QPointF(0, kSecondHand.tail * radius - halfWidth));
    const QRectF hand = QRectF(tip, tail).normalized().adjusted(-halfWidth, -halfWidth, halfWidth, halfWidth);
    // The shadow's blur reaches as far as paintShadow's margin; two pixels more for antialiasing.
    const bool glass = DockPalette(ViewEnvironment::of(this).dockTheme).isGlass();
    const double margin = (glass ? std::ceil(std::max(kSecondHand.shadow * radius, 1.0) * 2 + 2) : 0) + 3;
    return hand.adjusted(-margin, -margin, margin, margin).toAlignedRect().intersected(rect());
}

void AnalogClockFace::setTime(Date date, const QTimeZone& zone, bool showsSeconds)
{
    const HandAngles angles = handAngles(date, offset_.at(date, zone));
    // Within the same second nothing moves (a running spring goes on); a later second springs
    // forward; anything else (the first time, the hand coming back, the clock set back) stands.
    const bool sameSecond = hasTime_ && showsSeconds == showsSeconds_ && angles.second == second_->target();
    const bool springs = hasTime_ && showsSeconds_ && showsSeconds && angles.second > second_->target();
    // The hour and minute hands are repainted, with the whole face, once the tip of either has
    // moved a device pixel from where it was drawn (the minute hand's every few seconds), or
    // whenever they turn back or the second hand comes or goes (the cap changes colour).
    const double radius = faceRect().width() / 2 * devicePixelRatioF();
    const auto moved = [radius](double from, double to, double length) {
        return to < from || qDegreesToRadians(to - from) * radius * length >= 1;
    };
    if (!hasTime_ || showsSeconds != showsSeconds_ || moved(drawnHands_.hour, angles.hour, kHourHand.length)
        || moved(drawnHands_.minute, angles.minute, kMinuteHand.length)) {
        drawnHands_ = angles;
        update();
    }
    angles_ = angles;
    showsSeconds_ = showsSeconds;
    hasTime_ = true;
    // One device pixel at the second hand's tip, in degrees.
    const double tip = radius * kSecondHand.length;
    secondStep_ = tip > 1 ? 180 / (M_PI * tip) : 0.0;
    if (springs)
        second_->animateTo(angles.second, springDurationMs(kSecondResponse, kSecondDamping),
                           springCurve(kSecondResponse, kSecondDamping));
    else if (!sameSecond && showsSeconds)
        second_->setValue(angles.second);
}

double AnalogClockFace::drawnSecondAngle() const
{
    return second_->value();
}

QPainterPath AnalogClockFace::handPath(QPointF centre, double radius, double length, double tail, double width,
                                       double angle)
{
    const double w = std::max(width * radius, 1.0);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(-w / 2, -length * radius, w, (length + tail) * radius), w / 2, w / 2);
    QTransform turn;
    turn.translate(centre.x(), centre.y());
    turn.rotate(std::fmod(angle, 360.0));
    return turn.map(capsule);
}

void AnalogClockFace::paintFace(QPainter& painter, QPointF topLeft, double side, const DockPalette& palette,
                                const HandAngles& angles, double secondAngle, bool showsSeconds)
{
    paintDialAndHands(painter, topLeft, side, palette, angles);
    paintSecondHandAndCap(painter, topLeft, side, palette, secondAngle, showsSeconds);
}

void AnalogClockFace::paintDialAndHands(QPainter& painter, QPointF topLeft, double side, const DockPalette& palette,
                                        const HandAngles& angles)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = side / 2;
    const QPointF centre = topLeft + QPointF(radius, radius);
    const bool glass = palette.isGlass();
    paintDial(painter, centre, radius, palette);
    paintHand(painter, centre, radius, kHourHand, angles.hour, palette.ink(), glass);
    paintHand(painter, centre, radius, kMinuteHand, angles.minute, palette.ink(), glass);
    painter.restore();
}

void AnalogClockFace::paintSecondHandAndCap(QPainter& painter, QPointF topLeft, double side,
                                            const DockPalette& palette, double secondAngle, bool showsSeconds)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = side / 2;
    const QPointF centre = topLeft + QPointF(radius, radius);
    const bool glass = palette.isGlass();
    if (showsSeconds)
        paintHand(painter, centre, radius, kSecondHand, secondAngle, palette.secondHand(), glass);
    const double cap = std::max(kCapSide * radius, 1.0);
    QPainterPath capPath;
    capPath.addEllipse(centre, cap / 2, cap / 2);
    if (glass)
        paintShadow(painter, capPath, std::max(kHourHand.shadow * radius, 1.0));
    painter.fillPath(capPath, showsSeconds ? palette.secondHand() : palette.ink());
    painter.restore();
}

void AnalogClockFace::setHandFrames(std::function<void(QPainter&, const QRegion&)> beforeHand,
                                    std::function<void(const QRect&)> repaintHand)
{
    beforeHand_ = std::move(beforeHand);
    repaintHand_ = std::move(repaintHand);
}

void AnalogClockFace::paintSecondHand(QPainter& painter)
{
    const QRectF face = faceRect();
    paintedSecond_ = drawnSecondAngle();
    paintSecondHandAndCap(painter, face.topLeft(), face.width(), DockPalette(ViewEnvironment::of(this).dockTheme),
                          paintedSecond_, showsSeconds_);
}

void AnalogClockFace::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF face = faceRect();
    paintDialAndHands(painter, face.topLeft(), face.width(), DockPalette(ViewEnvironment::of(this).dockTheme),
                      drawnHands_);
    if (beforeHand_)
        beforeHand_(painter, event->region());
    paintSecondHand(painter);
}

} // namespace pellorin
