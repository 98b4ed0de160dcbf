/*
 * Lays out and paints two flyout controls: a number between two buttons, and a wrapping caption.
 * In the stepper a click only emits a proposal; the number shown and the buttons' enabled state
 * follow when the owner calls setValue(), which goes through refresh(). The stepper's sizeHint(),
 * valueRect() and place() share one spacing and one value width, so a change to either must be
 * made in all three.
 */
#include "flyout/MinutesStepper.h"

#include "dock/DockTypeface.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutButtons.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <cstdint>

namespace pellorin {

namespace {

constexpr double buttonSize = 22;

} // namespace

MinutesStepper::MinutesStepper(int value, int minimum, int maximum, int step, const QString& unit, QWidget* parent)
    : QWidget(parent), value_(value), minimum_(minimum), maximum_(maximum), step_(step), unit_(unit),
      minus_(new FlyoutIconButton(QStringLiteral("minus"), buttonSize, false, tr("Less"), this)),
      plus_(new FlyoutIconButton(QStringLiteral("plus"), buttonSize, false, tr("More"), this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Wide arithmetic, so a step next to the integer limits cannot overflow.
    connect(minus_, &QAbstractButton::clicked, this, [this] {
        // With a positive step, canDecrease() has put the result between minimum_ and value_, so
        // the cast back to int loses nothing.
        if (canDecrease())
            emit changeRequested(static_cast<int>(std::int64_t{value_} - step_));
    });
    connect(plus_, &QAbstractButton::clicked, this, [this] {
        if (canIncrease())
            emit changeRequested(static_cast<int>(std::int64_t{value_} + step_));
    });
    refresh();
}

void MinutesStepper::setValue(int value)
{
    // The value is stored unclamped: with bounds 5 to 60 and step 5, a 62 is shown as it is, and
    // only minus (to 57) stays enabled.
    if (value_ == value)
        return;
    value_ = value;
    refresh();
}

QString MinutesStepper::valueText() const
{
    // The unit goes in last, so a percent sign in it is not taken for a placeholder.
    return tr("%1 %2").arg(value_).arg(unit_);
}

bool MinutesStepper::canDecrease() const
{
    // A whole step must fit: at 7 with minimum 5 and step 5 the result would be 2, so minus is
    // disabled rather than stopping at 5.
    return std::int64_t{value_} - step_ >= minimum_;
}

bool MinutesStepper::canIncrease() const
{
    return std::int64_t{value_} + step_ <= maximum_;
}

void MinutesStepper::refresh()
{
    minus_->setEnabled(canDecrease());
    plus_->setEnabled(canIncrease());
    update();
}

QSize MinutesStepper::sizeHint() const
{
    const double spacing = kit::scaled(this, 6);
    const double width = 2 * buttonSize + 2 * spacing + kit::scaled(this, 58);
    const double text = QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 12))).height();
    return {wholePixels(width), wholePixels(std::max(buttonSize, text))};
}

QRectF MinutesStepper::valueRect() const
{
    const double spacing = kit::scaled(this, 6);
    // The width is fixed, so the plus button stays put when the number gains a digit.
    return {buttonSize + spacing, 0, kit::scaled(this, 58), static_cast<double>(height())};
}

void MinutesStepper::place()
{
    const int top = static_cast<int>(std::lround((height() - buttonSize) / 2));
    minus_->move(0, top);
    // Unscaled, this is 22 + 6 + 58 + 6 = 92, and the button's 22 end at the 114 that sizeHint()
    // asks for.
    plus_->move(static_cast<int>(std::lround(valueRect().right() + kit::scaled(this, 6))), top);
}

bool MinutesStepper::event(QEvent* event)
{
    if (kit::environmentChanged(event)) {
        updateGeometry();
        // Placed here too, since a new scale moves the plus button even if no resize follows.
        place();
        update();
    }
    return QWidget::event(event);
}

void MinutesStepper::resizeEvent(QResizeEvent* event)
{
    place();
    QWidget::resizeEvent(event);
}

void MinutesStepper::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, 12)));
    painter.setPen(kit::palette(this).ink());
    painter.drawText(valueRect(), Qt::AlignCenter | Qt::TextSingleLine, valueText());
}

FlyoutCaption::FlyoutCaption(const QString& text, QWidget* parent) : EnvironmentSized(parent), text_(text)
{
    setAccessibleName(text_);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlyoutCaption::setText(const QString& text)
{
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

QFont FlyoutCaption::captionFont() const
{
    return kit::systemFont(kit::scaled(this, 12));
}

int FlyoutCaption::heightForWidth(int width) const
{
    // The huge height leaves the line count unbounded, and a width of 0 or less is measured as 1.
    const QRectF bounds = QFontMetricsF(captionFont()).boundingRect(QRectF(0, 0, std::max(width, 1), 1e6),
                                                             Qt::TextWordWrap | Qt::AlignLeft, text_);
    return wholePixels(bounds.height());
}

QSize FlyoutCaption::sizeHint() const
{
    const QFontMetricsF metrics(captionFont());
    // Text wider than 300 hints at 300 and takes its height from wrapping there.
    const int width = wholePixels(std::min(metrics.horizontalAdvance(text_), 300.0));
    return {width, heightForWidth(width)};
}

void FlyoutCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(captionFont());
    painter.setPen(kit::mutedText(kit::palette(this)));
    // Font and wrapping must match heightForWidth(), or lines would break differently from the
    // measured height.
    painter.drawText(QRectF(rect()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

} // namespace pellorin
