/*
 * Draws the flyout's round and capsule buttons and drives their hover look from one
 * spring-animated progress value. The pointer is tested against the drawn box, a crossing of its
 * edge starts the spring, and the progress feeds the overlay, the scale and the accent glow. The
 * subclasses supply a size hint, a hit shape and the painting; the base turns that hint into the
 * room the growth needs. placeDrawn() stores the room, reached from a layout through the item
 * addButton() installs, and painting, hits and hover read it back through drawnBox().
 */
#include "flyout/FlyoutButtons.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHoverEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Shared by the running animation and the peak measurement, so the room kept around a button
// matches the overshoot of its spring.
constexpr double springResponse = 0.3;
constexpr double springDamping = 0.72;

// The furthest the hover spring carries its value past 1 before it settles.
double hoverSpringPeak()
{
    // Measured once, on first use: the curve is sampled at 401 even steps, and starting from 1
    // keeps the result from falling below the settled growth.
    static const double peak = [] {
        const QEasingCurve curve = kit::springEasing(springResponse, springDamping);
        constexpr int kSamples = 400;
        double highest = 1;
        for (int step = 0; step <= kSamples; ++step)
            highest = std::max(highest, curve.valueForProgress(static_cast<double>(step) / kSamples));
        return highest;
    }();
    return peak;
}

// A flyout button's place in a row or column: the layout sees the button's own size, and
// the widget gets the place the layout gives it with the room for its hover growth around it.
class ButtonRoomItem final : public QWidgetItem {
public:
    explicit ButtonRoomItem(FlyoutButtonBase* button) : QWidgetItem(button), button_(button) { }

    void setGeometry(const QRect& rect) override
    {
        // A hidden button takes up no cell, so it keeps the place it had.
        if (isEmpty())
            return;
        // As QWidgetItem places a widget: no larger than it may grow, aligned in the cell
        // (centred along an axis the alignment leaves open).
        QSize size = rect.size().boundedTo(maximumSize());
        // An aligned axis has no upper limit in maximumSize(), so the size hint has to cap it
        // here; without that the button would fill the cell instead of being aligned in it.
        const Qt::Alignment cell = alignment();
        if ((cell & Qt::AlignHorizontal_Mask) != 0)
            size.setWidth(std::min(size.width(), sizeHint().width()));
        if ((cell & Qt::AlignVertical_Mask) != 0)
            size.setHeight(std::min(size.height(), sizeHint().height()));
        int x = rect.x();
        int y = rect.y();
        // Left and right swap in a right-to-left layout unless the alignment is absolute. In a
        // cell 100 wide, a button 60 wide starts 40 in when it ends up right-aligned, at 0 when
        // left-aligned and 20 in otherwise.
        const Qt::Alignment horizontal = QStyle::visualAlignment(button_->layoutDirection(), cell);
        if ((horizontal & Qt::AlignRight) != 0)
            x += rect.width() - size.width();
        else if ((horizontal & Qt::AlignLeft) == 0)
            x += (rect.width() - size.width()) / 2;
        if ((cell & Qt::AlignBottom) != 0)
            y += rect.height() - size.height();
        else if ((cell & Qt::AlignTop) == 0)
            y += (rect.height() - size.height()) / 2;
        button_->placeDrawn(QRect(QPoint(x, y), size));
    }

