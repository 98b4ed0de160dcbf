#pragma once

#include <QEasingCurve>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QRectF>
#include <QStaticText>
#include <QString>

#include <functional>

class QColor;
class QFontMetricsF;
class QFont;
class QPainter;
class QPointF;
class QWidget;

namespace pellorin {

class AnimatedValue;

// A line of figures that counts down: when the text changes, each character that differs
// slides down and fades out while its successor drops in from above and fades in, over the
// given spring. Characters that stay put do not move. A negative travel in paint() turns the
// motion around, for figures that count up. Drawn by its widget, which it repaints while it
// moves. Owned by the widget; main thread only.
class RollingText : public QObject {
    Q_OBJECT

public:
    RollingText(QWidget* widget, double response, double dampingFraction);

    const QString& text() const { return text_; }
    // A new text; with `animated` false (or no change) it stands at once.
    void setText(const QString& text, bool animated);
    // A new text that moves over `milliseconds` along `curve` rather than the spring; with no
    // duration (or no change) it stands at once.
    void setText(const QString& text, int milliseconds, const QEasingCurve& curve);
    bool isMoving() const;
    // Repaints only this part of its widget while it moves (see AnimatedValue).
    void setRepaintArea(std::function<QRect()> area);
    // Calls `repaint` instead of repainting its widget (see AnimatedValue).
    void setRepaint(std::function<void()> repaint);
    // While moving, repaints only once the figures have gone `step` more of their way (0 ... 1),
    // and at its end: one device pixel of their travel moves them a pixel (see AnimatedValue).
    void setRepaintStep(std::function<double()> step);
    // Rolls only at its widget's own frames, each a call of `step()`, rather than on Qt's
    // animation timer; `finish()` ends a roll at once (see AnimatedValue).
    void setSteppedByWidget(bool stepped);
    // Rolls on the FrameClock, a step at each device pixel its repaint step stands for, rather
    // than on Qt's animation timer (see AnimatedValue::setPaced).
    void setPaced(bool paced);
    void step();
    void finish();
    // Where the last paint of its widget could have drawn, in the widget's coordinates: the
    // line's box over the wider of the two texts, with room for the glyphs' side bearings.
    // Empty before the first paint.
    QRect paintedArea() const { return paintedArea_; }

    // Draws the text with its left end at `origin.x()` and its baseline at `origin.y()`; a
    // changing character travels `travel` points, clipped to the line's box (the font's ascent
    // above the baseline and descent below it), so nothing is drawn above or below that box.
    void paint(QPainter& painter, const QPointF& origin, const QFont& font, const QColor& colour,
               double travel) const;
    // While it rolls, where paint() at `origin` in `font` draws the characters that roll, each
    // in its box: a step of the roll changes no pixel outside it. Empty at rest (the end of a
    // roll draws the whole text anew).
    QRectF rollingArea(const QPointF& origin, const QFont& font) const;

private:
    // A text as drawn: laid out once, then only placed at each step of a roll.
    struct LaidOut {
        QStaticText text;
        double advance = 0;
    };
    // The text, the one before it or one of their characters, laid out in `font`; kept while
    // the font stays, up to kKeptLayouts texts.
    const LaidOut& laidOut(const QString& text, const QFont& font) const;
    static constexpr qsizetype kKeptLayouts = 64;
    // Takes `font` for the layouts and metrics kept, forgetting them when it differs.
    void useFont(const QFont& font) const;
    void draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font) const;
    // The box a rolling character `width` wide at `left` is drawn in, about the baseline `y`.
    QRectF rollBox(double left, double width, double y) const;

    QString text_;
    QString previous_;
    double response_;
    double dampingFraction_;
    AnimatedValue* progress_;
    mutable QFont laidOutFont_;
    // Whether the metrics below are laidOutFont_'s.
    mutable bool laidOutMetrics_ = false;
    mutable double laidOutAscent_ = 0;
    mutable double laidOutDescent_ = 0;
    mutable double laidOutHeight_ = 0;
    mutable QHash<QString, LaidOut> laidOut_;
    mutable QRect paintedArea_;
};

} // namespace pellorin
