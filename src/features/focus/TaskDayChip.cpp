#include "features/focus/TaskDayChip.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace pellorin {

TaskDayChip::TaskDayChip(QWidget* parent) : QWidget(parent), activeProgress_(new AnimatedValue(this, 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TaskDayChip::setDay(const QString& day, const QString& today, const QString& tomorrow)
{
    const QString text = dayChipText(day, today, tomorrow);
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void TaskDayChip::setOverdue(bool overdue)
{
    if (overdue_ == overdue)
        return;
    overdue_ = overdue;
    update();
}

void TaskDayChip::setActive(bool active, bool animated)
{
    if (active_ == active)
        return;
    active_ = active;
    if (animated)
        activeProgress_->animateTo(active ? 1 : 0, 160, easeOutCurve());
    else
        activeProgress_->setValue(active ? 1 : 0);
}

QFont TaskDayChip::font(FlyoutSize size)
{
    return dockFontFace(DockTypeface::current(), scaled(size, 10));
}

QSizeF TaskDayChip::chipSize(FlyoutSize size, const QString& text)
{
    const QFontMetricsF metrics(font(size));
    return {metrics.horizontalAdvance(text) + 2 * scaled(size, 7), metrics.height() + 2 * scaled(size, 3)};
}

void TaskDayChip::paint(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                        const QString& text, bool overdue, double active)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(capsule, palette.buttonFill());
    if (active > 0) {
        const double base = painter.opacity();
        painter.setOpacity(base * std::min(active, 1.0));
        painter.fillPath(capsule, accentGradient());
        painter.setOpacity(base);
    }
    const QColor resting = overdue ? palette.warning() : softTone(palette);
    painter.setFont(font(size));
    painter.setPen(kit::mix(resting, Qt::white, std::clamp(active, 0.0, 1.0)));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

QSize TaskDayChip::sizeHint() const
{
    const QSizeF size = chipSize(kit::flyoutSize(this), text_);
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

bool TaskDayChip::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QWidget::event(event);
}

void TaskDayChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QSizeF size = chipSize(kit::flyoutSize(this), text_);
    QRectF chip(QPointF(0, 0), size);
    chip.moveCenter(QRectF(rect()).center());
    paint(painter, chip, kit::palette(this), kit::flyoutSize(this), text_, overdue_, activeProgress_->value());
}

} // namespace pellorin
