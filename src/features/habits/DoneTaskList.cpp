/*
 * Paints the finished tasks of a day straight onto one widget, without a child widget per row.
 * setRows stores the rows and asks for a repaint, and for a new layout if their number changed.
 * sizeHint and paintEvent both build on rowHeight() and rowSpacing(), so the height asked for
 * matches the rows drawn.
 */
#include "features/habits/DoneTaskList.h"

#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/TimerText.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr double kDoneTaskListRowHeight = 20;
constexpr double kRowSpacing = 2;
constexpr double kInnerSpacing = 8;
constexpr double kTitleSize = 12;
constexpr double kLengthSize = 10;
constexpr double kLeastGap = 4;

} // namespace

DoneTaskList::DoneTaskList(QWidget* parent) : EnvironmentSized(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DoneTaskList::setRows(std::vector<Row> rows)
{
    if (rows == rows_)
        return;
    // The height depends on the number of rows alone, so new titles or lengths need no layout.
    const bool resized = rows.size() != rows_.size();
    rows_ = std::move(rows);
    if (resized)
        updateGeometry();
    update();
}

double DoneTaskList::rowHeight() const
{
    return kit::scaled(this, kDoneTaskListRowHeight);
}

double DoneTaskList::rowSpacing() const
{
    return kit::scaled(this, kRowSpacing);
}

double DoneTaskList::heightFor(std::size_t count) const
{
    // Three rows take 3 × 20 + 2 × 2 = 64 points at the regular size. Zero is handled apart, as
    // the formula would give -2.
    if (count == 0)
        return 0;
    const double n = static_cast<double>(count);
    return n * rowHeight() + (n - 1) * rowSpacing();
}

QSize DoneTaskList::sizeHint() const
{
    // The width is nominal, since the expanding policy lets the layout stretch it.
    return {100, wholePixels(heightFor(rows_.size()))};
}

void DoneTaskList::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont titleFont = kit::systemFont(kit::scaled(this, kTitleSize));
    const QFont lengthFont = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kLengthSize));
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF lengthMetrics(lengthFont);
    const double symbol = kit::scaled(this, kTitleSize);
    const double spacing = kit::scaled(this, kInnerSpacing);
    const QColor lengthColor = kit::secondaryInk(palette);
    double top = 0;
    for (const Row& row : rows_) {
        const double middle = top + rowHeight() / 2;
        // With an empty source rectangle Qt draws the whole pixmap.
        painter.drawPixmap(QRectF(0, middle - symbol / 2, symbol, symbol),
                           symbolPixmap(QStringLiteral("checkmark.circle.fill"), QSizeF(symbol, symbol), palette.ink(),
                                        devicePixelRatioF()),
                           QRectF());
        double right = width();
        // Tests whether there is a length at all, so one of 0 seconds is still drawn.
        if (row.durationSeconds) {
            const QString length = lengthText(*row.durationSeconds);
            right -= lengthMetrics.horizontalAdvance(length);
            painter.setFont(lengthFont);
            painter.setPen(lengthColor);
            painter.drawText(QPointF(right, middle - (lengthMetrics.ascent() + lengthMetrics.descent()) / 2
                                                + lengthMetrics.ascent()),
                             length);
        }
        const double left = symbol + spacing;
        // At the regular size, a width of 300 and a length text of 30 give right = 270 and left =
        // 12 + 8 = 20, which leaves 270 - 4 - 20 = 246 for the title. A row that is too narrow
        // gives 0, not a negative width.
        const double room = std::max(0.0, right - kit::scaled(this, kLeastGap) - left);
        painter.setFont(titleFont);
        painter.setPen(kit::withOpacity(palette.ink(), 0.9));
        painter.drawText(QPointF(left, middle - (titleMetrics.ascent() + titleMetrics.descent()) / 2 + titleMetrics.ascent()),
                         titleMetrics.elidedText(row.title, Qt::ElideRight, room));
        top += rowHeight() + rowSpacing();
    }
}

} // namespace pellorin
