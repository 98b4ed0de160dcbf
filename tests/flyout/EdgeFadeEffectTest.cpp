#include "flyout/EdgeFadeEffect.h"

#include "support/ImageDifference.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace pellorin;

namespace {

// Colours that change along both axes, so that a part drawn a pixel off shows.
class FadedGradient : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QLinearGradient colours(0, 0, width(), height());
        colours.setColorAt(0, QColor(250, 30, 60));
        colours.setColorAt(1, QColor(20, 90, 240));
        QPainter(this).fillRect(rect(), colours);
    }
};

} // namespace

// A strip of a faded list drawn again on its own (a scroll thumb's strip, as a flyout's entrance
// refreshes it in its picture) gives the pixels of the list drawn whole, in the fading bands too.
TEST(EdgeFadeEffect, AStripDrawnAgainMatchesTheWholeDrawingAtEveryRatio)
{
    QWidget host;
    host.resize(200, 160);
    auto* faded = new FadedGradient;
    faded->setParent(&host);
    faded->setGeometry(host.rect());
    auto* effect = new EdgeFadeEffect(faded, 10, 20);
    faded->setGraphicsEffect(effect);
    effect->setEdges(true, true);
    const QRect strip(183, 0, 7, 160);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QPixmap whole(QSize(int(200 * ratio), int(160 * ratio)));
        whole.setDevicePixelRatio(ratio);
        whole.fill(Qt::transparent);
        host.render(&whole, QPoint(), QRegion(host.rect()), QWidget::DrawChildren);
        QPixmap refreshed = whole.copy();
        refreshed.setDevicePixelRatio(ratio);
        {
            QPainter painter(&refreshed);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(strip, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            host.render(&painter, strip.topLeft(), QRegion(strip), QWidget::DrawChildren);
        }
        EXPECT_EQ(test::differingPixels(whole.toImage(), refreshed.toImage(), 1), 0);
    }
}
