/*
 * Draws the card from the store: a title, the total as one short figure, and the bar, each placed
 * under the one before. refresh() runs at construction and when the watched parts of the state
 * change; it gives the amounts to the bar, which animates itself, and a changed figure to
 * figureText_, which rolls the characters. titleRect(), figureRect() and barRect() are computed on
 * demand, each from the one before, so only the bar, a child widget, has to be placed again by
 * layOut() when the size or the environment changes.
 */
#include "features/money/AssetsWidget.h"

#include "dock/DockPalette.h"
#include "dock/DockTypeface.h"
#include "dock/ExactGeometry.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/money/AssetsBar.h"
#include "features/money/model/AmountText.h"
#include "flyout/FlyoutKit.h"
#include "flyout/RollingText.h"
#include "store/AppStore.h"
#include "store/StateField.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pellorin {

namespace {

// Card points.
constexpr double kPaddingX = 22;
constexpr double kPaddingY = 20;
constexpr double kAssetsWidgetSpacing = 10;
constexpr double kAssetsWidgetTitleSize = 20;
constexpr double kAssetsWidgetFigureSize = 30;
constexpr double kAssetsWidgetLeastFigureScale = 0.6;
constexpr double kBarHeight = 12;

// The figure's changes: a new total on a spring, hiding and showing on a short ease.
constexpr double kTotalResponse = 0.6;
constexpr double kTotalDamping = 0.8;
constexpr int kHiddenMs = 200;
// How far a changing character travels, as a share of the figure size.
constexpr double kTravel = 0.5;

QString hiddenFigure()
{
    return QStringLiteral("\u2022\u2022\u2022\u2022");
}

// White at x (y on the glass looks) on the dark looks, light ink at z on the light ones.
QColor assetsFadedInk(const DockPalette& palette, double x, double y, double z)
{
    if (palette.isDark())
        return kit::withOpacity(Qt::white, palette.opacity(x, y));
    return kit::withOpacity(DockPalette::lightInkColor(), z);
}

} // namespace

AssetsWidget::AssetsWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent)
    : DockCardView(DockCard::assets, Surface::slab, parent)
    , store_(store)
    , onOpen_(std::move(onOpen))
    , bar_(new AssetsBar(this))
    , figureText_(new RollingText(this, kTotalResponse, kTotalDamping))
{
    setOnTap(onOpen_);
    new RightClick(this, [this] {
        if (onOpen_)
            onOpen_();
    });
    setAccessibleName(tr("Assets"));
    // The selector ties together the only two parts of the state that refresh() reads directly.
    followState(store_, this, [](const AppState& state) { return std::tie(state.assets, state.assetsSettings); },
                &AssetsWidget::refresh);
    // The bar is placed first because refresh() gives it amounts, and setAmounts() measures them
    // against the width the bar has at that moment.
    layOut();
    refresh();
}

void AssetsWidget::refresh()
{
    const AppState& state = store_.state();
    const bool hidden = state.assetsSettings.hiddenOnDock;
    const QString figure = hidden ? hiddenFigure() : compactAmountText(store_.assetsTotal());
    std::vector<double> amounts;
    amounts.reserve(state.assets.size());
    for (const Asset& asset : state.assets)
        amounts.push_back(asset.amount.toDouble());
    // Done before the early return below, since the shares can shift while the short figure, or
    // the hidden one, stays the same.
    bar_->setAmounts(amounts);

    const double total = store_.assetsTotal().toDouble();
    // shownTotal_ is left alone here too, so the next direction is judged against the total from
    // the last time the figure changed, even when amounts changed while it was hidden.
    if (figure == figure_)
        return;
    // Read before figure_ is replaced, so that showing the amount again takes the same short ease
    // as hiding it.
    const bool wasHidden = figure_ == hiddenFigure();
    // An empty figure_ means the first fill, which has nothing to roll from.
    const bool animate = !figure_.isEmpty() && isVisible() && !ViewEnvironment::of(this).widgetPreview;
    // A growing total rolls its changed characters up, a shrinking one down.
    rollsUp_ = total > shownTotal_;
    shownTotal_ = total;
    figure_ = figure;
    if (!animate)
        figureText_->setText(figure, false);
    else if (hidden || wasHidden)
        figureText_->setText(figure, kHiddenMs, easeInOutCurve());
    else
        figureText_->setText(figure, true);
    // Assistive tools get the figure as shown, so a hidden amount is not read out either.
    setAccessibleDescription(figure_);
    update();
}

QFont AssetsWidget::titleFont() const
{
    return kit::systemFont(kAssetsWidgetTitleSize * ViewEnvironment::of(this).dockScale);
}

