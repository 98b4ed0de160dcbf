/*
 * Frames a DurationField in a rounded box whose border reacts to editing. The inner field holds
 * the value and does the editing; its signals are passed on as this widget's own. focus_ runs
 * between 0 and 1 as editing starts and ends, and paintEvent() takes the border's colour and width
 * from it. The box, the size hint and the field's place all come from the same scaled lengths, so
 * they have to change together.
 */
#include "features/focus/TaskLengthField.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/ContinuousShape.h"
#include "dock/Spring.h"
#include "dock/WholePixels.h"
#include "features/focus/DurationField.h"
#include "flyout/FlyoutKit.h"

#include <QPainter>

#include <cmath>

namespace pellorin {

TaskLengthField::TaskLengthField(int seconds, QWidget* parent)
    : QWidget(parent), field_(new DurationField(seconds, true, this)), focus_(new AnimatedValue(this, 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(tr("Length in minutes and seconds"));
    setAccessibleName(tr("Length"));
    connect(field_, &DurationField::committed, this, &TaskLengthField::changed);
    connect(field_, &DurationField::editingChanged, this, [this](bool editing) {
        focused_ = editing;
        focus_->animateTo(editing ? 1 : 0, 150, easeOutCurve());
        emit editingChanged(editing);
    });
}

void TaskLengthField::setSeconds(int seconds)
{
    field_->setSeconds(seconds);
}

// At a scale of 1 the box is 44 + 2 * 6 = 56 wide and 16 + 2 * 3 = 22 high. It keeps that size and
// stays centred when the widget is given more room.
QRectF TaskLengthField::boxRect() const
{
    const double width = kit::scaled(this, 44) + 2 * kit::scaled(this, 6);
    const double height = kit::scaled(this, 16) + 2 * kit::scaled(this, 3);
    QRectF box(0, 0, width, height);
    box.moveCenter(QRectF(rect()).center());
    return box;
}

QSize TaskLengthField::sizeHint() const
{
    const double width = kit::scaled(this, 44) + 2 * kit::scaled(this, 6);
    const double height = kit::scaled(this, 16) + 2 * kit::scaled(this, 3);
    return {wholePixels(width), wholePixels(height)};
}

void TaskLengthField::placeField()
{
    const QRectF inner =
        boxRect().adjusted(kit::scaled(this, 6), kit::scaled(this, 3), -kit::scaled(this, 6), -kit::scaled(this, 3));
    // toAlignedRect() rounds outwards, so the field gets at least the whole inner area and loses
    // no part of a pixel.
    field_->setGeometry(inner.toAlignedRect());
}

bool TaskLengthField::event(QEvent* event)
{
    // A new environment can change the scale without a resize following, so the field is placed
    // here as well as in resizeEvent().
    if (kit::environmentChanged(event)) {
        updateGeometry();
        placeField();
    }
    return QWidget::event(event);
}

void TaskLengthField::resizeEvent(QResizeEvent* event)
{
    placeField();
    QWidget::resizeEvent(event);
}

void TaskLengthField::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const QRectF box = boxRect();
    const double radius = kit::scaled(this, 8);
    const double progress = focus_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(continuousRoundedRect(box, radius), palette.fieldFill());
    // The border lies inside the shape.
    const double line = 1 + 0.5 * progress;
    // The pen is centred on its path, so the path is inset by half the line: 0.5 at rest and 0.75
    // at full focus, when the line is 1.5 wide. The outer edge then stays on the box while the
    // border thickens inwards.
    painter.setPen(QPen(kit::mix(palette.controlStroke(), accentColor(), progress), line));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectInset(box, radius, line / 2));
}

} // namespace pellorin
