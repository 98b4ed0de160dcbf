/*
 * Paints a clickable cover that asks for a required update: a rounded fill, a glowing symbol above
 * three texts, and a border. Hovering drives one animated value between 0 and 1, from which fill,
 * border and glow strength are worked out at each paint; a left or a right click runs the same
 * callback. Painting scales the design lengths, measures the texts to centre the column, and
 * reuses the symbol and glow images while side, glow radius and pixel ratio stay the same.
 */
#include "dock/DockUpdateVeil.h"

#include "dock/AccentColors.h"
#include "dock/AnimatedValue.h"
#include "dock/Blur.h"
#include "dock/ContinuousShape.h"
#include "dock/CursorArea.h"
#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ExactGeometry.h"
#include "dock/HoverWatcher.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/SymbolIcon.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// Design lengths, multiplied by the dock scale.
constexpr double kCornerRadius = 45;
constexpr double kDockUpdateVeilBorderWidth = 2;
constexpr double kDockUpdateVeilMinimumBorderWidth = 0.5;
constexpr double kSymbolSize = 56;
constexpr double kDockUpdateVeilTitleSize = 22;
constexpr double kVersionSize = 18;
constexpr double kHintSize = 18;
constexpr double kSpacing = 14;
constexpr double kInset = 16;
constexpr double kDockUpdateVeilGlowRadius = 10;

// Opacities at rest and while hovered.
constexpr double kBorderOpacity = 0.5;
constexpr double kBorderOpacityHovered = 0.8;
constexpr double kDockUpdateVeilGlowOpacity = 0.3;
constexpr double kGlowOpacityHovered = 0.6;

constexpr int kDockUpdateVeilHoverMs = 180;

constexpr char kSymbol[] = "arrow.down.circle.fill";
// The icon set draws its glyphs inside a padded box (about four fifths of it), so a box 1.2
// times the type size gives a glyph about as tall as a symbol set in that size.
constexpr double kSymbolBoxFactor = 1.2;
// A Gaussian is drawn out to three standard deviations.
constexpr double kDockUpdateVeilBlurReach = 3;

// Replaces the colour's own alpha rather than multiplying it, and clamps the new one to the range
// 0 to 1.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return color;
}

// Mixes all four channels linearly, alpha included. At or beyond either end the given colour comes
// back untouched, so a finished animation shows exactly the palette's colour.
QColor blend(const QColor& from, const QColor& to, double t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    const auto mix = [t](float a, float b) { return a + (b - a) * static_cast<float>(t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

// Takes the system font without dockFontFace's test for even digits. A size that is not a positive
// finite number leaves the font at its own size.
QFont systemFontAt(double size)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (const double points = fontPointSize(size); std::isfinite(points) && points > 0)
        font.setPointSizeF(points);
    return font;
}

// A text broken into lines no wider than the column, words kept whole where they fit. Lines
// stand at the left of the text's block, or each centred in it; the block is as wide as its
// widest line.
class Paragraph {
public:
    Paragraph(const QString& text, const QFont& font, double width, bool centred) : layout_(text, font)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The wrap option has to be in place before beginLayout(), since the lines are broken as
        // they are created below.
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            // Leading counts towards a line's height only once this is set, so it comes before the
            // height is read.
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            line.setPosition(QPointF(0, size_.height()));
            size_.rheight() += line.height();
            size_.rwidth() = std::max(size_.width(), line.naturalTextWidth());
        }
        layout_.endLayout();
        if (centred) {
            for (int i = 0; i < layout_.lineCount(); ++i) {
                QTextLine line = layout_.lineAt(i);
                line.setPosition(QPointF((size_.width() - line.naturalTextWidth()) / 2, line.y()));
            }
        }
    }

    QSizeF size() const { return size_; }

    // Draws the block with its top at `top`, centred on `centreX`.
    void draw(QPainter& painter, double centreX, double top, const QColor& color) const
    {
        painter.setPen(color);
        layout_.draw(&painter, QPointF(centreX - size_.width() / 2, top));
    }

private:
    QTextLayout layout_;
    QSizeF size_;
};

} // namespace

