/*
 * Wraps the dock view in transparent margins and sets the scale and typeface in the environment
 * before that view is built. A size change of the dock view first resizes the root and is then
 * passed on, so listeners find the root already at its new size.
 */
#include "dock/DockRootView.h"

#include "dock/ViewEnvironment.h"
#include "store/AppStore.h"

#include <charconv>
#include <string>

namespace pellorin {

DockRootView::DockRootView(AppStore& store, DockDropState& dropState, DockEdge edge,
                           std::shared_ptr<DockActions> actions, double scale, DockView::Parts parts, QWidget* parent)
    : QWidget(parent), identity_(identity(scale, store.state().appearance.dockFont, edge))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // The scale and typeface every view of this dock reads; a dock of another scale or
    // typeface is another root.
    ViewEnvironment::setDockScale(this, scale);
    ViewEnvironment::setDockFont(this, store.state().appearance.dockFont);
    dockView_ = new DockView(store, dropState, std::move(parts), std::move(actions), this);
    connect(dockView_, &DockView::sizeChanged, this, [this] {
        layOut();
        emit sizeChanged();
    });
    layOut();
}

QString DockRootView::identity(double scale, DockFont font, DockEdge edge)
{
    // The shortest form of a double takes at most 24 characters, so the conversion always fits and
    // its error code needs no check.
    char text[64];
    const auto written = std::to_chars(std::begin(text), std::end(text), scale);
    std::string number(text, written.ptr);
    // Whole numbers keep a fractional digit ("1.0").
    if (number.find_first_of(".en") == std::string::npos)
        number += ".0";
    return QString::fromStdString(number) + QLatin1Char('|') + QString::fromLatin1(rawValue(font).data())
        + QLatin1Char('|') + QString::fromLatin1(rawValue(edge).data());
}

QSize DockRootView::fittingSize() const
{
    // Uses the size the cards are heading for, while sizeHint() follows the dock view's size at
    // this moment.
    return dockView_->settledSize().grownBy(margins);
}

QSize DockRootView::sizeHint() const
{
    return dockView_->size().grownBy(margins);
}

void DockRootView::layOut()
{
    dockView_->move(margins.left(), margins.top());
    resize(sizeHint());
}

} // namespace pellorin
