/*
 * Builds the dock from stacked child widgets and keeps them in step with the store and the drop
 * state. The constructor makes the layers and connections, then runs the follow methods and the
 * layout once to bring everything up to date. After that, a change that alters a size ends in the
 * layout, which places the layers, the veil and the handle from the stack's current lengths and
 * then resizes the view. Dragging the dock takes another path: the drop state sets the target of
 * an animated value, whose steps drive the move effect, the cards' effects and the outline.
 */
#include "dock/DockView.h"

#include "dock/AnimatedValue.h"
#include "dock/CachedEnvironment.h"
#include "dock/CardEffect.h"
#include "dock/CardPartLayer.h"
#include "dock/CardStackGeometry.h"
#include "dock/ContinuousShape.h"
#include "dock/DockDropState.h"
#include "dock/DockGlass.h"
#include "dock/DockMoveEffect.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/ExposedArea.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"
#include "store/DebugLog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>

#include <algorithm>

namespace pellorin {

namespace {

constexpr double kMinimumRimWidth = 0.5;
constexpr double kHandleWidth = CardStackGeometry::cardWidth;

// A layer of the column that draws and takes no input: the look's wash under the cards, the
// rim over them. A moving part of a card under the rim paints the rim over its frames itself.
class ColumnLayer : public QWidget, public CardPartLayer::DrawnOver {
public:
    // `paint` is given the rectangle the paint event asks for.
    using Paint = std::function<void(QPainter&, const DockPalette&, const QRect&)>;
    ColumnLayer(Paint paint, QWidget* parent)
        : QWidget(parent), paint_(std::move(paint)), environment_(new CachedEnvironment(this))
    {
        // The rim lies over the whole column, so without this it would take the clicks meant for
        // the cards.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        paintOver(painter, event->rect());
    }

public:
    // Shared by the layer's own paint event and by card parts that paint the rim over their
    // frames. `exposed` is in the layer's coordinates, which match the view's because the layer
    // sits at its origin. The painter's hint and pen stay changed afterwards.
    void paintOver(QPainter& painter, const QRect& exposed) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter, DockPalette(environment_->values().dockTheme), exposed);
    }

private:
    Paint paint_;
    CachedEnvironment* environment_;
};

} // namespace

