#include "flyout/RollingText.h"

#include "dock/AnimatedValue.h"
#include "dock/Spring.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pellorin {

RollingText::RollingText(QWidget* widget, double response, double dampingFraction)
    : QObject(widget), response_(response), dampingFraction_(dampingFraction), progress_(new AnimatedValue(widget, 1))
{
}

void RollingText::setRepaintArea(std::function<QRect()> area)
{
    progress_->setRepaintArea(std::move(area));
}

void RollingText::setRepaint(std::function<void()> repaint)
{
    progress_->setRepaint(std::move(repaint));
}

void RollingText::setRepaintStep(std::function<double()> step)
{
    progress_->setRepaintStep(std::move(step));
}

void RollingText::setSteppedByWidget(bool stepped)
{
    progress_->setSteppedByWidget(stepped);
}

void RollingText::setPaced(bool paced)
{
    progress_->setPaced(paced);
}

void RollingText::step()
{
    progress_->step();
}

void RollingText::finish()
{
    progress_->finish();
}

void RollingText::setText(const QString& text, bool animated)
{
    if (!animated) {
        setText(text, 0, QEasingCurve());
        return;
    }
    setText(text, springDurationMs(response_, dampingFraction_), springCurve(response_, dampingFraction_));
}

void RollingText::setText(const QString& text, int milliseconds, const QEasingCurve& curve)
{
    if (text == text_)
        return;
    previous_ = text_;
    text_ = text;
    if (milliseconds > 0 && !previous_.isEmpty()) {
        progress_->setValue(0);
        progress_->animateTo(1, milliseconds, curve);
    } else {
        progress_->setValue(1);
    }
}

bool RollingText::isMoving() const
{
    return progress_->isRunning();
}

void RollingText::useFont(const QFont& font) const
{
    // The same font as the last paint's is nearly always a copy of it: no comparison.
    if (laidOutMetrics_ && font.isCopyOf(laidOutFont_))
        return;
    if (!laidOutMetrics_ || font != laidOutFont_) {
        laidOutMetrics_ = true;
        characters_.clear();
        texts_.clear();
        pairsFont_ = font.key();
        composedText_.clear();
        const QFontMetricsF metrics(font);
        laidOutAscent_ = metrics.ascent();
        laidOutDescent_ = metrics.descent();
        laidOutHeight_ = metrics.height();
    }
    laidOutFont_ = font;
}

namespace {

QStaticText plainStaticText(const QString& text)
{
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    return laid;
}

// The glyphs of `text` laid out in `font` on one line, and where they stand; false when they
// come in more than one run (another font filling in, another direction).
bool rollingGlyphs(const QString& text, const QFont& font, QList<quint32>& indexes, QList<QPointF>& positions)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return false;
    indexes = runs.front().glyphIndexes();
    positions = runs.front().positions();
    return true;
}

// Whether two characters laid out together stand as each alone, one after the other, per pair
// and per font (its key): the same for every rolling text in that font. A few fonts, each up to
// kKeptComposingPairs pairs.
constexpr qsizetype kKeptComposingPairs = 1024;

QHash<quint32, bool>& composingPairs(const QString& font)
{
    static QHash<QString, QHash<quint32, bool>> fonts;
    if (const auto kept = fonts.find(font); kept != fonts.end())
        return *kept;
    if (fonts.size() >= 16)
        fonts.clear();
    return fonts[font];
}

} // namespace

const RollingText::LaidOut& RollingText::character(QChar character) const
{
    if (const auto kept = characters_.constFind(character); kept != characters_.cend())
        return *kept;
    const QString text(character);
    const QFontMetricsF metrics(laidOutFont_);
    LaidOut laid{plainStaticText(text), metrics.horizontalAdvance(text), metrics.boundingRect(character), {}, {}, false};
    laid.oneRun = rollingGlyphs(text, laidOutFont_, laid.glyphs, laid.glyphsAt);
    return *characters_.insert(character, std::move(laid));
}

const RollingText::LaidOut& RollingText::whole(const QString& text) const
{
    if (const auto kept = texts_.constFind(text); kept != texts_.cend())
        return *kept;
    // Whole texts pile up, and go now and then.
    if (texts_.size() >= kKeptLayouts)
        texts_.clear();
    ++textsLaidOutWhole_;
    const QFontMetricsF metrics(laidOutFont_);
    return *texts_.insert(
        text, {plainStaticText(text), metrics.horizontalAdvance(text), metrics.boundingRect(text), {}, {}, false});
}

