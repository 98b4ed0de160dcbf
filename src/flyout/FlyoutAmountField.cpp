/*
 * Builds a rounded input box out of a symbol, an inner amount editor and a glow, and paints the
 * box behind them. The editor reports when editing starts and ends; that runs an animation whose
 * progress from 0 to 1 is the one value behind the fill, the border and the glow. Sizes and
 * colours come from the view environment, and are applied in the constructor and again when that
 * environment may have changed. Text edits refresh the symbol's colour, and amount changes are
 * passed on as a signal.
 */
#include "flyout/FlyoutAmountField.h"

#include "dock/AccentColors.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/AmountField.h"
#include "flyout/PlacementLog.h"

#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pellorin {

namespace {

constexpr double kTypeSize = 13;
constexpr int kFocusMs = 150;

// Blends each channel linearly, alpha included: `t` 0 gives `from`, 1 gives `to`, and an alpha
// going from 0.2 to 0.6 is 0.4 halfway.
QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](float a, float b) { return a + static_cast<float>(t) * (b - a); };
    QColor result;
    result.setRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                   channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
    return result;
}

QFont systemFontAt(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Qt refuses a point size that is not above zero, so the system font then keeps its own size.
    if (const double points = fontPointSize(size); std::isfinite(points) && points > 0)
        font.setPointSizeF(points);
    return font;
}

} // namespace

FlyoutAmountField::FlyoutAmountField(const QString& prompt, const QString& symbol, Qt::Alignment alignment,
                                     QWidget* parent)
    : QWidget(parent)
{
    layout_ = new QHBoxLayout(this);
    symbol_ = new QLabel(symbol, this);
    symbol_->setAttribute(Qt::WA_TransparentForMouseEvents);
    field_ = new AmountField({}, this);
    field_->setPlaceholder(prompt);
    field_->setAlignment(alignment | Qt::AlignVCenter);
    field_->setTypeSize(kTypeSize);
    field_->setMono(false);
    layout_->addWidget(symbol_, 0, Qt::AlignVCenter);
    layout_->addWidget(field_, 1, Qt::AlignVCenter);
    logPlacement(this, QStringLiteral("amount field ") + prompt);

    glow_ = new QGraphicsDropShadowEffect(this);
    glow_->setOffset(0, 0);
    glow_->setBlurRadius(12);
    // Off until the focus progress leaves 0; applyColors() switches it, so an idle box is drawn
    // without the effect.
    glow_->setEnabled(false);
    setGraphicsEffect(glow_);

    // A child of the field, as the other animations of a view are.
    focusAnimation_.setParent(this);
    focusAnimation_.setDuration(kFocusMs);
    focusAnimation_.setEasingCurve(easeOutCurve());
    connect(&focusAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        focusProgress_ = value.toDouble();
        applyColors();
        update();
    });

    connect(field_, &AmountField::editingChanged, this, &FlyoutAmountField::setFocused);
    connect(field_, &AmountField::submitted, this, &FlyoutAmountField::submitted);
    connect(field_, &AmountField::amountChanged, this, [this](const QString& text) {
        applyColors();
        emit amountChanged(text);
    });
    // QLineEdit sends this for text set by code as well as typed, so the symbol's colour follows
    // either.
    connect(field_, &QLineEdit::textChanged, this, &FlyoutAmountField::applyColors);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyMetrics();
    applyColors();
}

void FlyoutAmountField::setAmount(const QString& text)
{
    field_->setAmount(text);
}

QString FlyoutAmountField::amount() const
{
    return field_->text();
}

QSize FlyoutAmountField::sizeHint() const
{
    const FlyoutSize size = ViewEnvironment::of(this).flyoutSize;
    const QMargins margins = layout_->contentsMargins();
    const int width = symbol_->sizeHint().width() + layout_->spacing() + wholePixels(scaled(size, 120));
    // The same sum as in applyMetrics(), which fixes the height; the two must change together.
    const int height = wholePixels(scaled(size, 17) + 2 * scaled(size, 9));
    return {width + margins.left() + margins.right(), height};
}