DockView::DockView(AppStore& store, DockDropState& dropState, Parts parts, std::shared_ptr<DockActions> actions,
                   QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , dropState_(dropState)
    , parts_(std::move(parts))
    , actions_(std::move(actions))
    , moveEffect_(new DockMoveEffect(this))
    , moving_(new AnimatedValue(this, 0))
{
    setAttribute(Qt::WA_NoSystemBackground);
    glass_ = new DockGlass(true, cornerRadius * ViewEnvironment::of(this).dockScale, this);
    glass_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack_ = new DockCardStack(store_, dropState_, parts_.cards, [this](FlyoutKind kind) { cardClicked(kind); }, this);
    wash_ = new ColumnLayer(
        [this](QPainter& painter, const DockPalette& palette, const QRect& exposed) {
            // The wash's gradient runs over the whole column, however little of it is painted.
            ExposedArea::fill(painter, columnRect(), cornerRadius * ViewEnvironment::of(this).dockScale, palette.wash(),
                              exposed);
        },
        this);
    // Later children lie above earlier ones, so the wash, made after the stack, has to be moved
    // below it. The order from the bottom is glass, wash, cards, rim.
    wash_->stackUnder(stack_);
    glass_->stackUnder(wash_);
    rim_ = new ColumnLayer(
        [this](QPainter& painter, const DockPalette& palette, const QRect& exposed) {
            const double width = std::max(ViewEnvironment::of(this).dockScale, kMinimumRimWidth);
            // Nothing to stroke where a frame inside the column (a moving part of a card) is painted.
            const double clear = width + 1;
            // At scale 1 the stroke is 1 wide and `clear` is 2, so a frame inside the column
            // shrunk by 2 on each side, with radius 48, skips building and stroking the path.
            if (ExposedArea::liesInside(exposed, columnRect().adjusted(clear, clear, -clear, -clear),
                                        std::max(0.0, cornerRadius * ViewEnvironment::of(this).dockScale - clear)))
                return;
            QPen pen(palette.dockRim(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            painter.setPen(pen);
            // The path is inset by half the pen's width, so the stroke runs from the column's edge
            // inwards and none of it falls outside the layer.
            painter.drawPath(continuousRoundedRectInset(columnRect(), cornerRadius * ViewEnvironment::of(this).dockScale, width / 2));
        },
        this);

    moveEffect_->setColumn([this] { return columnRect(); }, cornerRadius * ViewEnvironment::of(this).dockScale, ViewEnvironment::of(this).dockScale);
    setGraphicsEffect(moveEffect_);
    // Slots run in the order they were connected. The effect must get its new progress first,
    // because the cards' effects and the outline below read their state from it.
    connect(moving_, &AnimatedValue::changed, moveEffect_, &DockMoveEffect::setProgress);
    connect(moving_, &AnimatedValue::changed, this, &DockView::followMoveEffect);
    // The column (swollen while the dock moves) is what the panel shows; the handle says its own.
    new PanelOutline(this, [this] {
        // The swell is centred on the whole view, including the room for the handle, not on the
        // column alone.
        const QTransform swell = DockMoveEffect::swellAbout(QRectF(rect()).center(), moveEffect_->progress());
        return swell.map(stack_->columnShape());
    }, PanelOutline::Follow::geometry);
    // The swell changes no widget's geometry, so the outline has to be told of each step here.
    connect(moving_, &AnimatedValue::changed, this, [this] { PanelOutline::changed(this); });

    connect(stack_, &DockCardStack::columnLengthChanged, this, &DockView::layOut);
    // A card added while the dock moves.
    connect(stack_, &DockCardStack::columnLengthChanged, this, &DockView::followMoveEffect);
    connect(&store_, &AppStore::changed, this, &DockView::followState);
    connect(&store_, &AppStore::resolvedThemeChanged, this, &DockView::followLook);
    connect(&dropState_, &DockDropState::changed, this, &DockView::followDropState);
    // Matches the initial `hovered_`. setHovered returns early when nothing changes, so it would
    // not set this starting value.
    ViewEnvironment::setMarqueeRunning(this, false);
    followLook();
    followState();
    followDropState();
    // followState lays out only when the handle comes or goes, so this call is needed for a dock
    // that starts without one.
    layOut();
}

DockView::~DockView() = default;

QRectF DockView::columnRect() const
{
    return QRectF(0, 0, stack_->columnWidth(), stack_->columnLength());
}

// `columnLength` is already scaled; only the handle's part is scaled here. At scale 1 the handle
// adds 18 + 117 = 135, or 159 with the overhang.
QSize DockView::sizeFor(double columnLength, bool withHandle, bool withOverhang) const
{
    const double s = ViewEnvironment::of(this).dockScale;
    double length = columnLength;
    if (withHandle)
        length += (handleSpacing + handleHeight + (withOverhang ? handleOverhang : 0)) * s;
    return ExactGeometry::enclosing(QRectF(0, 0, stack_->columnWidth(), length)).size();
}

QSize DockView::settledSize() const
{
    // From the store itself, which the dock may not have followed yet.
    return sizeFor(stack_->settledColumnLength(), store_.state().appearance.showsSettingsHandle, false);
}

double DockView::settledLength(const std::vector<DockCard>& cards, DockEdge edge, StatusFlags status,
                               bool withHandle)
{
    return 2 * CardStackGeometry::stackPadding + CardStackGeometry::stackLength(cards, edge, 1, status)
        + (withHandle ? handleSpacing + handleHeight : 0);
}

QSize DockView::sizeHint() const
{
    // The longer length wins. A column growing from 400 to 600 gets its 600 at the first layout,
    // while one shrinking back gives up room only as it shrinks, so no card is cut off.
    return sizeFor(std::max(stack_->columnLength(), stack_->targetColumnLength()), handle_ != nullptr, true);
}

void DockView::setVeil(QWidget* veil)
{
    // Without this check, passing the current veil again would schedule it for deletion and keep
    // it.
    if (veil == veil_)
        return;
    // The view owns the veil it is given. Deleting it later allows a veil to be replaced from
    // within its own click handler.
    if (veil_)
        veil_->deleteLater();
    veil_ = veil;
    if (veil_) {
        // Changing the parent hides a widget, so it has to be shown again. It also lands on top of
        // its siblings, and layOut then raises the rim over it.
        veil_->setParent(this);
        veil_->show();
    }
    layOut();
}

void DockView::followState()
{
    const bool showsHandle = store_.state().appearance.showsSettingsHandle;
    if (showsHandle && !handle_ && parts_.settingsHandle) {
        // The tap holds its own share of the actions instead of the view, and looks for
        // `openSettings` only when tapped.
        handle_ = parts_.settingsHandle(
            [actions = actions_] {
                if (actions->openSettings)
                    actions->openSettings();
            },
            this);
        handle_->show();
        layOut();
    } else if (!showsHandle && handle_) {
        handle_->hide();
        handle_->deleteLater();
        // The pointer would clear itself only once the deferred deletion runs; layOut needs it
        // null now to give up the handle's room.
        handle_ = nullptr;
        layOut();
    }
}

void DockView::followLook()
{
    const DockTheme theme = store_.resolvedTheme();
    const DockPalette palette(theme);
    QPalette colours = this->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        colours.setColor(role, palette.ink());
    // Setting a palette sends change events down to the children, so an unchanged one is not set
    // again.
    if (colours != this->palette())
        setPalette(colours);
    ViewEnvironment::setDockTheme(this, theme);
    glass_->setVisible(palette.isFlatOrGlass());
    glass_->setDark(palette.isDark());
}

void DockView::followDropState()
{
    const double target = dropState_.movingDock() ? 1 : 0;
    // Duration and curve are made from the same two numbers and must be changed together, or the
    // curve would not fit its running time.
    moving_->animateTo(target, springDurationMs(0.3, 0.75), springCurve(0.3, 0.75));
}

void DockView::followMoveEffect()
{
    const bool moving = moveEffect_->isEnabled();
    // The cards are looked up afresh on each call, at any depth, so one added during the move is
    // included.
    for (DockCardView* card : findChildren<DockCardView*>())
        card->cardEffect()->setInsideEffect(moving);
}

void DockView::layOut()
{
    const double s = ViewEnvironment::of(this).dockScale;
    const QRect column = ExactGeometry::enclosing(columnRect());
    glass_->setGeometry(column);
    glass_->setCornerRadius(cornerRadius * s);
    wash_->setGeometry(column);
    stack_->setGeometry(QRect(QPoint(0, 0), stack_->sizeHint()));
    rim_->setGeometry(column);
    // Comes after setGeometry, because rimArea reads the rim's rectangle.
    rim_->setMask(rimArea());
    if (veil_) {
        ExactGeometry::place(veil_, columnRect());
        // Inside the column's rounded outline.
        veil_->setMask(QRegion(stack_->columnShape().translated(-QPointF(veil_->pos())).toFillPolygon().toPolygon()));
    }
    // Also puts the rim back over a veil that has just been added.
    rim_->raise();
    if (handle_) {
        const double overhang = handleOverhang * s;
        // At scale 1 with a column of 600, the widget runs from 600 + 18 - 24 = 594 to 759 and the
        // handle's frame from 618 to 735. sizeFor reaches the same 759.
        ExactGeometry::place(handle_, QRectF((stack_->columnWidth() - kHandleWidth * s) / 2,
                                             stack_->columnLength() + handleSpacing * s - overhang, kHandleWidth * s,
                                             handleHeight * s + 2 * overhang));
    }
    const QSize size = sizeHint();
    if (size != this->size()) {
        // Resized before the signal, so that listeners read the new size.
        resize(size);
        emit sizeChanged();
    }
    // Told even when the size is unchanged: a growing column changes shape inside a view that
    // already has its final size.
    PanelOutline::changed(this);
    update();
}

QRegion DockView::rimArea() const
{
    // The rim is stroked along the column's edge: the inside, clear of the stroke and its
    // smoothing by a pixel and more, is left out, so that the rim counts as drawn over no card
    // there (a part of a card painted on its own looks for anything drawn over it).
    const double s = ViewEnvironment::of(this).dockScale;
    // One pixel more than the paint function's own margin: at scale 1 the mask keeps a band about
    // 3 wide for a stroke of 1.
    const double clear = std::max(s, kMinimumRimWidth) + 2;
    const QPolygon inside =
        continuousRoundedRectInset(columnRect(), cornerRadius * s, clear).toFillPolygon().toPolygon();
    return QRegion(rim_->rect()) - QRegion(inside);
}

void DockView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void DockView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void DockView::setHovered(bool hovered)
{
    // Qt sends no leave event while the pointer moves onto a child, so the cards, veil and handle
    // count as the dock, and `hoverChanged` is called once per real change.
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    ViewEnvironment::setMarqueeRunning(this, hovered);
    if (actions_->hoverChanged)
        actions_->hoverChanged(hovered);
}

void DockView::cardClicked(FlyoutKind kind)
{
    debugLog(QStringLiteral("card click ") + QString::fromLatin1(rawValue(kind).data()));
    if (actions_->openFlyout)
        actions_->openFlyout(kind);
}

} // namespace pellorin
