/*
 * Lays out and draws what stands on a task card, and supplies the wording, menu entries and soft
 * shadow that go with it. Everything is derived from the card's rectangle and the flyout size on
 * each call, with nothing kept between paints. The caller draws shadow and surface first and then
 * calls paintContent, which works downwards: the title's height decides where the line below it
 * starts. The status button's rectangle serves both drawing and hit testing, so a change to it
 * moves the two together.
 */
#include "features/focus/TaskBoardCard.h"

#include "dock/AccentColors.h"
#include "dock/ContinuousShape.h"
#include "dock/DockTypeface.h"
#include "dock/SymbolIcon.h"
#include "dock/TimerText.h"
#include "features/focus/TaskDayChip.h"
#include "features/focus/TaskTones.h"
#include "flyout/FlyoutKit.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// paintContent does not clip, so more lines would push the line with the day and length down past
// the card's edge.
constexpr int kTitleLines = 2;

QRectF contentRect(FlyoutSize size, const QRectF& card)
{
    // At a scale of one, a card of 200 by 60 leaves 180 by 44 for the content.
    return card.adjusted(scaled(size, 10), scaled(size, 8), -scaled(size, 10), -scaled(size, 8));
}

QFont titleFont(FlyoutSize size, bool done)
{
    QFont font = kit::systemFont(scaled(size, 12));
    font.setStrikeOut(done);
    return font;
}

