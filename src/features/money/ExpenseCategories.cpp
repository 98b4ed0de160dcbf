/*
 * Lays out and paints a card of category totals, one line per row, with bars in proportion to the
 * largest shown total. setRows() replaces the data and asks for a new layout only when the number
 * of drawn lines changes. sizeHint() and paintEvent() both go through shownRows() and
 * lineHeight(), so the height asked for matches the lines painted. paintEvent() measures the
 * amounts first, gives the width they leave to barLengths(), and then draws line by line from the
 * top.
 */
#include "features/money/ExpenseCategories.h"

#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "features/money/ExpenseCategoryChip.h"
#include "features/money/ExpenseFormat.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace pellorin {

namespace {

// Flyout points at the regular size.
constexpr std::size_t kShownCategories = 5;
constexpr double kCategoriesLineGap = 8;
constexpr double kCategoriesItemGap = 10;
constexpr double kCategoriesSymbol = 11;
constexpr double kCategoriesSymbolFrame = 18;
constexpr double kCategoriesNameSize = 12;
constexpr double kCategoriesNameFrame = 74;
constexpr double kCategoriesBar = 6;
constexpr double kCategoriesAmountSize = 11;
constexpr double kCategoriesPadX = 12;
constexpr double kCategoriesPadY = 10;
constexpr double kCategoriesLeastBar = 4; // not scaled

} // namespace

ExpenseCategories::ExpenseCategories(QWidget* parent) : FlyoutRowCard(parent)
{
    setTracksHover(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ExpenseCategories::setRows(std::vector<ExpenseCategoryTotal> rows)
{
    if (rows == rows_)
        return;
    // The height depends on the number of drawn lines, not on the number of rows: going from 5 to
    // 7 rows compares 5 with 5 and needs just a repaint, while 3 to 4 needs a new layout too. The
    // comparison has to come before rows_ is replaced.
    const bool taller = std::min(rows.size(), kShownCategories) != std::min(rows_.size(), kShownCategories);
    rows_ = std::move(rows);
    if (taller)
        updateGeometry();
    update();
}

// Copies the leading rows without sorting, so the order given to setRows() decides which ones are
// drawn. The min keeps the end iterator inside the vector when there are fewer rows than the
// limit.
std::vector<ExpenseCategoryTotal> ExpenseCategories::shownRows() const
{
    return {rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(std::min(rows_.size(), kShownCategories))};
}

// Scales against the largest shown total, then applies the minimum: with a room of 100, totals of
// 50, 25 and 1 give 100, 50 and 4 (2 before the minimum). If no total is above zero the peak stays
// 0 and the lengths are 0, which also avoids dividing by zero.
std::vector<double> ExpenseCategories::barLengths(double room) const
{
    const std::vector<ExpenseCategoryTotal> shown = shownRows();
    double peak = 0;
    for (const ExpenseCategoryTotal& row : shown)
        peak = std::max(peak, row.total.toDouble());
    std::vector<double> lengths;
    for (const ExpenseCategoryTotal& row : shown)
        lengths.push_back(peak > 0 ? std::max(room * row.total.toDouble() / peak, kCategoriesLeastBar) : 0.0);
    return lengths;
}

// The name and the amount use different fonts but share a line, so the taller of the two sets its
// height.
double ExpenseCategories::lineHeight() const
{
    const double name = QFontMetricsF(kit::systemFont(kit::scaled(this, kCategoriesNameSize))).height();
    const double amount =
        QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kCategoriesAmountSize))).height();
    return std::max(name, amount);
}

QSize ExpenseCategories::sizeHint() const
{
    const auto lines = static_cast<double>(shownRows().size());
    // Lines are separated by one gap fewer than there are lines. With no rows the max turns -1
    // gaps into 0, leaving just the two paddings.
    const double height = 2 * kit::scaled(this, kCategoriesPadY) + lines * lineHeight() +
                          std::max(0.0, lines - 1) * kit::scaled(this, kCategoriesLineGap);
    return {200, wholePixels(height)};
}

