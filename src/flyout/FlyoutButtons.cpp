#include "flyout/FlyoutButtons.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

constexpr double springResponse = 0.3;
constexpr double springDamping = 0.72;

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
    const double arm = box.width() * 0.36;
    painter.save();
    painter.setPen(QPen(color, box.width() * 0.15, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = box.center();
    painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    painter.restore();
}

} // namespace

FlyoutButtonBase::FlyoutButtonBase(QWidget* parent, double hoverScale, double glowOpacity)
    : QAbstractButton(parent), hoverScale_(hoverScale), glowOpacity_(glowOpacity), hover_(new AnimatedValue(this, 0)),
      cursorArea_(new CursorArea(this, Qt::PointingHandCursor))
{
    setFocusPolicy(Qt::NoFocus);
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
    return outerScale_ * (1 + (hoverScale_ - 1) * hoverProgress());
}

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
    painter.setOpacity(std::clamp(outerOpacity_, 0.0, 1.0) * opacity);
    painter.translate(outerOffset_);
}

bool FlyoutButtonBase::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        updateGlow();
        updateGeometry();
        update();
    }
    return QAbstractButton::event(event);
}

void FlyoutButtonBase::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        cursorArea_->setEnabled(isEnabled());
        updateHover();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void FlyoutButtonBase::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void FlyoutButtonBase::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void FlyoutButtonBase::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    updateHover();
}

void FlyoutButtonBase::updateHover()
{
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
    const int side = wholePixels(size_);
    setFixedSize(side, side);
    updateAccessibility();
}

void FlyoutIconButton::setSystemName(const QString& name)
{
    systemName_ = name;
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
    const QPointF centre = QRectF(rect()).center();
    const QPointF delta = QPointF(pos) + QPointF(0.5, 0.5) - centre;
    return std::hypot(delta.x(), delta.y()) <= size_ / 2;
}

void FlyoutIconButton::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyOuterLook(painter, isEnabled() ? 1.0 : disabledOpacity_);
    const QPointF centre = QRectF(rect()).center();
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
    const QColor symbolColor = kit::withOpacity(ink, isEnabled() ? 1.0 : 0.3);
    if (systemName_ == QLatin1String("plus") && !symbolAvailable(systemName_, SymbolWeight::bold)) {
        drawBoldPlus(painter, QRectF(-glyph / 2, -glyph / 2, glyph, glyph), symbolColor);
        return;
    }
    const QPixmap pixmap =
        symbolPixmap(systemName_, QSizeF(glyph, glyph), symbolColor, devicePixelRatioF(), SymbolWeight::bold);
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
    return {wholePixels(content.width() + 2 * horizontal),
            wholePixels(content.height() + 2 * vertical)};
}

bool FlyoutButton::hitButton(const QPoint& pos) const
{
    return capsule(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void FlyoutButton::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyOuterLook(painter, isEnabled() ? 1.0 : 0.4);
    const QRectF bounds(rect());
    painter.translate(bounds.center());
    painter.scale(drawScale(), drawScale());
    painter.translate(-bounds.center());

    const QPainterPath shape = capsule(bounds);
    painter.fillPath(shape, isProminent() ? QBrush(accentGradient()) : QBrush(palette.buttonFill()));
    painter.fillPath(shape, hoverOverlay(palette));

    const QColor ink = isProminent() ? QColor(Qt::white) : palette.ink();
    const QSizeF content = contentSize();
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
    painter.drawText(QRectF(x, middle - metrics.height() / 2, bounds.right() - x, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

} // namespace pellorin