// Every length shrinks in proportion except the border, which stops at 0.5 so that it stays
// visible. At scale 0.375 it is 2 * 0.375 = 0.75; below scale 0.25 the minimum takes over.
DockUpdateVeil::Metrics DockUpdateVeil::metrics(double scale)
{
    return {
        .cornerRadius = kCornerRadius * scale,
        .borderWidth = std::max(kDockUpdateVeilBorderWidth * scale, kDockUpdateVeilMinimumBorderWidth),
        .symbolSize = kSymbolSize * scale,
        .titleSize = kDockUpdateVeilTitleSize * scale,
        .versionSize = kVersionSize * scale,
        .hintSize = kHintSize * scale,
        .spacing = kSpacing * scale,
        .inset = kInset * scale,
        .glowRadius = kDockUpdateVeilGlowRadius * scale,
    };
}

DockUpdateVeil::DockUpdateVeil(QString version, std::function<void()> onInstall, QWidget* parent)
    : QAbstractButton(parent), version_(std::move(version)), onInstall_(std::move(onInstall)),
      hover_(new AnimatedValue(this, 0))
{
    setFocusPolicy(Qt::NoFocus);
    // The wording is painted by hand and never set as the button's text, so assistive tools get it
    // from here.
    setAccessibleName(tr("Pellorin %1 is required. Click to install it.").arg(version_));
    connect(this, &QAbstractButton::clicked, this, &DockUpdateVeil::install);
    new RightClick(this, [this] { install(); });
    new CursorArea(this, Qt::PointingHandCursor);
    new HoverWatcher(this, [this](bool hovered) { setHovered(hovered); });
}

DockUpdateVeil::Look DockUpdateVeil::look() const
{
    return lookAt(hover_->value());
}

// Works from the animation's target instead of its present value, giving the look that will stand
// once the hover change has run out.
DockUpdateVeil::Look DockUpdateVeil::settledLook() const
{
    return lookAt(hover_->target());
}

// The one place where a hover amount becomes colours, shared by look() and settledLook(). Halfway,
// at 0.5, the border opacity is 0.5 + 0.3 * 0.5 = 0.65 and the glow's is 0.45. The clamp keeps
// amounts outside 0 to 1 from overshooting the hovered look.
DockUpdateVeil::Look DockUpdateVeil::lookAt(double hover) const
{
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const double t = std::clamp(hover, 0.0, 1.0);
    return {
        .fill = blend(palette.veilFill(), palette.veilFillHovered(), t),
        .border = withAlpha(accentColor(), kBorderOpacity + (kBorderOpacityHovered - kBorderOpacity) * t),
        .glow = withAlpha(accentColor(), kDockUpdateVeilGlowOpacity + (kGlowOpacityHovered - kDockUpdateVeilGlowOpacity) * t),
    };
}

void DockUpdateVeil::setHovered(bool hovered)
{
    hovered_ = hovered;
    // Nothing is on screen to move: the new state shows at once when it comes.
    if (!isVisible())
        hover_->setValue(hovered ? 1 : 0);
    else
        hover_->animateTo(hovered ? 1 : 0, kDockUpdateVeilHoverMs, easeOutCurve());
}

void DockUpdateVeil::install()
{
    // A copy: the owner may take the veil away in answer.
    const std::function<void()> onInstall = onInstall_;
    // Calling an empty std::function throws, so without a callback a click does nothing.
    if (onInstall)
        onInstall();
}

