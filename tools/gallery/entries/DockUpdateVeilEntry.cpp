/*
 * Paints a simplified dock column and lays a DockUpdateVeil over it, twice side by side: at rest
 * and hovered. VeilSample sets the dock scale, and each Column looks up scale and theme when it
 * paints.
 */
#include "GalleryEntry.h"

#include "dock/CardStackGeometry.h"
#include "dock/ContinuousShape.h"
#include "dock/DockPalette.h"
#include "dock/DockUpdateVeil.h"
#include "dock/DockView.h"
#include "dock/ViewEnvironment.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

using namespace pellorin;

// A dock column of the given size: the look's wash in the column's outline with two card
// slabs, for the veil to lie over.
class Column : public QWidget {
public:
    Column(QSize size, bool hovered, QWidget* parent)
        : QWidget(parent), veil_(new DockUpdateVeil(QStringLiteral("2.4.0"), {}, this))
    {
        setFixedSize(size);
        // rect() already has the final size because setFixedSize has resized the column. The veil
        // is in no layout, so nothing here would fit it to the column later.
        veil_->setGeometry(rect());
        if (hovered) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            // sendEvent delivers the event before it returns, so the event can live on the stack,
            // and the veil is entered without a real pointer.
            QCoreApplication::sendEvent(veil_, &enter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double s = ViewEnvironment::of(this).dockScale;
        const DockPalette palette(ViewEnvironment::of(this).dockTheme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath column = continuousRoundedRect(QRectF(rect()), DockView::cornerRadius * s);
        painter.fillPath(column, palette.wash());
        painter.setClipPath(column);
        const double padding = 11 * s;
        const double width = CardStackGeometry::cardWidth * s;
        const double height = 190.674 * s;
        // At scale 0.8 a slab is 190.674 * 0.8 = 152.54 high, and the two start at 8.8 and at 8.8
        // + 152.54 + 8 = 169.34.
        for (int i = 0; i < 2; ++i) {
            const QRectF card(padding, padding + i * (height + 10 * s), width, height);
            painter.fillPath(continuousRoundedRect(card, 40 * s), palette.cardFill());
        }
    }

private:
    DockUpdateVeil* veil_;
};

// The veil over a column at rest and hovered, at one dock scale.
class VeilSample : public QWidget {
public:
    // The column size is used as given and not multiplied by scale, so an entry with a new scale
    // needs a size to match.
    VeilSample(double scale, QSize column)
    {
        ViewEnvironment::setDockScale(this, scale);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(24);
        layout->addWidget(new Column(column, false, this));
        layout->addWidget(new Column(column, true, this));
    }
};

} // namespace

PELLORIN_GALLERY_ENTRY(dockUpdateVeil, {"update-veil", "dock",
                                        [] { return std::make_unique<VeilSample>(0.375, QSize(80, 300)); }, {}, false});
PELLORIN_GALLERY_ENTRY(dockUpdateVeilLarge, {"update-veil-large", "dock",
                                             [] { return std::make_unique<VeilSample>(0.8, QSize(170, 640)); }, {},
                                             false});