bool ExpenseCategories::event(QEvent* event)
{
    // The fonts behind lineHeight() are scaled from the environment, so the old size hint no
    // longer holds once that changes.
    if (kit::environmentChanged(event))
        updateGeometry();
    return FlyoutRowCard::event(event);
}

void ExpenseCategories::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the lines land on top of what it draws.
    FlyoutRowCard::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DockPalette palette = kit::palette(this);
    const double padX = kit::scaled(this, kCategoriesPadX);
    const double gap = kit::scaled(this, kCategoriesItemGap);
    const double symbolFrame = kit::scaled(this, kCategoriesSymbolFrame);
    const double symbol = kit::scaled(this, kCategoriesSymbol);
    const double nameFrame = kit::scaled(this, kCategoriesNameFrame);
    const double thickness = kit::scaled(this, kCategoriesBar);
    const QFont nameFont = kit::systemFont(kit::scaled(this, kCategoriesNameSize));
    const QFont amountFont = dockFontFace(ViewEnvironment::of(this).dockFont, kit::scaled(this, kCategoriesAmountSize));
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF amountMetrics(amountFont);
    const QColor soft = palette.isDark() ? kit::withOpacity(Qt::white, palette.opacity(0.68, 0.74)) : kit::lightInk(0.66);
    const std::vector<ExpenseCategoryTotal> shown = shownRows();

    // Every bar has the same room: the widest amount decides it.
    std::vector<QString> amounts;
    // The formatted strings are kept by row index, so the drawing loop reuses exactly the text
    // that was measured here.
    double widest = 0;
    for (const ExpenseCategoryTotal& row : shown) {
        amounts.push_back(ExpenseFormat::currency(row.total));
        widest = std::max(widest, amountMetrics.horizontalAdvance(amounts.back()));
    }
    const double barLeft = padX + symbolFrame + gap + nameFrame + gap;
    // At scale 1 barLeft is 12 + 18 + 10 + 74 + 10 = 124; a card 300 wide whose widest amount
    // takes 40 leaves 300 - 12 - 40 - 10 - 124 = 114. The max keeps a narrow card from giving a
    // negative room.
    const double room = std::max(0.0, width() - padX - widest - gap - barLeft);
    const std::vector<double> lengths = barLengths(room);

    double top = kit::scaled(this, kCategoriesPadY);
    const double line = lineHeight();
    for (std::size_t index = 0; index < shown.size(); ++index) {
        const ExpenseCategoryTotal& row = shown[index];
        // The symbol and the bar are placed around this middle by hand; the texts get the whole
        // line and centre themselves through AlignVCenter.
        const double middle = top + line / 2;
        const QColor tint = categoryTint(row.category);
        painter.drawPixmap(QPointF(padX + (symbolFrame - symbol) / 2, middle - symbol / 2),
                           symbolPixmap(symbolName(row.category), QSizeF(symbol, symbol), tint, devicePixelRatioF(),
                                        SymbolWeight::bold));
        painter.setFont(nameFont);
        painter.setPen(palette.ink());
        const QRectF nameRect(padX + symbolFrame + gap, top, nameFrame, line);
        // A name wider than its frame is cut with an ellipsis, because the bar starts at a fixed
        // distance after the frame.
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                         nameMetrics.elidedText(title(row.category), Qt::ElideRight, nameFrame));
        const QRectF track(barLeft, middle - thickness / 2, room, thickness);
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, thickness / 2, thickness / 2);
        painter.fillPath(trackPath, palette.track());
        // A length of 0 means that no shown total is above zero; then just the empty track is
        // seen.
        if (lengths[index] > 0) {
            QPainterPath fill;
            fill.addRoundedRect(QRectF(track.left(), track.top(), lengths[index], thickness), thickness / 2,
                                thickness / 2);
            painter.fillPath(fill, tint);
        }
        painter.setFont(amountFont);
        painter.setPen(soft);
        painter.drawText(QRectF(width() - padX - widest, top, widest, line), Qt::AlignRight | Qt::AlignVCenter,
                         amounts[index]);
        top += line + kit::scaled(this, kCategoriesLineGap);
    }
}

} // namespace pellorin
