/*
 * Draws a day label in a capsule and animates its changes with three independent values. change_
 * runs from 0 to 1 from the previous text to the new one and drives both the width and the
 * cross-fade; presence_ is the opacity of the whole chip; activeProgress_ blends in the accent.
 * The setters record the new state and start or jump these values, and paintEvent() combines
 * whatever they hold at that moment. The static paint() draws a settled chip with the same
 * helpers, without a widget.
 */
#include "features/focus/TaskDayChip.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/focus/TaskDays.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// The spring a change of the planned day moves with.
constexpr double kDayResponse = 0.32;
constexpr double kDayDamping = 0.72;
constexpr int kActiveMs = 160;

// The duration and the curve come from the same response and damping and have to stay paired, or
// the spring would be cut short or stretched.
void animateDay(AnimatedValue* value, double target)
{
    value->animateTo(target, springDurationMs(kDayResponse, kDayDamping), springCurve(kDayResponse, kDayDamping));
}

// The accent is laid over the resting fill at a share of the painter's current opacity: with the
// chip at 0.5 and `active` at 0.4 it is painted at 0.2. The opacity is put back afterwards because
// the caller goes on to draw text with it.
void paintCapsule(QPainter& painter, const QRectF& rect, const DockPalette& palette, double active)
{
    QPainterPath capsule;
    capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    painter.fillPath(capsule, palette.buttonFill());
    if (active > 0) {
        const double base = painter.opacity();
        painter.setOpacity(base * std::min(active, 1.0));
        painter.fillPath(capsule, accentGradient());
        painter.setOpacity(base);
    }
}

// The colour moves from the resting tone to white as `active` rises, so the text changes in step
// with the accent under it. Out-of-range progress is clamped before the mix.
void paintText(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size, DockFont face,
               const QString& text, bool overdue, double active)
{
    const QColor resting = overdue ? palette.warning() : softTone(palette);
    painter.setFont(TaskDayChip::font(size, face));
    painter.setPen(kit::mix(resting, Qt::white, std::clamp(active, 0.0, 1.0)));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

TaskDayChip::TaskDayChip(QWidget* parent)
    : EnvironmentSized(parent), activeProgress_(new AnimatedValue(this, 0)), change_(new AnimatedValue(this, 1)),
      presence_(new AnimatedValue(this, 1))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The capsule's width follows the text it springs to.
    connect(change_, &AnimatedValue::changed, this, [this] { updateGeometry(); });
    // A chip that has faded out goes. The check waits for the turn to end: a new movement
    // may pass through its target on its way to starting.
    connect(presence_, &AnimatedValue::changed, this, [this](double value) {
        if (present_ || value != 0)
            return;
        QTimer::singleShot(0, this, [this] {
            if (!present_ && presence_->value() == 0 && !presence_->isRunning())
                hide();
        });
    });
}

void TaskDayChip::setDay(const QString& day, const QString& today, const QString& tomorrow, bool animated)
{
    const QString text = dayChipText(day, today, tomorrow);
    // The labels are compared, not the day keys: the same day gets a new text when `today` moves
    // on, and a call that leaves the label as it was disturbs no running spring.
    if (text == text_)
        return;
    previousText_ = text_;
    text_ = text;
    // A chip that is not on show has nothing to spring from.
    if (animated && !previousText_.isEmpty() && !isHidden() && present_) {
        change_->setValue(0);
        animateDay(change_, 1);
    } else {
        // At 1 the previous text plays no part in the size or the drawing.
        change_->setValue(1);
    }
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
        activeProgress_->animateTo(active ? 1 : 0, kActiveMs, easeOutCurve());
    else
        activeProgress_->setValue(active ? 1 : 0);
}

void TaskDayChip::setPresent(bool present, bool animated)
{
    // Unchanged, a chip on its way in or out carries on.
    if (present == present_)
        return;
    present_ = present;
    // Clicks pass through from the moment the chip starts to leave, not only once it is hidden.
    setAttribute(Qt::WA_TransparentForMouseEvents, !present);
    // A chip that is already hidden has no fade to show, so leaving goes straight to the end state
    // even when `animated` is set.
    if (!animated || (!present && isHidden())) {
        presence_->setValue(present ? 1 : 0);
        setVisible(present);
        return;
    }
    if (isHidden()) {
        // Set before show(), so the chip doesn't appear at full opacity ahead of its fade. A chip
        // still fading out skips this and turns back from the opacity it has reached.
        presence_->setValue(0);
        show();
    }
    animateDay(presence_, present ? 1 : 0);
}

bool TaskDayChip::isMoving() const
{
    return change_->isRunning() || presence_->isRunning();
}

QFont TaskDayChip::font(FlyoutSize size, DockFont face)
{
    return dockFontFace(face, scaled(size, 10));
}

QSizeF TaskDayChip::chipSize(FlyoutSize size, DockFont face, const QString& text)
{
    const QFontMetricsF metrics(font(size, face));
    return {metrics.horizontalAdvance(text) + 2 * scaled(size, 7), metrics.height() + 2 * scaled(size, 3)};
}

// The painter's state is saved around the drawing because the helpers change its pen and font, and
// the painter belongs to the caller.
void TaskDayChip::paint(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                        DockFont face, const QString& text, bool overdue, double active)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintCapsule(painter, rect, palette, active);
    paintText(painter, rect, palette, size, face, text, overdue, active);
    painter.restore();
}

QSizeF TaskDayChip::capsuleSize() const
{
    const FlyoutSize size = kit::flyoutSize(this);
    const DockFont face = ViewEnvironment::of(this).dockFont;
    QSizeF chip = chipSize(size, face, text_);
    if (change_->value() < 1) {
        // On its way from the previous text's width (a spring may overshoot).
        const double from = chipSize(size, face, previousText_).width();
        chip.setWidth(std::max(from + (chip.width() - from) * change_->value(), chip.height()));
    }
    return chip;
}

QSize TaskDayChip::sizeHint() const
{
    const QSizeF chip = capsuleSize();
    return {wholePixels(chip.width()), wholePixels(chip.height())};
}

void TaskDayChip::paintEvent(QPaintEvent*)
{
    const FlyoutSize size = kit::flyoutSize(this);
    const DockPalette palette = kit::palette(this);
    const double active = activeProgress_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(presence_->value(), 0.0, 1.0));
    QRectF chip(QPointF(0, 0), capsuleSize());
    // The widget's size is in whole pixels and may trail the spring by a layout pass, so the
    // capsule is centred rather than drawn from the corner.
    chip.moveCenter(QRectF(rect()).center());
    paintCapsule(painter, chip, palette, active);
    const double change = std::clamp(change_->value(), 0.0, 1.0);
    const double base = painter.opacity();
    // The two opacities add up to the chip's own: at a change of 0.25 the old text gets 0.75 of it
    // and the new text 0.25. Both are centred in the same moving capsule.
    if (change < 1) {
        painter.setOpacity(base * (1 - change));
        paintText(painter, chip, palette, size, ViewEnvironment::of(this).dockFont, previousText_, overdue_, active);
    }
    painter.setOpacity(base * change);
    paintText(painter, chip, palette, size, ViewEnvironment::of(this).dockFont, text_, overdue_, active);
}

} // namespace pellorin
