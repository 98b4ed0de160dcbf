/*
 * Lays out a symbol and wrapped text so that measuring and painting share one calculation.
 * textRect() turns a width into the text's place and height; the size hints, heightForWidth() and
 * paintEvent() all go through it, and symbolRect() takes the first line's height from the same
 * font. New text or a changed environment asks the layout to measure again.
 */
#include "flyout/FlyoutProblemLabel.h"

#include "dock/SymbolIcon.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace pellorin {

namespace {

constexpr double kProblemSize = 12;
constexpr double kProblemGap = 6;

} // namespace

FlyoutProblemLabel::FlyoutProblemLabel(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FlyoutProblemLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QFont FlyoutProblemLabel::labelFont() const
{
    return kit::systemFont(kit::scaled(this, kProblemSize));
}

// With no scaling, the symbol's column is 15 wide and the gap 6, so a width of 300 leaves 279 for
// the text. The text's width never falls below 1, and empty text still takes one line's height.
QRectF FlyoutProblemLabel::textRect(double width) const
{
    const double symbol = kit::scaled(this, kProblemSize) * 1.25;
    const double left = symbol + kit::scaled(this, kProblemGap);
    const QFontMetricsF metrics(labelFont());
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max(1.0, width - left), 100000),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
    return {left, 0, std::max(1.0, width - left), std::max(bounds.height(), metrics.height())};
}

int FlyoutProblemLabel::heightForWidth(int width) const
{
    return wholePixels(textRect(width).height());
}

QSize FlyoutProblemLabel::sizeHint() const
{
    // Before the label has a width, 300 stands in for it.
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

QSize FlyoutProblemLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout narrow the label, while the height is reckoned at 100 or
    // wider so that a tiny width doesn't demand a tall column.
    return {0, heightForWidth(std::max(width(), 100))};
}

bool FlyoutProblemLabel::event(QEvent* event)
{
    if (kit::environmentChanged(event))
        updateGeometry();
    return QWidget::event(event);
}

QRectF FlyoutProblemLabel::symbolRect() const
{
    const double lineHeight = QFontMetricsF(labelFont()).height();
    const double symbol = kit::scaled(this, kProblemSize) * 1.1;
    return {0, (lineHeight - symbol) / 2, symbol, symbol};
}

void FlyoutProblemLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor warning = kit::palette(this).warning();
    const QFont font = labelFont();
    const QRectF symbol = symbolRect();
    painter.drawPixmap(symbol,
                       symbolPixmap(QStringLiteral("exclamationmark.triangle.fill"), symbol.size(), warning,
                                    devicePixelRatioF()),
                       QRectF());
    painter.setFont(font);
    painter.setPen(warning);
    painter.drawText(textRect(width()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text_);
}

} // namespace pellorin
