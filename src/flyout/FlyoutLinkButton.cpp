/*
 * Measures and paints a single line of text as a button, taking its hover state from the base
 * class. The font is built afresh for both sizing and painting, so a change of scale leaves no
 * stored font to renew.
 */
#include "flyout/FlyoutLinkButton.h"

#include "dock/AccentColors.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutKit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace pellorin {

FlyoutLinkButton::FlyoutLinkButton(const QString& title, QWidget* parent) : FlyoutButtonBase(parent, 1.0, 0.0), title_(title)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title_);
}

void FlyoutLinkButton::setTitle(const QString& title)
{
    if (title == title_)
        return;
    title_ = title;
    setAccessibleName(title_);
    updateGeometry();
    update();
}

QFont FlyoutLinkButton::titleFont() const
{
    return kit::systemFont(kit::scaled(this, 12), QFont::Medium);
}

QSize FlyoutLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // Two spare pixels keep the centred text off the side edges.
    return {wholePixels(metrics.horizontalAdvance(title_)) + 2,
            wholePixels(metrics.height())};
}

void FlyoutLinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = titleFont();
    font.setUnderline(hoverShown());
    painter.setFont(font);
    // At hover progress 0.5 the ink's share is 0.125, at 1 it is 0.25.
    painter.setPen(kit::mix(accentColor(), kit::palette(this).ink(), 0.25 * hoverProgress()));
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, title_);
}

} // namespace pellorin