bool RollingText::pairComposes(QChar first, QChar second) const
{
    const quint32 key = (quint32(first.unicode()) << 16) | second.unicode();
    if (const QHash<quint32, bool>& known = composingPairs(pairsFont_); known.contains(key))
        return known.value(key);
    // Each character's glyphs taken before the next look-up, which may rehash the kept ones.
    const LaidOut firstAlone = character(first);
    const LaidOut& secondAlone = character(second);
    QList<quint32> glyphs;
    QList<QPointF> at;
    bool composes = firstAlone.oneRun && secondAlone.oneRun
        && rollingGlyphs(QString(first) + second, laidOutFont_, glyphs, at)
        && glyphs == firstAlone.glyphs + secondAlone.glyphs;
    for (qsizetype i = 0; composes && i < at.size(); ++i) {
        const qsizetype ofFirst = firstAlone.glyphsAt.size();
        const QPointF alone =
            i < ofFirst ? firstAlone.glyphsAt[i] : secondAlone.glyphsAt[i - ofFirst] + QPointF(firstAlone.advance, 0);
        composes = at[i] == alone;
    }
    QHash<quint32, bool>& known = composingPairs(pairsFont_);
    if (known.size() >= kKeptComposingPairs)
        known.clear();
    known.insert(key, composes);
    return composes;
}

bool RollingText::composes(const QString& text) const
{
    if (text.size() < 2)
        return true;
    if (text == composedText_)
        return composed_;
    bool composes = true;
    for (qsizetype i = 1; composes && i < text.size(); ++i)
        composes = pairComposes(text[i - 1], text[i]);
    composedText_ = text;
    composed_ = composes;
    return composes;
}

double RollingText::advance(const QString& text) const
{
    if (!composes(text))
        return whole(text).advance;
    double sum = 0;
    for (const QChar c : text)
        sum += character(c).advance;
    return sum;
}

QRectF RollingText::inkOf(const QString& text) const
{
    if (!composes(text))
        return whole(text).ink;
    QRectF ink;
    double x = 0;
    for (const QChar c : text) {
        const LaidOut& laid = character(c);
        ink |= laid.ink.translated(x, 0);
        x += laid.advance;
    }
    return ink;
}

void RollingText::draw(QPainter& painter, const QPointF& baseline, const QStaticText& laid) const
{
    // Placed by its top, the font's ascent above the baseline (the painter's font is the font
    // last used).
    painter.drawStaticText(QPointF(baseline.x(), baseline.y() - laidOutAscent_), laid);
}

void RollingText::drawText(QPainter& painter, const QPointF& origin, const QString& text, const QRectF& clip) const
{
    // Rasterised at any other scale, a glyph laid out whole may land a device pixel away from
    // where its character alone would put it; other engines draw what they are given as it is.
    const QTransform toDevice = painter.deviceTransform();
    const double ratio = toDevice.m11();
    const QPaintEngine* engine = painter.paintEngine();
    const bool byCharacters = engine && engine->type() == QPaintEngine::Raster
        && toDevice.type() <= QTransform::TxScale && toDevice.m22() == ratio && ratio >= 1
        && ratio == std::floor(ratio);
    if (!byCharacters || !composes(text)) {
        draw(painter, origin, whole(text).text);
        return;
    }
    double x = origin.x();
    for (const QChar c : text) {
        const LaidOut& laid = character(c);
        // A pixel round its ink for the smoothing.
        if (clip.isNull() || clip.intersects(laid.ink.translated(x, origin.y()).adjusted(-2, -2, 2, 2)))
            draw(painter, QPointF(x, origin.y()), laid.text);
        x += laid.advance;
    }
}

