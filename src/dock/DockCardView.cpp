/*
 * Gives a dock card its painting order and its mouse handling, leaving the content to the hooks
 * subclasses override. A repaint runs in two passes: the card's own paint event draws background,
 * slab and content, then the overlay child, kept on top of the other children, calls back into
 * paintOverlay for what lies above them. Mouse events pass through a press that becomes either a
 * tap or a drag reported to the delegate, with the interaction object told when it begins and
 * ends. The graphics effect is handed the card's rectangle again whenever size, position, parent
 * or environment changes.
 */
#include "dock/DockCardView.h"

#include "dock/CachedEnvironment.h"
#include "dock/CardEffect.h"
#include "dock/CardInteraction.h"
#include "dock/CardReorder.h"
#include "dock/CardStackGeometry.h"
#include "dock/CardSurface.h"
#include "dock/DockPalette.h"
#include "dock/ExactGeometry.h"
#include "dock/ExposedArea.h"
#include "dock/ViewEnvironment.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace pellorin {

// Drawn over the card's content and its child widgets: the surface's glow and outline, and the
// hover tint. Takes no input.
class CardOverlay : public QWidget {
public:
    explicit CardOverlay(DockCardView* card) : QWidget(card), card_(card)
    {
        // Presses and hover must reach the card and its children, although this widget covers them
        // all.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // The overlay has the card's own rect() as its geometry, so the exposed rectangle needs no
        // translation into card coordinates.
        card_->paintOverlay(painter, event->rect());
    }

private:
    DockCardView* card_;
};

DockCardView::DockCardView(DockCard kind, Surface surface, QWidget* parent)
    : QWidget(parent), kind_(kind), surface_(surface), effect_(new CardEffect(this)),
      environment_(new CachedEnvironment(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // A card drawn through its effect is drawn with its window background: keep it clear.
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    setPalette(clear);
    setGraphicsEffect(effect_);
    // Takes the effect, so it can only be made after it.
    interaction_ = new CardInteraction(this, effect_);
    overlay_ = new CardOverlay(this);
    refreshEffect();
}

DockCardView::~DockCardView() = default;

QRectF DockCardView::cardRect() const
{
    return ExactGeometry::localRect(this);
}

QSize DockCardView::sizeHint() const
{
    // At scale 1 the exact width of 190.674 needs 191 whole pixels.
    const double scale = ViewEnvironment::of(this).dockScale;
    return ExactGeometry::enclosing(
               QRectF(0, 0, CardStackGeometry::cardWidth * scale, naturalHeight() * scale)).size();
}

double DockCardView::naturalHeight() const
{
    return CardStackGeometry::naturalHeight(kind_, StatusFlags{});
}

void DockCardView::paintBackground(QPainter&, const QRectF&) {}

void DockCardView::paintContent(QPainter&, const QRectF&) {}

void DockCardView::paintOverSurface(QPainter&, const QRect&) const {}

const EnvironmentValues& DockCardView::environment() const
{
    return environment_->values();
}

bool DockCardView::showsOnlyOverlayOver(const QWidget* part) const
{
    // A child's geometry is already in the card's coordinates, as the other overload expects.
    return showsOnlyOverlayOver(part, part->geometry());
}

bool DockCardView::showsOnlyOverlayOver(const QWidget* part, const QRect& area) const
{
    for (const QObject* child : children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // Stacking order is not looked at: a visible sibling underneath `part` also gives false.
        // Hidden widgets don't count.
        if (widget && widget != part && widget != overlay_ && widget->isVisible() && widget->geometry().intersects(area))
            return false;
    }
    return true;
}

std::pair<int, bool> DockCardView::pictureLook() const
{
    return {static_cast<int>(environment().dockTheme), interaction().isHovered()};
}

bool DockCardView::isTinted() const
{
    return interaction().tintColor(DockPalette(environment().dockTheme)).alpha() > 0;
}

void DockCardView::paintOverlay(QPainter& painter, const QRect& exposed) const
{
    const QRectF card = cardRect();
    const double scale = environment().dockScale;
    const DockPalette palette(environment().dockTheme);
    if (surface_ == Surface::slab)
        CardSurface::paintOverlays(painter, surfaceRect(), palette, scale, exposed);
    // An empty `exposed` stands for the whole card. A subclass that overrides paintOverSurface
    // must override overSurfaceArea too, since the default empty region never intersects and the
    // hook is then skipped.
    if (overSurfaceArea().intersects(exposed.isEmpty() ? rect() : exposed)) {
        painter.save();
        paintOverSurface(painter, exposed);
        painter.restore();
    }
    // Painted last, so the tint also colours what paintOverSurface drew.
    const QColor tint = interaction().tintColor(palette);
    if (tint.alpha() > 0) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        ExposedArea::fill(painter, card, CardSurface::cornerRadius * scale, tint, exposed);
        painter.restore();
    }
}

