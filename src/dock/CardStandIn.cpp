/*
 * Draws a card that shows nothing but its kind's title, centred and wrapped. Scale and theme are
 * read from the ViewEnvironment at each paint, so no font or colour is kept between paints.
 */
#include "dock/CardStandIn.h"

#include "dock/DockPalette.h"
#include "dock/ViewEnvironment.h"

#include <QApplication>
#include <QPainter>

namespace pellorin {

namespace {

// The title's size in card points, and the room kept free around it.
constexpr double kTitleSize = 24;
constexpr double kTitleInset = 16;

} // namespace

CardStandIn::CardStandIn(DockCard kind, QWidget* parent) : DockCardView(kind, Surface::slab, parent)
{
    setAccessibleName(tr(qPrintable(title(kind))));
}

void CardStandIn::paintContent(QPainter& painter, const QRectF& card)
{
    const double scale = ViewEnvironment::of(this).dockScale;
    QFont font = QApplication::font();
    // QFont accepts only pixel sizes above zero, so a tiny scale is held at 1; a scale of 0.5
    // gives 12.
    font.setPixelSize(std::max(1, qRound(kTitleSize * scale)));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(DockPalette(ViewEnvironment::of(this).dockTheme).ink());
    const double inset = kTitleInset * scale;
    painter.drawText(card.adjusted(inset, inset, -inset, -inset), Qt::AlignCenter | Qt::TextWordWrap,
                     tr(qPrintable(title(kind()))));
}

} // namespace pellorin
