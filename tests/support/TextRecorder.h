#pragma once

// The text a widget and its children paint, line by line, as the paint engine receives it:
// each run's text, font and baseline origin in the rendered widget's coordinates. For checks
// that a text shows whole and inside its area in the font the program really gets, which a
// comparison of strings cannot tell.

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QScreen>
#include <QTextItem>
#include <QWidget>

#include <memory>
#include <vector>

namespace pellorin::test {

struct PaintedText {
    QString text;
    QFont font;
    QPointF origin; // the baseline's left end
    // Where the painter let it show (its clip and the widget's own area), in the same
    // coordinates; empty when nothing limited it.
    QRectF clip;

    // The run's box: its advance across, the font's ascent and descent about the baseline.
    QRectF box() const
    {
        const QFontMetricsF metrics(font);
        return {origin.x(), origin.y() - metrics.ascent(), metrics.horizontalAdvance(text), metrics.height()};
    }
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size, qreal ratio = 1) : size_(size), ratio_(ratio), engine_(std::make_unique<Engine>(this)) {}

    // Renders `widget` (and its children) and returns the texts painted, in painting order.
    // Only `area` of it, as a paint event for that area paints it, when one is given.
    static std::vector<PaintedText> of(QWidget& widget, const QRegion& area = QRegion())
    {
        TextRecorder device(widget.size(), widget.devicePixelRatioF());
        widget.render(&device, QPoint(), area, QWidget::DrawChildren);
        return device.texts_;
    }

    QPaintEngine* paintEngine() const override { return engine_.get(); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return int(ratio_);
        case PdmDevicePixelRatioScaled:
            return int(ratio_ * devicePixelRatioFScale());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // The screen's, so that fonts given in points take the size they take on it.
            return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder* device) : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath&) override {}
        void drawTextItem(const QPointF& origin, const QTextItem& item) override
        {
            // Children of the widget rendered paint with painters of their own, offset to where
            // they stand: the device transform holds that offset.
            const QTransform transform = painter()->deviceTransform();
            QRectF clip;
            if (painter()->hasClipping())
                clip = transform.mapRect(painter()->clipBoundingRect());
            if (const QRegion system = systemClip(); !system.isEmpty())
                clip = clip.isEmpty() ? QRectF(system.boundingRect()) : clip.intersected(system.boundingRect());
            device_->texts_.push_back({item.text(), item.font(), transform.map(origin), clip});
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder* device_;
    };

    QSize size_;
    qreal ratio_;
    std::unique_ptr<Engine> engine_;
    std::vector<PaintedText> texts_;
};

} // namespace pellorin::test
