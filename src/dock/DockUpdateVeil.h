#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

namespace pellorin {

class AnimatedValue;

// The veil laid over the dock's cards while a newer version of the program is required: a
// rounded shape (continuous corners) in the look's veil fill with an accent border along its
// inside, holding, centred, a download symbol in the accent gradient with an accent glow and
// three lines: "Update required", "Pellorin <version>" and "Click to install".
//
// The owner sets its geometry to the rectangle to cover (ExactGeometry::place for a rectangle
// of fractional size); the shape fills all of it. A left or a right click anywhere on it calls
// `onInstall`; the veil takes every click over its whole rectangle, so nothing under it gets
// one, and it stays until its owner takes it away. While the pointer is over it the fill
// deepens and the border and glow brighten, easing over 0.18 s.
//
// It reads the look from its environment (ViewEnvironment), and the dock scale and figure
// face each time it paints. Main thread only.
class DockUpdateVeil final : public QAbstractButton {
    Q_OBJECT
public:
    // Its lengths at a dock scale, in points.
    struct Metrics {
        double cornerRadius;
        double borderWidth;
        // The type sizes of the symbol, "Update required", the version line and "Click to install".
        double symbolSize;
        double titleSize;
        double versionSize;
        double hintSize;
        // Between the symbol and the lines, and kept free around them.
        double spacing;
        double inset;
        // The glow's reach (the standard deviation of its blur).
        double glowRadius;
    };
    static Metrics metrics(double scale);

    // The colours that follow the pointer.
    struct Look {
        QColor fill;
        QColor border;
        QColor glow;
    };

    DockUpdateVeil(QString version, std::function<void()> onInstall, QWidget* parent = nullptr);

    const QString& version() const { return version_; }
    bool isHovered() const { return hovered_; }
    // As drawn now, and as it will be drawn once the hover change has run its course.
    Look look() const;
    Look settledLook() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look lookAt(double hover) const;
    void setHovered(bool hovered);
    void install();
    // The symbol in the accent gradient and its glow, made afresh when the size or the pixel
    // density changes.
    void prepareSymbol(double side, double glowRadius, qreal dpr);

    QString version_;
    std::function<void()> onInstall_;
    bool hovered_ = false;
    AnimatedValue* hover_;

    QImage symbol_;
    QImage glow_;
    double glowMargin_ = 0;
    double symbolSide_ = 0;
    double symbolGlowRadius_ = 0;
};

} // namespace pellorin
