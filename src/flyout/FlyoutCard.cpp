#include "flyout/FlyoutCard.h"

#include "dock/AnimatedValue.h"
#include "dock/PanelOutline.h"
#include "dock/Spring.h"
#include "dock/ViewEnvironment.h"
#include "dock/WholePixels.h"
#include "flyout/FlyoutBubble.h"
#include "flyout/FlyoutChrome.h"
#include "flyout/FlyoutChromeHost.h"
#include "flyout/FlyoutComposer.h"
#include "flyout/FlyoutKit.h"
#include "flyout/SlimScrollBar.h"
#include "platform/X11Window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pellorin {

namespace {

// How far the hidden content waits towards the dock.
constexpr double hiddenShift = 12;

QPointF towardsDock(DockEdge edge, double distance)
{
    switch (edge) {
    case DockEdge::left:
        return {-distance, 0};
    case DockEdge::right:
        return {distance, 0};
    case DockEdge::top:
        return {0, -distance};
    case DockEdge::bottom:
        return {0, distance};
    }
    return {};
}

const FlyoutChromeHost* hostOf(const QWidget* card)
{
    for (const QWidget* widget = card; widget != nullptr; widget = widget->parentWidget()) {
        if (const auto* host = qobject_cast<const FlyoutChromeHost*>(widget))
            return host;
    }
    return nullptr;
}

} // namespace

FlyoutCard::FlyoutCard(double width, QWidget* content, QWidget* parent)
    : QWidget(parent), width_(width), appearance_(new AnimatedValue(this, FlyoutEnvironment::of(this).shown ? 1 : 0))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(appearance_, &AnimatedValue::changed, this, [this] {
        placeContent();
        emit contentMoved();
    });
    connect(appearance_, &AnimatedValue::settled, this, &FlyoutCard::contentMoved);
    setContent(content);
    // The bubble with its arrow, its outline stroke included, is what the panel shows; while
    // the entrance draws the flyout, what it draws.
    // Made again only when the card's size, look or stroke changed: the panel reads it at every
    // paint of the card.
    new PanelOutline(this, [this] {
        if (const FlyoutChromeHost* host = hostOf(this); host != nullptr && host->covered())
            return QPainterPath();
        const OutlineKey key{size(), bubble(), kit::scaled(this, 1)};
        if (!outline_ || !(outline_->key == key)) {
            QPainterPath outline = key.bubble.path(QRectF(QPointF(), key.size));
            QPainterPathStroker stroke;
            stroke.setWidth(key.stroke);
            outline.addPath(stroke.createStroke(outline));
            outline_ = Outline{key, outline};
        }
        return outline_->path;
    });
}

void FlyoutCard::setContent(QWidget* content)
{
    if (content_ == content)
        return;
    delete content_;
    delete scroller_.data();
    content_ = content;
    if (content_ != nullptr) {
        content_->setParent(this);
        content_->show();
    }
    updateGeometry();
    placeContent();
}

void FlyoutCard::setBodyWidth(double width)
{
    width_ = width;
    updateGeometry();
    placeContent();
}

double FlyoutCard::padding() const
{
    return fixedPadding_ >= 0 ? fixedPadding_ : kit::scaled(this, 20);
}

void FlyoutCard::setFixedPadding(double points)
{
    fixedPadding_ = points;
    updateGeometry();
    placeContent();
}

QMarginsF FlyoutCard::contentMargins() const
{
    const double padding = this->padding();
    const double depth = kit::scaled(this, 12);
    QMarginsF margins(padding, padding, padding, padding);
    switch (FlyoutEnvironment::of(this).arrowEdge) {
    case DockEdge::left:
        margins.setLeft(padding + depth);
        break;
    case DockEdge::right:
        margins.setRight(padding + depth);
        break;
    case DockEdge::top:
        margins.setTop(padding + depth);
        break;
    case DockEdge::bottom:
        margins.setBottom(padding + depth);
        break;
    }
    return margins;
}

FlyoutBubble FlyoutCard::bubble() const
{
    const FlyoutEnvironment flyout = FlyoutEnvironment::of(this);
    return FlyoutBubble{kit::scaled(this, 18), kit::scaled(this, 12), kit::scaled(this, 26), flyout.arrowEdge,
                        flyout.arrowOffset};
}

int FlyoutCard::contentHeight(int width) const
{
    if (content_ == nullptr)
        return 0;
    if (content_->hasHeightForWidth())
        return content_->heightForWidth(width);
    const int hint = content_->sizeHint().isValid() ? content_->sizeHint().height() : content_->minimumSizeHint().height();
    return std::clamp(hint, content_->minimumHeight(), content_->maximumHeight());
}

QSize FlyoutCard::sizeHint() const
{
    const QMarginsF margins = contentMargins();
    const bool sideways = !isHorizontal(FlyoutEnvironment::of(this).arrowEdge);
    const double width = width_ + (sideways ? kit::scaled(this, 12) : 0);
    const int inner = static_cast<int>(std::lround(width - margins.left() - margins.right()));
    int height = wholePixels(contentHeight(inner) + margins.top() + margins.bottom());
    if (heightLimit_)
        height = std::min(height, *heightLimit_);
    return {static_cast<int>(std::lround(width)), height};
}

void FlyoutCard::setHeightLimit(std::optional<int> limit)
{
    if (limit == heightLimit_)
        return;
    heightLimit_ = limit;
    updateGeometry();
    placeContent();
}

