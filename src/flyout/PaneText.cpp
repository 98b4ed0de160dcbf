#include "flyout/PaneText.h"

#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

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
    updateGeometry();
    update();
}

QSize PaneText::sizeHint() const
{
    const QFontMetricsF metrics(font_(this));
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
    painter.setFont(font);
    painter.setPen(color_(kit::palette(this)));
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(text_, Qt::ElideRight, width()));
}

} // namespace pellorin