// Lays `text` out in `width` on at most two lines, the second cut off at its end; returns the
// lines' texts.
std::vector<QString> titleLines(const QString& text, const QFont& font, double width)
{
    std::vector<QString> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word when it is wider than the line, so a long word cannot run out of the
    // card.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (static_cast<int>(lines.size()) < kTitleLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides where the line ends, so it must be set before the line's length is
        // read or the next line is created.
        line.setLineWidth(width);
        if (static_cast<int>(lines.size()) == kTitleLines - 1) {
            // The last line holds the rest, cut off at the end.
            lines.push_back(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        // Drops the space left at the break.
        lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

QRectF TaskBoardCard::statusButtonRect(FlyoutSize size, const QRectF& card)
{
    const QRectF content = contentRect(size, card);
    const double line = QFontMetricsF(titleFont(size, false)).height();
    const double side = scaled(size, 12);
    return {content.left(), content.top() + (line - side) / 2, side, side};
}

QPainterPath TaskBoardCard::shape(FlyoutSize size, const QRectF& card)
{
    return continuousRoundedRect(card, scaled(size, 10));
}

void TaskBoardCard::paintContent(QPainter& painter, const QRectF& card, const DockPalette& palette,
                                 FlyoutSize size) const
{
    const bool done = task.status == TaskStatus::done;
    const QColor muted = quietTone(palette);
    const QRectF content = contentRect(size, card);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // The status button, growing under the pointer while the task is open.
    const QRectF status = statusButtonRect(size, card);
    // At full hover a side of 12 grows to 13.44. Only the symbol's box grows, about its centre;
    // the title is placed from the unchanged button rectangle and stays still.
    const double grow = interactive && !done ? 1 + 0.12 * hovered : 1;
    QRectF symbolBox(0, 0, status.width() * grow, status.height() * grow);
    symbolBox.moveCenter(status.center());
    const QString symbolName = done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    const QPixmap symbol = symbolPixmap(symbolName, symbolBox.size(), done ? accentColor() : faintTone(palette),
                                        painter.device()->devicePixelRatioF());
    // The source rectangle is in the pixmap's own pixels, which on a dense screen are more than
    // the box's units, so the whole pixmap is mapped into the box.
    painter.drawPixmap(symbolBox, symbol, QRectF(symbol.rect()));

    // The title beside it, two lines at most.
    const QFont font = titleFont(size, done);
    const QFontMetricsF metrics(font);
    const double titleLeft = status.right() + scaled(size, 6);
    // Keeps the width positive on a card too narrow for a title.
    const double titleWidth = std::max(content.right() - titleLeft, 1.0);
    painter.setFont(font);
    painter.setPen(done ? muted : palette.ink());
    double y = content.top();
    for (const QString& line : titleLines(task.title, font, titleWidth)) {
        // drawText takes the baseline, so the ascent is added to the line's top.
        painter.drawText(QPointF(titleLeft, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    // With no title lines, the button still holds the space.
    const double headerBottom = std::max(y, status.bottom());

    // The meta line: the planned day, the length, and at the far end the bolt.
    const double gap = scaled(size, 4);
    const double metaTop = headerBottom + gap;
    double x = content.left();
    // Without a day chip the height comes from the chip's font with 3 above and below, so the
    // length and the bolt still have a middle to centre on.
    double metaHeight = QFontMetricsF(TaskDayChip::font(size, face)).height() + 2 * scaled(size, 3);
    if (task.scheduledDay) {
        const QSizeF chip = TaskDayChip::chipSize(size, face, dayText);
        TaskDayChip::paint(painter, QRectF(QPointF(x, metaTop), chip), palette, size, face, dayText, overdue, 0);
        x += chip.width() + gap;
        metaHeight = chip.height();
    }
    const double metaMiddle = metaTop + metaHeight / 2;
    if (task.durationSeconds) {
        const QFont figure = dockFontFace(face, scaled(size, 9));
        const QFontMetricsF figures(figure);
        painter.setFont(figure);
        painter.setPen(muted);
        const QString length = lengthText(*task.durationSeconds);
        // Without a chip, x is still at the content's left edge. The baseline is set so that the
        // figures centre on the middle: at 50, with an ascent of 8 and a descent of 2, it is 53.
        painter.drawText(QPointF(x, metaMiddle + (figures.ascent() - figures.descent()) / 2), length);
    }
    if (focused) {
        const double side = scaled(size, 9) * 1.2;
        const QRectF box(content.right() - side, metaMiddle - side / 2, side, side);
        const QPixmap bolt =
            symbolPixmap(QStringLiteral("bolt.fill"), box.size(), accentColor(), painter.device()->devicePixelRatioF());
        painter.drawPixmap(box, bolt, QRectF(bolt.rect()));
    }
    painter.restore();
}

QString TaskBoardCard::statusHelp(TaskStatus status)
{
    return status == TaskStatus::done ? QCoreApplication::translate("TaskBoard", "Mark as not done")
                                      : QCoreApplication::translate("TaskBoard", "Mark as done");
}

TaskStatus TaskBoardCard::statusButtonTarget(TaskStatus status)
{
    return status == TaskStatus::done ? TaskStatus::todo : TaskStatus::done;
}

QString TaskBoardCard::columnName(TaskStatus status)
{
    switch (status) {
    case TaskStatus::todo:
        return QCoreApplication::translate("TaskBoard", "To do");
    case TaskStatus::doing:
        return QCoreApplication::translate("TaskBoard", "Doing");
    case TaskStatus::done:
        return QCoreApplication::translate("TaskBoard", "Done");
    }
    // Reached only by a value outside the three statuses.
    return {};
}

std::vector<TaskMenuEntry> TaskBoardCard::menuEntries(TaskStatus status, const std::function<void(TaskStatus)>& moveTo,
                                                      const std::function<void()>& remove)
{
    std::vector<TaskMenuEntry> entries;
    for (const TaskStatus other : {TaskStatus::todo, TaskStatus::doing, TaskStatus::done}) {
        if (other == status)
            continue;
        // The entry keeps its own copies of the callback and the status, since it is run after
        // this loop and call have ended. A task in Doing gets entries for To do and Done.
        entries.push_back({QCoreApplication::translate("TaskBoard", "Move to %1").arg(columnName(other)),
                           [moveTo, other] { moveTo(other); }});
    }
    entries.push_back(TaskMenuEntry::divider());
    entries.push_back({QCoreApplication::translate("TaskBoard", "Delete"), remove, true});
    return entries;
}

void paintSoftShadow(QPainter& painter, const QRectF& rect, double cornerRadius, double radius, const QColor& color,
                     QPointF offset)
{
    // A colour without alpha or a shadow without reach would draw nothing visible, so the layers
    // are spared.
    if (color.alphaF() <= 0 || radius <= 0)
        return;
    // Layers grown step by step towards the shadow's edge, each adding a little of the colour:
    // dense under the shape, fading to nothing `radius` beyond it.
    constexpr int layers = 8;
    QColor layer = color;
    // Eight layers over each other let through (1 - layer alpha) to the eighth power, so the
    // eighth root makes the stack reach the asked alpha where all overlap. For 0.45 each layer
    // gets about 0.072.
    layer.setAlphaF(static_cast<float>(1 - std::pow(1 - color.alphaF(), 1.0 / layers)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    const QRectF base = rect.translated(offset);
    for (int step = 0; step < layers; ++step) {
        // With a radius of 12 the layers run from 4.2 inside the shape to 6.3 outside it.
        const double grow = radius * (static_cast<double>(step) / layers - 0.35);
        const QRectF grown = base.adjusted(-grow, -grow, grow, grow);
        // The corners grow with the layer to stay parallel to the shape; an inner layer of a shape
        // with small corners would otherwise get a negative radius.
        const double corner = std::max(cornerRadius + grow, 0.0);
        painter.drawRoundedRect(grown, corner, corner);
    }
    painter.restore();
}

} // namespace pellorin
