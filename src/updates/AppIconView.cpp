/*
 * Paints the bundled SVG icon across a fixed square that lets mouse events through to whatever
 * lies beneath.
 */
#include "updates/AppIconView.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pellorin {

AppIconView::AppIconView(int side, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString AppIconView::resourcePath()
{
    return QStringLiteral(":/images/AppIcon.svg");
}

void AppIconView::paintEvent(QPaintEvent*)
{
    // Loaded once, at the first paint, and shared by every instance.
    static QSvgRenderer renderer(resourcePath());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (renderer.isValid())
        renderer.render(&painter, QRectF(rect()));
}

} // namespace pellorin
