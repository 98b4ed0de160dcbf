/*
 * Draws a check box as a sliding switch whose position is `on_`, 0 for off and 1 for on. A click
 * and a call of setChecked come in through different QCheckBox hooks, and both end in `refresh`,
 * which sends `on_` to the checked state; `paintEvent` reads it for the fill and the knob alike.
 */
#include "settings/SettingsToggle.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/CursorArea.h"
#include "dock/Spring.h"
#include "flyout/FlyoutKit.h"
#include "settings/SettingsTheme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace pellorin {

SettingsToggle::SettingsToggle(QWidget* parent) : QCheckBox(parent), on_(new AnimatedValue(this, 0))
{
    setFixedSize(sizeHint());
    cursor_ = new CursorArea(this, Qt::PointingHandCursor);
}

void SettingsToggle::checkStateSet()
{
    QCheckBox::checkStateSet();
    refresh();
}

void SettingsToggle::nextCheckState()
{
    QCheckBox::nextCheckState();
    refresh();
}

void SettingsToggle::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        cursor_->setEnabled(isEnabled());
    QCheckBox::changeEvent(event);
}

void SettingsToggle::refresh()
{
    const double target = isChecked() ? 1 : 0;
    // A hidden switch jumps to its place, so a state set before the page is shown does not slide
    // into view.
    if (isVisible())
        on_->animateTo(target, 160, easeOutCurve());
    else
        on_->setValue(target);
}

void SettingsToggle::paintEvent(QPaintEvent*)
{
    const SettingsPalette& palette = SettingsTheme::of(this);
    const double on = on_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.55);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    const QColor off = palette.isDark ? QColor(72, 72, 76) : QColor(206, 206, 212);
    painter.fillPath(shape, kit::mix(off, accentColor(), on));
    const double knob = track.height() - 3;
    // At 32 × 18 the track is 31 × 17 and the knob 14 wide: x goes from 2 when off to 2 + (31 - 3
    // - 14) = 16 when on, leaving 1.5 at either end.
    const double x = track.left() + 1.5 + (track.width() - 3 - knob) * on;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
}

} // namespace pellorin
