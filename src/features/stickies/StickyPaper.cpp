/*
 * Paints a sticky card in two passes, one before the content and one after it, both using the same
 * corner radius and scale so that their shapes coincide. The first lays gloss, sheen and paper
 * from the back forward; the second adds highlight and border. The gloss is blurred once and then
 * taken from a small cache shared by all cards.
 */
#include "features/stickies/StickyPaper.h"

#include "dock/Blur.h"
#include "dock/CardSurface.h"
#include "dock/ContinuousShape.h"
#include "dock/WholePixels.h"
#include "flyout/PaperSheen.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace pellorin::StickyPaper {

namespace {

constexpr double kCornerRadius = 45;
constexpr double kGlossDepth = 0.22;
constexpr double kGlossBlur = 2;
constexpr double kBorder = 2;

// The gloss band for a card of `size`: white from 22 % at the top to clear, in the card's
// rounded shape, blurred; kept per size, scale and density.
const QImage& gloss(const QSizeF& size, double scale, qreal dpr)
{
    // Holds eight images at the default cost of 1 each and deletes older ones to make room, so a
    // returned reference is for immediate use, before another call can insert.
    static QCache<QString, QImage> cache(8);
    // Measures are compared in 64ths: a scale of 1.25 becomes 80, and tiny rounding differences
    // share an image.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(std::lround(size.width() * 64))
                            .arg(std::lround(size.height() * 64))
                            .arg(std::lround(scale * 64))
                            .arg(std::lround(dpr * 64));
    if (QImage* found = cache.object(key))
        return *found;
    auto* image = new QImage(QSize(wholePixels(size.width() * dpr),
                                   wholePixels(size.height() * dpr)),
                             QImage::Format_ARGB32_Premultiplied);
    image->setDevicePixelRatio(dpr);
    image->fill(Qt::transparent);
    {
        // The painter has its own scope because it has to finish before blurAlpha() works on the
        // same pixels.
        QPainter painter(image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The depth is a share of the width, not the height: a card 300 wide gets a band 66 deep.
        const QRectF band(0, 0, size.width(), size.width() * kGlossDepth);
        QLinearGradient fade(band.topLeft(), band.bottomLeft());
        fade.setColorAt(0, QColor(255, 255, 255, 56));
        fade.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillPath(continuousRoundedRect(band, kCornerRadius * scale), fade);
    }
    blurAlpha(*image, kGlossBlur * scale * dpr);
    // At cost 1 the new image always fits, so insert() keeps it and the pointer stays valid for
    // the return.
    cache.insert(key, image);
    return *image;
}

} // namespace

void paintPaper(QPainter& painter, const QRectF& card, const QColor& paper, bool blank, double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(card, kCornerRadius * scale);
    if (!blank) {
        const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        painter.drawImage(card.topLeft(), gloss(card.size(), scale, dpr));
        painter.fillPath(shape, paperSheen(1.8));
    }
    painter.fillPath(shape, paper);
    painter.restore();
}

void paintOverlays(QPainter& painter, const QRectF& card, const DockPalette& palette, bool blank,
                   std::optional<QColor> edge, double scale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    CardSurface::paintHighlight(painter, card, palette, scale);
    const double width = kBorder * scale;
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (blank)
        pen.setBrush(edge.value_or(palette.cardStroke()));
    else
        pen.setBrush(paperSheenStrong(1.0));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRectInset(card, kCornerRadius * scale, width / 2));
    painter.restore();
}

} // namespace pellorin::StickyPaper
