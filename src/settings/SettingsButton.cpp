/*
 * Draws a push button in the Settings look and animates between its states. Hover, press, check
 * and enabled changes all lead to refresh(), which turns the current state into two targets
 * between 0 and 1, and paintEvent() blends the fills by the values reached so far. A new state
 * should therefore feed refresh() rather than the painting.
 */
#include "settings/SettingsButton.h"

#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/Spring.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"
#include "settings/SettingsTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pellorin {

namespace {

constexpr double labelSize = 12;
constexpr double padX = 11;
constexpr double padY = 5;
constexpr double kCornerRadius = 7;
constexpr double disabledOpacity = 0.55;

} // namespace

SettingsButton::SettingsButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), hover_(new AnimatedValue(this, 0)), press_(new AnimatedValue(this, 0))
{
    setFont(kit::systemFont(labelSize, QFont::Medium));
    setAttribute(Qt::WA_Hover);
    // The button takes focus by the Tab key only, so a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    cursor_ = new CursorArea(this, Qt::PointingHandCursor);
    connect(this, &QAbstractButton::pressed, this, &SettingsButton::refresh);
    connect(this, &QAbstractButton::released, this, &SettingsButton::refresh);
    // The button is not visible yet, so this sets the starting values without an animation.
    refresh();
}

QSize SettingsButton::sizeHint() const
{
    // A label 60 px wide asks for 82 px, with 11 px added on each side.
    const QFontMetricsF metrics(font());
    return QSize(wholePixels(metrics.horizontalAdvance(text()) + 2 * padX),
                 wholePixels(metrics.height() + 2 * padY));
}

void SettingsButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    refresh();
    QPushButton::enterEvent(event);
}

void SettingsButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    refresh();
    QPushButton::leaveEvent(event);
}

void SettingsButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        refresh();
    QPushButton::changeEvent(event);
}

void SettingsButton::checkStateSet()
{
    // Also when the check is set with the signals blocked (a picker showing the stored value).
    QPushButton::checkStateSet();
    refresh();
}

void SettingsButton::refresh()
{
    cursor_->setEnabled(isEnabled());
    // hovered_ keeps its value while the button is disabled, so enabling it under a resting
    // pointer brings the hover fill back without a new enter event.
    const double hover = hovered_ && isEnabled() ? 1 : 0;
    // A checked button counts as pressed, so releasing it leaves the pressed fill in place.
    const double press = isDown() || isChecked() ? 1 : 0;
    // Nothing on screen to move: the new state shows at once when it comes.
    if (!isVisible()) {
        hover_->setValue(hover);
        press_->setValue(press);
    } else {
        hover_->animateTo(hover, 120, easeOutCurve());
        press_->animateTo(press, 80, easeOutCurve());
    }
    update();
}

// Uses the animation targets instead of their current values, and lets press win over hover just
// as the painting does.
QColor SettingsButton::settledFill() const
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    if (press_->target() > 0)
        return palette.rowSelected;
    return hover_->target() > 0 ? palette.rowHovered : palette.buttonFill;
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : disabledOpacity);

    QColor fill = kit::mix(palette.buttonFill, palette.rowHovered, hover_->value());
    // Press is blended last, over the hover result, so a full press hides the hover fill.
    fill = kit::mix(fill, palette.rowSelected, press_->value());
    // Half a pixel of inset centres the one-pixel edge on pixels, which keeps it sharp and inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, fill);
    painter.setPen(QPen(palette.buttonEdge, 1));
    painter.drawPath(shape);

    painter.setFont(font());
    painter.setPen(isEnabled() ? palette.title : palette.subtitle);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace pellorin
