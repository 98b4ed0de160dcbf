/*
 * Measures and paints a left-aligned text in one of two modes: elided on a single line, or fitted
 * whole by kit::fitWholeText. The font callback is asked again at each measurement and each paint,
 * so no metrics are kept that could go stale. heightForWidth and paintEvent run the same fit and
 * the same block formula; change one without the other and the lines no longer match the height
 * reserved for them.
 */
#include "flyout/PaneText.h"

#include "dock/WholePixels.h"
#include "flyout/FittedText.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace pellorin {

PaneText::PaneText(FontFor font, ColorFor color, QWidget* parent)
    : EnvironmentSized(parent), font_(std::move(font)), color_(std::move(color))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PaneText::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text_);
    // The hint follows the text, so the layout must ask again; update() alone would repaint at the
    // old size.
    updateGeometry();
    update();
}

void PaneText::setFitsWhole(bool fitsWhole)
{
    if (fitsWhole == fitsWhole_)
        return;
    fitsWhole_ = fitsWhole;
    // Fixed would hold the height to the one-line hint, leaving no room for a second line.
    setSizePolicy(QSizePolicy::Preferred, fitsWhole_ ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    updateGeometry();
    update();
}

int PaneText::heightForWidth(int width) const
{
    if (!fitsWhole_)
        return sizeHint().height();
    const kit::FittedText fitted = kit::fitWholeText(text_, font_(this), width, 1);
    // Spacing counts between lines only: two lines with spacing 16 and height 15 need 31. A
    // shrunken font never makes the widget lower than its unshrunk line.
    return std::max(sizeHint().height(),
                    wholePixels(QFontMetricsF(fitted.font).lineSpacing() * (fitted.lines.size() - 1)
                                + QFontMetricsF(fitted.font).height()));
}

QSize PaneText::sizeHint() const
{
    const QFontMetricsF metrics(font_(this));
    // The spare pixel matters because elidedText in paintEvent cuts once the text is wider than
    // the widget.
    return {wholePixels(metrics.horizontalAdvance(text_)) + 1,
            wholePixels(metrics.height())};
}

QSize PaneText::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void PaneText::paintEvent(QPaintEvent*)
{
    const QFont font = font_(this);
    QPainter painter(this);
    painter.setPen(color_(kit::palette(this)));
    if (fitsWhole_) {
        const kit::FittedText fitted = kit::fitWholeText(text_, font, width(), 1);
        const QFontMetricsF metrics(fitted.font);
        const double block = metrics.lineSpacing() * double(fitted.lines.size() - 1) + metrics.height();
        // Centres the block: 31 high in a widget of 40 starts at 4.5.
        double top = (height() - block) / 2;
        painter.setFont(fitted.font);
        for (const QString& line : fitted.lines) {
            painter.drawText(QRectF(0, top, width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             line);
            top += metrics.lineSpacing();
        }
        return;
    }
    painter.setFont(font);
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width()));
}

} // namespace pellorin
