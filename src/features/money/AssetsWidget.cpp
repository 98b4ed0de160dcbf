#include "features/money/AssetsWidget.h"

#include "dock/AnimatedValue.h"
#include "dock/DockPalette.h"
#include "dock/DockScale.h"
#include "dock/DockTypeface.h"
#include "dock/ExactGeometry.h"
#include "dock/RightClick.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "features/money/AssetsBar.h"
#include "features/money/model/AmountText.h"
#include "flyout/FlyoutKit.h"
#include "store/AppStore.h"

#include <QFontMetricsF>
#include <QPainter>

namespace pellorin {

namespace {

// Card points.
constexpr double kPaddingX = 22;
constexpr double kPaddingY = 20;
constexpr double kSpacing = 10;
constexpr double kTitleSize = 20;
constexpr double kFigureSize = 30;
constexpr double kLeastFigureScale = 0.6;
constexpr double kBarHeight = 12;

// The figure's changes: a new total on a spring, hiding and showing on a short ease.
constexpr double kTotalResponse = 0.6;
constexpr double kTotalDamping = 0.8;
constexpr int kHiddenMs = 200;

QString hiddenFigure()
{
    return QStringLiteral("\u2022\u2022\u2022\u2022");
}

// White at x (y on the glass looks) on the dark looks, light ink at z on the light ones.
QColor fadedInk(const DockPalette& palette, double x, double y, double z)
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
    , figureChange_(new AnimatedValue(this, 1))
{
    setOnTap(onOpen_);
    new RightClick(this, [this] {
        if (onOpen_)
            onOpen_();
    });
    setAccessibleName(tr("Assets"));
    connect(&store_, &AppStore::changed, this, &AssetsWidget::refresh);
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
    bar_->setAmounts(amounts);

    if (figure == figure_)
        return;
    const bool wasHidden = figure_ == hiddenFigure();
    const bool animate = !figure_.isEmpty() && isVisible() && !ViewEnvironment::of(this).widgetPreview;
    previousFigure_ = figure_;
    figure_ = figure;
    if (!animate) {
        figureChange_->setValue(1);
    } else if (hidden || wasHidden) {
        figureChange_->setValue(0);
        figureChange_->animateTo(1, kHiddenMs, easeInOutCurve());
    } else {
        figureChange_->setValue(0);
        figureChange_->animateTo(1, kit::springMilliseconds(kTotalResponse, kTotalDamping),
                                 kit::springEasing(kTotalResponse, kTotalDamping));
    }
    setAccessibleDescription(figure_);
    update();
}

QFont AssetsWidget::titleFont() const
{
    return kit::systemFont(kTitleSize * DockScale::current());
}

QFont AssetsWidget::figureFont(const QString& text) const
{
    // Shrinks to fit the column, down to 0.6 of its size; past that the text is cut.
    const double scale = DockScale::current();
    const double size = kFigureSize * scale;
    QFont font = dockFontFace(DockTypeface::current(), size);
    const double room = figureRect().width();
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > room && natural > 0) {
        const double fitted = std::max(size * room / natural, size * kLeastFigureScale);
        font = dockFontFace(DockTypeface::current(), fitted);
    }
    return font;
}

QRectF AssetsWidget::titleRect() const
{
    const QRectF card = cardRect();
    const double scale = DockScale::current();
    const double height = QFontMetricsF(titleFont()).height();
    return {card.left() + kPaddingX * scale, card.top() + kPaddingY * scale, card.width() - 2 * kPaddingX * scale,
            height};
}

QRectF AssetsWidget::figureRect() const
{
    const QRectF title = titleRect();
    const double scale = DockScale::current();
    const double height = QFontMetricsF(dockFontFace(DockTypeface::current(), kFigureSize * scale)).height();
    return {title.left(), title.bottom() + kSpacing * scale, title.width(), height};
}

QRectF AssetsWidget::barRect() const
{
    const QRectF figure = figureRect();
    const double scale = DockScale::current();
    return {figure.left(), figure.bottom() + kSpacing * scale, figure.width(), kBarHeight * scale};
}

void AssetsWidget::layOut()
{
    // The bar's widget reaches to the card's edge: a row of least widths may pass the bar.
    const QRectF bar = barRect();
    const double overhang = cardRect().right() - bar.right();
    ExactGeometry::place(bar_, bar.adjusted(0, 0, overhang, 0));
    bar_->setOverhang(overhang);
}

void AssetsWidget::paintContent(QPainter& painter, const QRectF&)
{
    const DockPalette palette(ViewEnvironment::of(this).dockTheme);
    painter.setFont(titleFont());
    painter.setPen(fadedInk(palette, 0.4, 0.45, 0.35));
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, tr("Assets"));

    const QRectF figure = figureRect();
    const auto drawFigure = [&](const QString& text, double opacity) {
        if (text.isEmpty() || opacity <= 0)
            return;
        const QFont font = figureFont(text);
        painter.setFont(font);
        painter.setPen(kit::withOpacity(palette.ink(), opacity));
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, figure.width());
        painter.drawText(figure, Qt::AlignLeft | Qt::AlignVCenter, shown);
    };
    const double t = std::clamp(figureChange_->value(), 0.0, 1.0);
    drawFigure(previousFigure_, 1 - t);
    drawFigure(figure_, t);
}

bool AssetsWidget::event(QEvent* event)
{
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
