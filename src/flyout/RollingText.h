#pragma once

#include <QEasingCurve>
#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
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
    // in its box: a step of the roll changes no pixel outside it. Empty at rest.
    QRectF rollingArea(const QPointF& origin, const QFont& font) const;
    // Whether its roll, painted in `font` by the raster engine at `ratio` device pixels a point,
    // changes pixels only inside its rolling area, from the text standing before it to the text
    // standing after it: both are drawn as their characters, where the roll's steps draw those
    // that stand, and each character that rolls is as wide as the one it replaces.
    bool rollsInPlace(const QFont& font, double ratio) const;
    // The advance of `text` in `font`, as QFontMetricsF measures it: from its characters', with
    // no text laid out, when it would be drawn from them (its figures, or those it rolls to).
    double width(const QString& text, const QFont& font) const;
    // Where the ink of `text` in `font` may reach about its left end on the baseline: its
    // characters' ink boxes side by side when it would be drawn from them (as width()), else
    // the box of the text laid out whole.
    QRectF ink(const QString& text, const QFont& font) const;
    // Where paint() at `origin` in `font` may draw now: the ink of the text standing and, while
    // it rolls, of the text before it and the boxes its rolling characters are held to.
    QRectF reach(const QPointF& origin, const QFont& font) const;
    // How many texts it has laid out whole: those whose characters laid out alone would stand
    // elsewhere (kerning, ligatures), or drawn at a scale that is not a whole number. A text of
    // figures is drawn as its characters, laid out once per font.
    int textsLaidOutWhole() const { return textsLaidOutWhole_; }

private:
    // A character, or a whole text, as drawn: laid out once, then only placed.
    struct LaidOut {
        QStaticText text;
        double advance = 0;
        // Where its ink may reach about its left end on the baseline; characters only: its
        // glyphs laid out alone and where they stand, when they come in one run.
        QRectF ink;
        QList<quint32> glyphs;
        QList<QPointF> glyphsAt;
        bool oneRun = false;
    };
    // A character laid out in the font last used; kept while the font stays.
    const LaidOut& character(QChar character) const;
    // A whole text laid out in the font last used, for a text that is not drawn as its
    // characters; kept while the font stays, up to kKeptLayouts texts.
    const LaidOut& whole(const QString& text) const;
    static constexpr qsizetype kKeptLayouts = 64;
    // Whether `text` laid out whole places the glyphs of its characters laid out alone, one
    // after the other: true when every two neighbours do, which is asked once per pair and font
    // (kerning and ligatures join pairs) for all rolling texts.
    bool composes(const QString& text) const;
    bool pairComposes(QChar first, QChar second) const;
    // The advance of `text` in the font last used: its characters' when it composes.
    double advance(const QString& text) const;
    // The ink of `text` in the font last used, as ink() gives it.
    QRectF inkOf(const QString& text) const;
    // Takes `font` for the layouts and metrics kept, forgetting them when it differs.
    void useFont(const QFont& font) const;
    void draw(QPainter& painter, const QPointF& baseline, const QStaticText& laid) const;
    // Draws `text` with its left end on the baseline at `origin`: character by character when it
    // composes and the painter scales by a whole number (which places each at the device
    // position the text laid out whole gives it), skipping those whose ink lies outside `clip`;
    // else whole.
    void drawText(QPainter& painter, const QPointF& origin, const QString& text, const QRectF& clip) const;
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
    mutable QHash<QChar, LaidOut> characters_;
    mutable QHash<QString, LaidOut> texts_;
    // The key of the font last used, which its pairs are kept under.
    mutable QString pairsFont_;
    // The last text asked whether it composes, and the answer.
    mutable QString composedText_;
    mutable bool composed_ = false;
    mutable int textsLaidOutWhole_ = 0;
    mutable QRect paintedArea_;
};

} // namespace pellorin
