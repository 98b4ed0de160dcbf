/*
 * Sets up a small mouse-only button and gives its subclasses one routine that paints a disc with a
 * symbol centred on it.
 */
#include "features/focus/TaskRoundButton.h"

#include "dock/CursorArea.h"
#include "dock/SymbolIcon.h"

#include <QPainter>

namespace pellorin {

namespace {

// Both lengths are unscaled; paintDisc() scales them when it paints, so the disc follows the size
// setting.
constexpr double kSide = 20;
constexpr double kGlyph = 11;

} // namespace

TaskRoundButton::TaskRoundButton(const QString& tip, QWidget* parent) : FlyoutSquare(kSide, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tip);
    setAccessibleName(tip);
    new CursorArea(this, Qt::PointingHandCursor);
}

void TaskRoundButton::paintDisc(QPainter& painter, const QBrush& fill, const QString& symbol,
                                const QColor& tint) const
{
    const double side = kit::scaled(this, kSide);
    QRectF circle(0, 0, side, side);
    circle.moveCenter(QRectF(rect()).center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    const double glyph = kit::scaled(this, kGlyph);
    QRectF box(0, 0, glyph, glyph);
    box.moveCenter(circle.center());
    // The row buttons draw their symbols bold.
    const QPixmap pixmap = symbolPixmap(symbol, box.size(), tint, devicePixelRatioF(), SymbolWeight::bold);
    // The whole pixmap is drawn into the box, since on a dense screen it can hold more pixels than
    // the box has units.
    painter.drawPixmap(box, pixmap, QRectF(pixmap.rect()));
}

} // namespace pellorin