void DockCardView::paintEvent(QPaintEvent* event)
{
    // Kept only while this event paints, so that the hooks can read them through exposedRect() and
    // exposedRegion().
    exposed_ = event->rect();
    exposedRegion_ = event->region();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    const double scale = ViewEnvironment::of(this).dockScale;
    paintBackground(painter, card);
    if (surface_ == Surface::slab)
        CardSurface::paintFill(painter, surfaceRect(), DockPalette(environment().dockTheme), scale, exposed_);
    // Set after the background and slab, which therefore are not cut to the card's rounded shape;
    // only the content is.
    ExposedArea::clipTo(painter, card, CardSurface::cornerRadius * scale, exposed_);
    paintContent(painter, card);
    exposed_ = QRect();
    exposedRegion_ = QRegion();
}

QPointF DockCardView::pointerInWindow(const QMouseEvent* event) const
{
    // Window coordinates stay steady while the card itself moves under the pointer. Measured in
    // the card's own coordinates, the distance would shrink as the card followed the drag.
    return QPointF(window()->mapFromGlobal(event->globalPosition()));
}

void DockCardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressing_ = true;
    dragging_ = false;
    pressPointer_ = pointerInWindow(event);
    interaction_->pressBegan();
    event->accept();
}

void DockCardView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressing_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF pointer = pointerInWindow(event);
    // Without a delegate no drag starts, and a release inside the card still counts as a tap
    // however far the pointer went.
    if (!dragging_ && dragDelegate_ && CardReorder::startsReorder(pressPointer_, pointer)) {
        dragging_ = true;
        grabMouse();
    }
    // The move that starts the drag is reported at once, with the full distance since the press:
    // pressed at y 200 and now at 207, the delegate gets 7, not the excess over the start
    // distance.
    if (dragging_ && dragDelegate_)
        dragDelegate_->cardDragChanged(*this, pointer.y() - pressPointer_.y(), pointer);
    event->accept();
}

void DockCardView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of another button leaves a left press or drag running.
    if (event->button() != Qt::LeftButton || !pressing_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressing_ = false;
    interaction_->pressEnded();
    const QPointF pointer = pointerInWindow(event);
    if (dragging_) {
        // Cleared before the delegate is told, so isDragging() is already false inside
        // cardDragEnded.
        dragging_ = false;
        releaseMouse();
        if (dragDelegate_)
            dragDelegate_->cardDragEnded(*this, pointer.y() - pressPointer_.y(), pointer);
    } else if (rect().contains(event->position().toPoint()) && onTap_) {
        // The tap may take the card away (a flyout that hides it); call it last.
        const std::function<void()> tap = onTap_;
        // Runs from the local copy, so replacing onTap_ during the call cannot destroy the
        // function being executed.
        tap();
    }
    event->accept();
}

void DockCardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    refreshEffect();
}

void DockCardView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    refreshEffect();
}

bool DockCardView::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // Widgets a card adds stay under its outline and tint.
        const QObject* child = static_cast<QChildEvent*>(event)->child();
        // The event arrives while the child is still being added, so raising waits for the next
        // turn of the event loop. With the overlay as context, the call is dropped if the overlay
        // is gone by then. While the overlay itself is being made, overlay_ is still null.
        if (overlay_ && child != overlay_ && child->isWidgetType())
            QTimer::singleShot(0, overlay_, [overlay = overlay_] { overlay->raise(); });
    } else if (event->type() == ViewEnvironment::ChangeEvent::eventType() || event->type() == QEvent::ParentChange) {
        // A new parent can bring a different environment, so reparenting is treated like an
        // environment change.
        refreshEffect();
        update();
        if (overlay_)
            overlay_->update();
    }
    return QWidget::event(event);
}

void DockCardView::refreshEffect()
{
    effect_->setCard(cardRect());
}

double DockCardView::shadowStrength() const
{
    const EnvironmentValues& values = environment();
    // Slab and shadowOnly cards both go on to the theme's strength.
    if (surface_ == Surface::none || values.widgetPreview)
        return 0;
    return DockPalette(values.dockTheme).shadowStrength();
}

} // namespace pellorin