    // Answers with the drawn box, not the widget's larger rectangle, so the layout reads back the
    // same kind of box it hands to setGeometry().
    QRect geometry() const override { return button_->drawnGeometry(); }

private:
    FlyoutButtonBase* button_;
};

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const double radius = rect.height() / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The buttons' symbols are bold. Without the icon set's bold weight the plus would look thin
// beside them, so it is then drawn here: two bars 72 % of the glyph box long, 15 % thick,
// round caps.
void drawBoldPlus(QPainter& painter, const QRectF& box, const QColor& color)
{
    // The arm is half a bar. In a box 18 wide it is 6.48 and the pen 2.7; the round caps add 1.35
    // at each end, so a bar spans 15.66 and stays inside the box.
    const double arm = box.width() * 0.36;
    painter.save();
    painter.setPen(QPen(color, box.width() * 0.15, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    painter.restore();
}

} // namespace

void addButton(QBoxLayout* layout, FlyoutButtonBase* button, int stretch, Qt::Alignment alignment)
{
    // addWidget makes the button a child of the layout's widget (where the layout has one yet);
    // its plain item then gives way to one that leaves the room around the drawn box.
    layout->addWidget(button, stretch, alignment);
    const int index = layout->indexOf(button);
    // Deleting the item leaves the button itself alive; the layout takes ownership of the
    // replacement below.
    delete layout->takeAt(index);
    auto* room = new ButtonRoomItem(button);
    room->setAlignment(alignment);
    layout->insertItem(index, room);
    // The stretch went away with the old item, so it is set again for the new one.
    layout->setStretch(index, stretch);
}

FlyoutButtonBase::FlyoutButtonBase(QWidget* parent, double hoverScale, double glowOpacity)
    : QAbstractButton(parent), hoverScale_(hoverScale), glowOpacity_(glowOpacity), hover_(new AnimatedValue(this, 0)),
      cursorArea_(new CursorArea(this, Qt::PointingHandCursor))
{
    // Neither a click nor Tab moves the keyboard focus here, so a field being edited keeps it.
    setFocusPolicy(Qt::NoFocus);
    // Brings the HoverMove events that event() needs to notice the pointer passing between the
    // room and the drawn box, both of which lie inside the widget.
    setAttribute(Qt::WA_Hover);
    connect(hover_, &AnimatedValue::changed, this, [this] { updateGlow(); });
}

void FlyoutButtonBase::setProminent(bool prominent)
{
    if (prominent_ == prominent)
        return;
    prominent_ = prominent;
    updateGlow();
    update();
}

QMargins FlyoutButtonBase::hoverRoom() const
{
    if (hoverScale_ <= 1)
        return {};
    // The growth is split over two opposite sides and rounded up. With a peak of 1.04, a button 40
    // across at scale 1.09 grows by 3.744, which makes 1.872 a side and so 2 pixels.
    const double growth = (hoverScale_ - 1) * hoverSpringPeak();
    const QSize drawn = sizeHint();
    const int horizontal = static_cast<int>(std::ceil(drawn.width() * growth / 2));
    const int vertical = static_cast<int>(std::ceil(drawn.height() * growth / 2));
    return {horizontal, vertical, horizontal, vertical};
}

QRectF FlyoutButtonBase::drawnBox() const
{
    // Before the first placeDrawn() the room is empty and this is the whole widget. A widget
    // smaller than its room, say 5 wide with 3 on each side, leaves nothing valid, so the whole
    // widget serves there too.
    const QRect inside = rect().marginsRemoved(room_);
    return inside.isValid() ? QRectF(inside) : QRectF(rect());
}

void FlyoutButtonBase::placeDrawn(const QRect& box)
{
    // The room is stored before the geometry changes, since drawnBox() subtracts it from the new
    // rectangle. It is worked out at each placement because the size hint changes with the title
    // or symbol.
    room_ = hoverRoom();
    setGeometry(box.marginsAdded(room_));
    updateCursor();
}

double FlyoutButtonBase::hoverProgress() const
{
    return hover_->value();
}

QColor FlyoutButtonBase::hoverOverlay(const DockPalette& palette) const
{
    QColor color;
    if (prominent_)
        color = kit::withOpacity(Qt::white, 0.20);
    else if (palette.isDark())
        color = kit::withOpacity(Qt::white, 0.14);
    else
        color = kit::lightInk(0.08);
    return kit::withOpacity(color, hoverProgress());
}

double FlyoutButtonBase::drawScale() const
{
    // At half progress a hover scale of 1.09 gives 1.045. Progress may pass 1 while the spring
    // overshoots, which is what hoverRoom() allows for.
    return outerScale_ * (1 + (hoverScale_ - 1) * hoverProgress());
}

// The three outer setters only repaint: layout, hover and hit tests keep using the drawn box at
// rest, wherever the owner moves or scales the drawing.
void FlyoutButtonBase::setOuterScale(double scale)
{
    if (scale == outerScale_)
        return;
    outerScale_ = scale;
    update();
}

void FlyoutButtonBase::setOuterOpacity(double opacity)
{
    if (opacity == outerOpacity_)
        return;
    outerOpacity_ = opacity;
    update();
}

void FlyoutButtonBase::setOuterOffset(const QPointF& offset)
{
    if (offset == outerOffset_)
        return;
    outerOffset_ = offset;
    update();
}

void FlyoutButtonBase::applyOuterLook(QPainter& painter, double opacity) const
{
    // The setter keeps whatever it is given, so an easing that overshoots is clamped here: an
    // outer opacity of 1.2 on a capsule disabled at 0.4 still draws at 0.4.
    painter.setOpacity(std::clamp(outerOpacity_, 0.0, 1.0) * opacity);
    // Callers apply this before scaling about the centre, so the offset is not multiplied by the
    // scale.
    painter.translate(outerOffset_);
}

bool FlyoutButtonBase::event(QEvent* event)
{
    // The glow radius follows the flyout's scale and the colours follow its palette, so both are
    // renewed and the layout is asked to measure again.
    if (kit::environmentChanged(event)) {
        updateGlow();
        updateGeometry();
        update();
    }
    if (event->type() == QEvent::HoverMove)
        followPointer(static_cast<QHoverEvent*>(event)->position());
    return QAbstractButton::event(event);
}

void FlyoutButtonBase::changeEvent(QEvent* event)
{
    // The hover flag is left as it is, so a button enabled again under the pointer lights up
    // without a new move.
    if (event->type() == QEvent::EnabledChange) {
        updateCursor();
        updateHover();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void FlyoutButtonBase::enterEvent(QEnterEvent* event)
{
    followPointer(event->position());
    QAbstractButton::enterEvent(event);
}

void FlyoutButtonBase::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void FlyoutButtonBase::followPointer(const QPointF& position)
{
    // The room around the drawn box is no part of the button.
    setHovered(drawnBox().contains(position));
}

void FlyoutButtonBase::setHovered(bool hovered)
{
    // Each pointer move ends up here, but only a change of state goes on, so moving about inside
    // the shape does not start the spring over.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    updateCursor();
    updateHover();
}

void FlyoutButtonBase::updateCursor()
{
    // The pointing hand shows over the drawn shape, not over the room around it.
    cursorArea_->setEnabled(isEnabled() && (hovered_ || room_.isNull()));
}

void FlyoutButtonBase::updateHover()
{
    // Aims at hoverShown() rather than the bare flag, so disabling a hovered button lets its
    // growth and overlay run back to rest.
    hover_->animateTo(hoverShown() ? 1 : 0, kit::springMilliseconds(springResponse, springDamping),
                      kit::springEasing(springResponse, springDamping));
}

void FlyoutButtonBase::updateGlow()
{
    // Only a prominent button glows, and only while the hover effect shows.
    const double strength = prominent_ && isEnabled() ? glowOpacity_ * hoverProgress() : 0;
    // A blur radius is about twice the radius of the shadow it draws.
    kit::setAccentGlow(this, 2 * kit::scaled(this, 7), strength);
}

FlyoutIconButton::FlyoutIconButton(const QString& systemName, double size, bool prominent, const QString& label,
                                   QWidget* parent)
    : FlyoutButtonBase(parent, 1.09, 0.55), systemName_(systemName), size_(size), label_(label)
{
    setProminent(prominent);
    // Fixed at its size in layouts, yet free to take the room its hover growth needs.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Gives a button that is placed by hand or not yet laid out a usable size from the start.
    const int side = wholePixels(size_);
    resize(side, side);
    updateAccessibility();
}

void FlyoutIconButton::setSystemName(const QString& name)
{
    systemName_ = name;
    // The symbol name doubles as the accessible name while the label is empty, so it has to be
    // renewed with the symbol.
    updateAccessibility();
    update();
}

void FlyoutIconButton::setLabel(const QString& label)
{
    label_ = label;
    updateAccessibility();
}

void FlyoutIconButton::setDisabledOpacity(double opacity)
{
    disabledOpacity_ = opacity;
    update();
}

void FlyoutIconButton::updateAccessibility()
{
    setToolTip(label_);
    setAccessibleName(label_.isEmpty() ? systemName_ : label_);
}

QSize FlyoutIconButton::sizeHint() const
{
    const int side = wholePixels(size_);
    return {side, side};
}

bool FlyoutIconButton::hitButton(const QPoint& pos) const
{
    // A point names its pixel's top left corner, so half a pixel is added to test the pixel's
    // middle. At size 30 with no room, pixel (0, 15) lies about 14.5 from the centre and hits; the
    // corner pixel (0, 0) lies about 20.5 away and misses.
    const QPointF centre = drawnBox().center();
    const QPointF delta = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return std::hypot(delta.x(), delta.y()) <= size_ / 2;
}

void FlyoutIconButton::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyOuterLook(painter, isEnabled() ? 1.0 : disabledOpacity_);
    const QPointF centre = drawnBox().center();
    // With the origin at the centre, the scale grows the circle and its glyph evenly on all sides.
    painter.translate(centre);
    painter.scale(drawScale(), drawScale());
    const QRectF circle(-size_ / 2, -size_ / 2, size_, size_);

    painter.setPen(Qt::NoPen);
    if (isProminent())
        painter.setBrush(accentGradient());
    else
        painter.setBrush(palette.buttonFill());
    painter.drawEllipse(circle);
    painter.setBrush(hoverOverlay(palette));
    painter.drawEllipse(circle);

    const QColor ink = isProminent() ? QColor(Qt::white) : palette.ink();
    const double glyph = size_ * 0.45;
    // Dims the symbol of a disabled button in addition to the painter's opacity: with a disabled
    // opacity of 0.5, an opaque ink shows at 0.15.
    const QColor symbolColor = kit::withOpacity(ink, isEnabled() ? 1.0 : 0.3);
    if (systemName_ == QLatin1String("plus") && !symbolAvailable(systemName_, SymbolWeight::bold)) {
        drawBoldPlus(painter, QRectF(-glyph / 2, -glyph / 2, glyph, glyph), symbolColor);
        return;
    }
    const QPixmap pixmap =
        symbolPixmap(systemName_, QSizeF(glyph, glyph), symbolColor, devicePixelRatioF(), SymbolWeight::bold);
    // The whole pixmap is fitted into the glyph box, so its pixel size at a high device pixel
    // ratio does not alter the drawn size.
    painter.drawPixmap(QRectF(-glyph / 2, -glyph / 2, glyph, glyph), pixmap, QRectF(pixmap.rect()));
}

FlyoutButton::FlyoutButton(const QString& title, const QString& systemName, bool prominent, bool compact,
                           QWidget* parent)
    : FlyoutButtonBase(parent, 1.05, 0.50), title_(title), systemName_(systemName), compact_(compact)
{
    setProminent(prominent);
    setToolTip(title_);
    setAccessibleName(title_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FlyoutButton::setTitle(const QString& title)
{
    title_ = title;
    setToolTip(title_);
    setAccessibleName(title_);
    // The width depends on the title, so the layout has to run again; the new placement also
    // refreshes the hover room.
    updateGeometry();
    update();
}

void FlyoutButton::setSystemName(const QString& name)
{
    systemName_ = name;
    updateGeometry();
    update();
}

QFont FlyoutButton::titleFont() const
{
    return kit::systemFont(compact_ ? 11 : 12, QFont::DemiBold);
}

double FlyoutButton::symbolSize() const
{
    return compact_ ? 9 : 11;
}

double FlyoutButton::spacing() const
{
    return compact_ ? 4 : 6;
}

QSizeF FlyoutButton::contentSize() const
{
    // Measured with the same font that paintEvent() draws with; sizeHint() and the centring there
    // both rely on this size.
    const QFontMetricsF metrics(titleFont());
    double width = metrics.horizontalAdvance(title_);
    double height = metrics.height();
    if (!systemName_.isEmpty()) {
        width += symbolSize() + spacing();
        height = std::max(height, symbolSize());
    }
    return {width, height};
}

QSize FlyoutButton::sizeHint() const
{
    const QSizeF content = contentSize();
    const double horizontal = compact_ ? 8 : 12;
    const double vertical = compact_ ? 3 : 7;
    // A regular title 40 wide and 15 high with a symbol gives 40 + 11 + 6 = 57 of content, and so
    // a button 81 by 29 with its padding.
    return {wholePixels(content.width() + 2 * horizontal),
            wholePixels(content.height() + 2 * vertical)};
}

bool FlyoutButton::hitButton(const QPoint& pos) const
{
    // Tests the capsule at rest, so the area that takes a press does not grow with the hover.
    return capsule(drawnBox()).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void FlyoutButton::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyOuterLook(painter, isEnabled() ? 1.0 : 0.4);
    const QRectF bounds = drawnBox();
    // Moving to the centre and back makes the scale act about it while the code below keeps using
    // the unscaled coordinates of the bounds.
    painter.translate(bounds.center());
    painter.scale(drawScale(), drawScale());
    painter.translate(-bounds.center());

    // A title wider than a squeezed capsule is cut at the capsule's box, as it grows.
    painter.setClipRect(bounds);
    const QPainterPath shape = capsule(bounds);
    painter.fillPath(shape, isProminent() ? QBrush(accentGradient()) : QBrush(palette.buttonFill()));
    painter.fillPath(shape, hoverOverlay(palette));

    const QColor ink = isProminent() ? QColor(Qt::white) : palette.ink();
    const QSizeF content = contentSize();
    // In bounds 81 wide, content 57 wide starts at 12; an 11 point symbol and its gap of 6 then
    // put the title at 29. When the bounds are narrower than the content this start lies left of
    // them, and the clip cuts both ends.
    double x = bounds.center().x() - content.width() / 2;
    const double middle = bounds.center().y();
    if (!systemName_.isEmpty()) {
        const double side = symbolSize();
        const QRectF box(x, middle - side / 2, side, side);
        if (systemName_ == QLatin1String("plus") && !symbolAvailable(systemName_, SymbolWeight::bold)) {
            drawBoldPlus(painter, box, ink);
        } else {
            const QPixmap pixmap =
                symbolPixmap(systemName_, QSizeF(side, side), ink, devicePixelRatioF(), SymbolWeight::bold);
            painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
        }
        x += side + spacing();
    }
    painter.setFont(titleFont());
    painter.setPen(ink);
    const QFontMetricsF metrics(titleFont());
    // The rectangle reaches to the right edge instead of ending at the measured width, which
    // leaves the title the trailing padding as slack.
    painter.drawText(QRectF(x, middle - metrics.height() / 2, bounds.right() - x, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

} // namespace pellorin