QFont AssetsWidget::figureFont(const QString& text) const
{
    // Shrinks to fit the column, down to 0.6 of its size; past that the text is truncated.
    const double scale = ViewEnvironment::of(this).dockScale;
    const double size = kAssetsWidgetFigureSize * scale;
    QFont font = dockFontFace(ViewEnvironment::of(this).dockFont, size);
    const double room = figureRect().width();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    // At scale 1, a text 250 wide in a room of 200 goes from size 30 to 24; one 400 wide would
    // need 15 and is held at 18. The test for a natural width above 0 keeps the division valid
    // when a very narrow card makes the room negative.
    if (natural > room && natural > 0) {
        const double fitted = std::max(size * room / natural, size * kAssetsWidgetLeastFigureScale);
        font = dockFontFace(ViewEnvironment::of(this).dockFont, fitted);
    }
    return font;
}

QRectF AssetsWidget::titleRect() const
{
    const QRectF card = cardRect();
    const double scale = ViewEnvironment::of(this).dockScale;
    const double height = QFontMetricsF(titleFont()).height();
    return {card.left() + kPaddingX * scale, card.top() + kPaddingY * scale, card.width() - 2 * kPaddingX * scale,
            height};
}

QRectF AssetsWidget::figureRect() const
{
    const QRectF title = titleRect();
    const double scale = ViewEnvironment::of(this).dockScale;
    // Measured at the full size, so the bar below stays put when the figure shrinks. figureFont()
    // cannot be used here: it asks this rectangle for its width, and the two would call each other
    // without end.
    const double height = QFontMetricsF(dockFontFace(ViewEnvironment::of(this).dockFont, kAssetsWidgetFigureSize * scale)).height();
    return {title.left(), title.bottom() + kAssetsWidgetSpacing * scale, title.width(), height};
}

QRectF AssetsWidget::barRect() const
{
    const QRectF figure = figureRect();
    const double scale = ViewEnvironment::of(this).dockScale;
    return {figure.left(), figure.bottom() + kAssetsWidgetSpacing * scale, figure.width(), kBarHeight * scale};
}

void AssetsWidget::layOut()
{
    // The bar's widget reaches to the card's edge: a row of least widths may pass the bar.
    const QRectF bar = barRect();
    // This equals the right padding, 22 at scale 1. AssetsBar::barRect() takes it off again, so
    // the shares are still counted against the bar alone.
    const double overhang = cardRect().right() - bar.right();
    ExactGeometry::place(bar_, bar.adjusted(0, 0, overhang, 0));
    bar_->setOverhang(overhang);
}

void AssetsWidget::paintContent(QPainter& painter, const QRectF&)
{
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    painter.setFont(titleFont());
    painter.setPen(assetsFadedInk(palette, 0.4, 0.45, 0.35));
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, tr("Assets"));

    // The figure, its changed characters rolling.
    const QRectF figure = figureRect();
    const QFont font = figureFont(figure_);
    const QFontMetricsF metrics(font);
    // Centres the line of the fitted font in a rectangle made for the full size: with a height of
    // 40, a line of 30 and an ascent of 24, the baseline lies 5 + 24 = 29 below the top.
    const double baseline = figure.top() + (figure.height() - metrics.height()) / 2 + metrics.ascent();
    // Based on the full figure size, not the fitted one: at scale 1 it is 15, negative for a
    // growing total.
    const double travel = kTravel * kAssetsWidgetFigureSize * ViewEnvironment::of(this).dockScale * (rollsUp_ ? -1 : 1);
    if (metrics.horizontalAdvance(figure_) > figure.width()) {
        // Past its least size the figure ends in "…" rather than showing another number.
        painter.setFont(font);
        painter.setPen(palette.ink());
        painter.drawText(QPointF(figure.left(), baseline), metrics.elidedText(figure_, Qt::ElideRight, figure.width()));
        return;
    }
    painter.save();
    // The clip reaches one figure height above and below so that rolling characters are not cut on
    // their way, while the left and right edges still hold. Intersecting keeps a clip already set
    // on the painter, and restore() takes this one off again.
    painter.setClipRect(figure.adjusted(0, -figure.height(), 0, figure.height()), Qt::IntersectClip);
    figureText_->paint(painter, QPointF(figure.left(), baseline), font, palette.ink(), travel);
    painter.restore();
}

bool AssetsWidget::event(QEvent* event)
{
    // layOut() reads the dock scale from the environment, which may differ under a new parent.
    if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange)
        layOut();
    return DockCardView::event(event);
}

void AssetsWidget::resizeEvent(QResizeEvent* event)
{
    DockCardView::resizeEvent(event);
    layOut();
}

} // namespace pellorin