QSize FlyoutAmountField::minimumSizeHint() const
{
    return {symbol_->sizeHint().width() + layout_->contentsMargins().left() + layout_->contentsMargins().right(),
            sizeHint().height()};
}

void FlyoutAmountField::setFocused(bool focused)
{
    if (focused_ == focused)
        return;
    focused_ = focused;
    focusAnimation_.stop();
    // Starts from where the progress stands, so a change of focus midway does not jump: leaving at
    // 0.6 runs from 0.6 back to 0, still over the full duration.
    focusAnimation_.setStartValue(focusProgress_);
    focusAnimation_.setEndValue(focused ? 1.0 : 0.0);
    focusAnimation_.start();
    // The symbol's colour goes by the focus itself and not by the progress, so it is set at once.
    applyColors();
}

bool FlyoutAmountField::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange
        || event->type() == QEvent::Show) {
        // The margins, fonts and symbol colour are stored in the layout and the children, not read
        // while painting, so they have to be pushed again after such an event.
        applyMetrics();
        applyColors();
    }
    return QWidget::event(event);
}

void FlyoutAmountField::mousePressEvent(QMouseEvent* event)
{
    // A click anywhere in the box starts editing the amount; the press ends here, as in the
    // text field (FlyoutField::mousePressEvent).
    field_->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FlyoutAmountField::applyMetrics()
{
    const FlyoutSize size = ViewEnvironment::of(this).flyoutSize;
    // Layout lengths are whole pixels; the box's own drawing keeps the half points.
    const int horizontal = static_cast<int>(std::lround(scaled(size, 12)));
    const int vertical = static_cast<int>(std::floor(scaled(size, 9)));
    const int height = wholePixels(scaled(size, 17) + 2 * scaled(size, 9));
    // The bottom margin takes what rounding leaves over, so margins and editor add up to the fixed
    // height. With a text height of 17 and a padding of 9.5 the height is 36: 9 above, 10 below.
    layout_->setContentsMargins(horizontal, vertical, horizontal, height - vertical - wholePixels(scaled(size, 17)));
    layout_->setSpacing(static_cast<int>(std::lround(scaled(size, 4))));
    symbol_->setFont(systemFontAt(scaled(size, 13)));
    field_->setFixedHeight(wholePixels(scaled(size, 17)));
    setFixedHeight(height);
    updateGeometry();
}

void FlyoutAmountField::applyColors()
{
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const bool inked = focused_ || !field_->text().isEmpty();
    QPalette colors = symbol_->palette();
    colors.setColor(QPalette::WindowText, inked ? palette.ink() : amountPlaceholderColor(palette));
    symbol_->setPalette(colors);

    QColor glow = accentColor();
    glow.setAlphaF(static_cast<float>(0.4 * focusProgress_));
    glow_->setColor(glow);
    glow_->setEnabled(focusProgress_ > 0);
}

void FlyoutAmountField::paintEvent(QPaintEvent*)
{
    const FlyoutSize size = ViewEnvironment::of(this).flyoutSize;
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const double t = focusProgress_;
    const double radius = scaled(size, 12);

    QColor idleBorder = palette.hairline();
    idleBorder.setAlphaF(idleBorder.alphaF() * 0.7f);
    const QColor border = mix(idleBorder, accentColor(), t);
    const double borderWidth = 1.0 + 0.5 * t;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, mix(palette.fieldFill(), palette.fieldFillFocused(), t));
    // The outline lies inside the box's edge.
    const double inset = borderWidth / 2;
    // The radius shrinks with the inset so the corners stay parallel to the box's: at full focus
    // the border is 1.5 wide, the inset 0.75, and a radius of 12 becomes 11.25.
    QPainterPath outline;
    outline.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    painter.strokePath(outline, QPen(border, borderWidth));
}

} // namespace pellorin
