#include "flyout/EdgeFadeEffect.h"

#include "support/ImageDifference.h"

#include <QGraphicsDropShadowEffect>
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

// Draws `area` of `host` into a transparent picture of the host's size at `ratio`.
QImage drawn(QWidget& host, const QRect& area, double ratio)
{
    QPixmap picture(QSize(int(host.width() * ratio), int(host.height() * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    host.render(&painter, area.topLeft(), QRegion(area), QWidget::DrawChildren);
    painter.end();
    return picture.toImage();
}

} // namespace

// A row with an effect of its own (a hovered row's shadow) in a faded list that stands away
// from the window's corner shows where it stands, as it does in a list that does not fade,
// whether the whole window is drawn or only the row's part of it (a repaint of the row).
TEST(EdgeFadeEffect, ARowWithItsOwnEffectShowsWhereItStands)
{
    QWidget host;
    host.resize(260, 220);
    auto* list = new QWidget(&host);
    list->setGeometry(30, 40, 200, 160);
    auto* row = new FadedGradient;
    row->setParent(list);
    row->setGeometry(10, 60, 180, 40);
    auto* shadow = new QGraphicsDropShadowEffect(row);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 77));
    row->setGraphicsEffect(shadow);
    auto* effect = new EdgeFadeEffect(list, 10, 20);
    list->setGraphicsEffect(effect);
    effect->setEdges(true, true);
    // The row and its shadow, clear of the fading bands, in the host.
    const QRect rowArea = QRect(list->mapTo(&host, row->pos()), row->size()).adjusted(-20, -20, 20, 20);
    const struct {
        const char* name;
        QRect drawn;
    } cases[] = {{"the whole window", host.rect()}, {"the row's part", rowArea}};
    for (const auto& drawing : cases) {
        for (const double ratio : {1.0, 2.0}) {
            SCOPED_TRACE(testing::Message() << drawing.name << " at " << ratio);
            effect->setEnabled(true);
            const QImage faded = drawn(host, drawing.drawn, ratio);
            effect->setEnabled(false);
            const QImage plain = drawn(host, drawing.drawn, ratio);
            const QRect compared = QRectF(QPointF(rowArea.topLeft()) * ratio, QSizeF(rowArea.size()) * ratio).toRect();
            EXPECT_EQ(test::differingPixels(faded.copy(compared), plain.copy(compared), 1), 0);
        }
    }
}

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