// Builds the symbol and its blurred glow, or returns at once when the stored images already fit
// the three arguments. Hovering changes none of them, so an animation frame does not repeat the
// blur. Must run before glow_, symbol_ or glowMargin_ is used for painting.
void DockUpdateVeil::prepareSymbol(double side, double glowRadius, qreal dpr)
{
    if (!symbol_.isNull() && side == symbolSide_ && glowRadius == symbolGlowRadius_ && dpr == symbol_.devicePixelRatio())
        return;
    symbolSide_ = side;
    symbolGlowRadius_ = glowRadius;
    const QSizeF box(side, side);

    // The glyph as a mask over the accent gradient.
    const QPixmap mask = symbolPixmap(QString::fromLatin1(kSymbol), box, Qt::white, dpr);
    symbol_ = QImage(mask.size(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in logical units while the image keeps its device
    // pixels: a mask 50 pixels wide at ratio 2 covers an area 25 wide.
    symbol_.setDevicePixelRatio(dpr);
    symbol_.fill(Qt::transparent);
    {
        QPainter painter(&symbol_);
        const QRectF area(QPointF(), QSizeF(mask.size()) / dpr);
        painter.fillRect(area, QBrush(accentGradient()));
        // Keeps the gradient only where the mask is opaque, in proportion to the mask's alpha; the
        // mask's white itself never shows.
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawPixmap(area, mask, QRectF(mask.rect()));
    }

    // The glyph's glow, in the accent colour at full strength; painted at the look's opacity.
    glowMargin_ = kDockUpdateVeilBlurReach * glowRadius;
    const QPixmap tinted = symbolPixmap(QString::fromLatin1(kSymbol), box, accentColor(), dpr);
    // The margin is added on both sides so that the blur has room to fade out. A glow radius of
    // 3.75 gives a margin of 11.25 and makes the image 22.5 larger each way.
    const QSizeF glowSize = QSizeF(tinted.size()) / dpr + QSizeF(2 * glowMargin_, 2 * glowMargin_);
    glow_ = QImage(QSize(wholePixels(glowSize.width() * dpr),
                         wholePixels(glowSize.height() * dpr)),
                   QImage::Format_ARGB32_Premultiplied);
    glow_.setDevicePixelRatio(dpr);
    glow_.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the blur works on the image's pixels.
        QPainter painter(&glow_);
        painter.drawPixmap(QRectF(QPointF(glowMargin_, glowMargin_), QSizeF(tinted.size()) / dpr), tinted,
                           QRectF(tinted.rect()));
    }
    // The blur counts in device pixels, hence the factor: radius 3.75 becomes 7.5 at ratio 2.
    blurAlpha(glow_, glowRadius * dpr);
}

void DockUpdateVeil::paintEvent(QPaintEvent*)
{
    const Metrics m = metrics(ViewEnvironment::of(this).dockScale);
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    const Look now = look();
    const QRectF area = ExactGeometry::localRect(this);
    const qreal dpr = devicePixelRatioF();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillPath(continuousRoundedRect(area, m.cornerRadius), now.fill);

    // The column: the symbol, then the three lines, centred as one block.
    const double width = std::max(1.0, area.width() - 2 * m.inset);
    const DockFont face = ViewEnvironment::of(this).dockFont;
    const Paragraph title(tr("Update required"), dockFontFace(face, m.titleSize), width, true);
    const Paragraph versionLine(tr("Pellorin %1").arg(version_), dockFontFace(face, m.versionSize), width, false);
    const Paragraph hint(tr("Click to install"), systemFontAt(m.hintSize), width, true);
    const double side = m.symbolSize * kSymbolBoxFactor;
    // Four items stand in the column, so there are three gaps. A column taller than the veil runs
    // over equally at top and bottom.
    const double height = side + title.size().height() + versionLine.size().height() + hint.size().height()
        + 3 * m.spacing;
    const double centreX = area.center().x();
    double top = area.center().y() - height / 2;

    prepareSymbol(side, m.glowRadius, dpr);
    const QPointF symbolAt(centreX - side / 2, top);
    // The glow image is stored at full strength, so the hover opacity is applied here through the
    // painter.
    painter.setOpacity(now.glow.alphaF());
    // Shifted back by the margin, so the glow's glyph lies exactly under the symbol's.
    painter.drawImage(symbolAt - QPointF(glowMargin_, glowMargin_), glow_);
    // Without this reset the symbol, texts and border would be faded along with the glow.
    painter.setOpacity(1);
    painter.drawImage(symbolAt, symbol_);
    top += side + m.spacing;

    const bool dark = palette.isDark();
    // The first opacity serves the dark and flat looks, the second the two glass looks; light
    // looks use the dark ink instead.
    const QColor versionColor = dark ? withAlpha(Qt::white, palette.opacity(0.68, 0.74))
                                     : withAlpha(DockPalette::lightInkColor(), 0.66);
    const QColor hintColor = dark ? withAlpha(Qt::white, palette.opacity(0.55, 0.6))
                                  : withAlpha(DockPalette::lightInkColor(), 0.5);
    title.draw(painter, centreX, top, palette.ink());
    top += title.size().height() + m.spacing;
    versionLine.draw(painter, centreX, top, versionColor);
    top += versionLine.size().height() + m.spacing;
    hint.draw(painter, centreX, top, hintColor);

    QPen pen(now.border, m.borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A stroke straddles its path, so the path moves in by half the width and the whole border
    // stays inside the veil. A border 0.75 wide is inset by 0.375. Drawn last, it lies over the
    // fill and the glow.
    painter.drawPath(continuousRoundedRectInset(area, m.cornerRadius, m.borderWidth / 2));
}

} // namespace pellorin
