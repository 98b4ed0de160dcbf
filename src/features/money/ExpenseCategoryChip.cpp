/*
 * Draws a category button whose look blends between resting and selected. setSelected() records
 * the new state at once and sends selection_ towards 0 or 1; paintEvent() reads that value and
 * mixes the fill, the outline and the symbol colour by it, so the three change in step. Sizes are
 * scaled anew at each query, and event() asks for a new layout when the environment changes.
 */
#include "features/money/ExpenseCategoryChip.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "flyout/FlyoutKit.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

namespace pellorin {

namespace {

constexpr double kChipHeight = 28;
constexpr double kChipRadius = 9;
constexpr double kChipSymbol = 12;
constexpr int kChipSelectionMs = 150;

} // namespace

QColor categoryTint(ExpenseCategory category)
{
    const ExpenseColour colour = color(category);
    return QColor(colour.red, colour.green, colour.blue);
}

ExpenseCategoryChip::ExpenseCategoryChip(ExpenseCategory category, QWidget* parent)
    : QAbstractButton(parent)
    , category_(category)
    , selection_(new AnimatedValue(this, 0))
{
    setCursor(Qt::PointingHandCursor);
    setToolTip(title(category));
    setAccessibleName(title(category));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

// isSelected() answers with the new state immediately, while the drawn look follows over 150 ms. A
// chip that isn't visible gets a duration of 0. Setting the same state again returns early and
// leaves a running animation alone.
void ExpenseCategoryChip::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    // Has to come before setChecked(), which QAbstractButton ignores on a button that isn't
    // checkable.
    setCheckable(true);
    setChecked(selected);
    selection_->animateTo(selected ? 1 : 0, isVisible() ? kChipSelectionMs : 0, easeOutCurve());
}

QSize ExpenseCategoryChip::sizeHint() const
{
    return {qRound(kit::scaled(this, kChipHeight)), qRound(kit::scaled(this, kChipHeight))};
}

QSize ExpenseCategoryChip::minimumSizeHint() const
{
    // A width of 1 lets a layout squeeze the chips narrower than their square hint; the height
    // isn't given up.
    return {1, sizeHint().height()};
}

bool ExpenseCategoryChip::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QAbstractButton::event(event);
}

void ExpenseCategoryChip::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ExpenseCategoryChip::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// Presses in the cut-off corners don't count, since they fall outside the rounded shape.
bool ExpenseCategoryChip::hitButton(const QPoint& pos) const
{
    const double radius = kit::scaled(this, kChipRadius);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    return shape.contains(pos);
}

void ExpenseCategoryChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);
    const double t = selection_->value();
    const double radius = kit::scaled(this, kChipRadius);
    // The outline is 1 wide and centred on its path, so the half-pixel inset keeps its outer half
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    const QColor rest = hovered_ ? palette.rowFillHovered() : palette.rowFill();
    painter.fillPath(shape, kit::mix(rest, accentColor(), t));
    // The outline fades as the accent fill comes in: full at t = 0, gone at t = 1.
    painter.setPen(QPen(kit::withOpacity(palette.controlStroke(), 1 - t), 1));
    painter.drawPath(shape);
    const double side = kit::scaled(this, kChipSymbol);
    const QColor ink = kit::mix(categoryTint(category_), Qt::white, t);
    const QPixmap symbol =
        symbolPixmap(symbolName(category_), QSizeF(side, side), ink, devicePixelRatioF(), SymbolWeight::bold);
    painter.drawPixmap(QPointF((width() - side) / 2, (height() - side) / 2), symbol);
}

} // namespace pellorin