void RollingText::paint(QPainter& painter, const QPointF& origin, const QFont& font, const QColor& colour,
                        double travel) const
{
    const double progress = std::min(progress_->value(), 1.0);
    const double out = std::clamp(1 - progress, 0.0, 1.0);
    const double in = std::clamp(progress, 0.0, 1.0);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const double base = painter.opacity();
    useFont(font);
    // What the painter may change: what lies wholly outside it is not drawn.
    const QRectF clip = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
    // Whatever this paint draws, rolling or standing, lies within the line's box over the
    // wider text (each character over the wider of its two) and the slack beside it, and a
    // pixel on either side for antialiasing. Noted only for a paint of the widget itself, not
    // of a picture of it.
    const auto noteArea = [&](double width) {
        if (painter.device() != progress_->widget())
            return;
        paintedArea_ = painter.transform()
                           .mapRect(rollBox(origin.x(), width, origin.y()))
                           .toAlignedRect()
                           .adjusted(-1, 0, 1, 0);
    };
    const auto rollInside = [&](double left, double width, const QString& outgoing, const QString& incoming) {
        const QRectF box = rollBox(left, width, origin.y());
        if (!clip.isNull() && !clip.intersects(box))
            return;
        painter.save();
        // Clipped at whole device pixels: an edge within a pixel falls on one side of it under a
        // rectangle clip and may fall on the other under a clip of the card's outline, and a
        // frame of the line would then differ from the card painted whole.
        const QTransform toDevice = painter.deviceTransform();
        const QRectF onDevice = toDevice.mapRect(box);
        const QRectF pixels(QPointF(std::round(onDevice.left()), std::round(onDevice.top())),
                            QPointF(std::round(onDevice.right()), std::round(onDevice.bottom())));
        painter.setClipRect(toDevice.inverted().mapRect(pixels), Qt::IntersectClip);
        painter.setOpacity(base * out);
        drawText(painter, QPointF(left, origin.y() + travel * progress), outgoing, QRectF());
        painter.setOpacity(base * in);
        drawText(painter, QPointF(left, origin.y() - travel * (1 - progress)), incoming, QRectF());
        painter.restore();
    };
    if (progress >= 1) {
        noteArea(advance(text_));
        drawText(painter, origin, text_, clip);
        painter.restore();
        return;
    }
    if (previous_.size() != text_.size()) {
        // Without a character for each character, the whole text changes places.
        const double width = std::max(advance(previous_), advance(text_));
        noteArea(width);
        rollInside(origin.x(), width, previous_, text_);
        painter.restore();
        return;
    }
    double x = origin.x();
    // How far an outgoing character wider than its successor reaches past the text's end,
    // at most.
    double rolledBeyond = 0;
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const LaidOut& now = character(text_[i]);
        const double advance = now.advance;
        if (text_[i] == previous_[i]) {
            painter.setOpacity(base);
            if (clip.isNull() || clip.intersects(now.ink.translated(x, origin.y()).adjusted(-2, -2, 2, 2)))
                draw(painter, QPointF(x, origin.y()), now.text);
        } else {
            const double wider = std::max(advance, character(previous_[i]).advance);
            rollInside(x, wider, QString(previous_[i]), QString(text_[i]));
            rolledBeyond = std::max(rolledBeyond, wider - advance);
        }
        x += advance;
    }
    noteArea(x - origin.x() + rolledBeyond);
    painter.restore();
}

QRectF RollingText::rollBox(double left, double width, double y) const
{
    // A changing character rolls inside the line's box (its ascent and descent about the
    // baseline), never over the lines above and below it nor out of the area repainted for it,
    // with room for the glyphs' side bearings. The metrics are those of the font last used.
    const double slack = laidOutHeight_ / 4;
    return QRectF(left - slack, y - laidOutAscent_, width + 2 * slack, laidOutAscent_ + laidOutDescent_);
}

double RollingText::width(const QString& text, const QFont& font) const
{
    useFont(font);
    return advance(text);
}

QRectF RollingText::ink(const QString& text, const QFont& font) const
{
    useFont(font);
    return inkOf(text);
}

QRectF RollingText::reach(const QPointF& origin, const QFont& font) const
{
    useFont(font);
    QRectF area = inkOf(text_).translated(origin);
    if (progress_->value() < 1)
        area |= inkOf(previous_).translated(origin) | rollingArea(origin, font);
    return area;
}

bool RollingText::rollsInPlace(const QFont& font, double ratio) const
{
    if (!(ratio >= 1) || ratio != std::floor(ratio) || previous_.size() != text_.size())
        return false;
    useFont(font);
    for (qsizetype i = 0; i < text_.size(); ++i) {
        if (text_[i] == previous_[i])
            continue;
        // Each advance read before the next look-up, which may rehash the kept characters.
        const double incoming = character(text_[i]).advance;
        if (character(previous_[i]).advance != incoming)
            return false;
    }
    return composes(previous_) && composes(text_);
}

QRectF RollingText::rollingArea(const QPointF& origin, const QFont& font) const
{
    if (!(progress_->value() < 1))
        return {};
    useFont(font);
    if (previous_.size() != text_.size())
        return rollBox(origin.x(), std::max(advance(previous_), advance(text_)), origin.y());
    QRectF area;
    double x = origin.x();
    for (qsizetype i = 0; i < text_.size(); ++i) {
        const double now = character(text_[i]).advance;
        if (text_[i] != previous_[i])
            area |= rollBox(x, std::max(now, character(previous_[i]).advance), origin.y());
        x += now;
    }
    return area;
}

} // namespace pellorin