void FlyoutCard::setScrolling(bool scrolling)
{
    if (scrolling == (scroller_ != nullptr) || content_ == nullptr)
        return;
    if (!scrolling) {
        content_->setParent(this);
        content_->show();
        delete scroller_.data();
        return;
    }
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    // A click on a control inside leaves the focus where it is.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller->setWidgetResizable(true);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget;
    // The content's height changes reach the holder, no longer the card.
    holder->installEventFilter(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content_);
    scroller->setWidget(holder);
    // Set after setWidget, which turns the widget's fill on: the bubble shows through.
    holder->setAutoFillBackground(false);
    kit::useSlimScrollBar(scroller, kit::scrollThumbColour(kit::palette(this)));
    scroller_ = scroller;
    scroller->show();
    content_->show();
}

void FlyoutCard::placeContent()
{
    if (content_ == nullptr)
        return;
    const QMarginsF margins = contentMargins();
    const QRectF area = QRectF(rect()).marginsRemoved(margins);
    // A content taller than the card may be scrolls in it.
    setScrolling(heightLimit_ && height() >= *heightLimit_ &&
                 contentHeight(static_cast<int>(std::lround(area.width()))) > area.height() + 0.5);
    // The content moves by whole pixels and keeps its size at rest all the way (a size grown by
    // a part of a pixel would lay it out anew on every step).
    const double hidden = 1 - appearance_->value();
    const QPointF shift = towardsDock(FlyoutEnvironment::of(this).arrowEdge, hiddenShift * hidden);
    if (scroller_ != nullptr) {
        // The scroll bar stands in the padding on the right, the content keeps its width.
        const int bar = scroller_->verticalScrollBar()->sizeHint().width();
        const double room = std::max(0.0, margins.right() - kit::scaled(this, 4));
        scroller_->setGeometry(area.adjusted(0, 0, room, 0).toAlignedRect().translated(shift.toPoint()));
        scroller_->widget()->layout()->setContentsMargins(0, 0, std::max(0, static_cast<int>(room) - bar), 0);
    } else {
        content_->setGeometry(area.toAlignedRect().translated(shift.toPoint()));
    }
}

QWidget* FlyoutCard::shownContent() const
{
    if (scroller_ != nullptr)
        return scroller_;
    return content_;
}

double FlyoutCard::contentAppearance() const
{
    return std::clamp(appearance_->value(), 0.0, 1.0);
}

bool FlyoutCard::contentMoving() const
{
    return appearance_->value() != appearance_->target() || appearance_->isRunning();
}

void FlyoutCard::followChrome()
{
    FlyoutChrome* chrome = nullptr;
    for (QWidget* widget = this; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* host = qobject_cast<FlyoutChromeHost*>(widget)) {
            chrome = &host->chrome();
            break;
        }
    }
    if (chrome == chrome_)
        return;
    if (chrome_ != nullptr)
        disconnect(chrome_, nullptr, this, nullptr);
    chrome_ = chrome;
    if (chrome_ != nullptr) {
        connect(chrome_, &FlyoutChrome::shownChanged, this, &FlyoutCard::onShownChanged);
        connect(chrome_, &FlyoutChrome::arrowChanged, this, [this] {
            updateGeometry();
            placeContent();
            update();
        });
    }
    appearance_->setValue(FlyoutEnvironment::of(this).shown ? 1 : 0);
}

void FlyoutCard::onShownChanged(bool shown)
{
    if (shown)
        appearance_->animateTo(1, kit::springMilliseconds(0.42, 0.82), kit::springEasing(0.42, 0.82), 60);
    else
        appearance_->animateTo(0, 100, easeOutCurve());
}

bool FlyoutCard::event(QEvent* event)
{
    if (event->type() == ViewEnvironment::ChangeEvent::eventType()) {
        updateGeometry();
        placeContent();
    } else if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        followChrome();
    } else if (event->type() == QEvent::LayoutRequest) {
        // The content's height changed: the card's own size follows it.
        updateGeometry();
    }
    return QWidget::event(event);
}

bool FlyoutCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && scroller_ != nullptr && watched == scroller_->widget()) {
        updateGeometry();
        placeContent();
    }
    return QWidget::eventFilter(watched, event);
}

void FlyoutCard::mousePressEvent(QMouseEvent* event)
{
    // Empty card space: whatever is being edited stops being edited.
    if (bubble().path(QRectF(rect())).contains(event->position())) {
        if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && window()->isAncestorOf(focused))
            focused->clearFocus();
        event->accept();
        return;
    }
    event->ignore();
}

void FlyoutCard::resizeEvent(QResizeEvent* event)
{
    placeContent();
    QWidget::resizeEvent(event);
}

void FlyoutCard::paintEvent(QPaintEvent*)
{
    const DockPalette palette = kit::palette(this);
    const QRectF bounds(rect());
    const QPainterPath outline = bubble().path(bounds);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The tint stands for a material over a blur of what is behind. A flyout asks for no blur:
    // under a compositor the look's opaque backdrop beneath it keeps what is behind from
    // showing through its text (without one, the panel lays that backdrop there itself).
    if (X11Window::compositorPresent(window()->windowHandle()))
        painter.fillPath(outline, palette.opaqueBackdrop());
    painter.fillPath(outline, palette.panelTint());

    // A composer's rule runs across the whole body, past the padding its own column has.
    const double rule = kit::scaled(this, 1);
    for (const FlyoutComposerBar* bar : findChildren<FlyoutComposerBar*>()) {
        if (!bar->isVisibleTo(this))
            continue;
        const double y = bar->mapTo(this, QPoint(0, 0)).y() + bar->ruleTop();
        painter.save();
        painter.setClipPath(outline);
        painter.fillRect(QRectF(bounds.left(), y, bounds.width(), rule), FlyoutComposerBar::ruleColor(palette));
        painter.restore();
    }

    QPen pen(palette.panelStroke(), kit::scaled(this, 1), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
}

} // namespace pellorin
