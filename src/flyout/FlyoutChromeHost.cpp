/*
 * Ties one chrome to the content and the entrance: arrow changes repaint, shown changes start the
 * entrance or exit.
 */
#include "flyout/FlyoutChromeHost.h"

#include "flyout/FlyoutEntrance.h"

#include <QVBoxLayout>

namespace pellorin {

FlyoutChromeHost::FlyoutChromeHost(FlyoutChrome& chrome, QWidget* content, QWidget* stage)
    : QWidget(stage), chrome_(&chrome), content_(content)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content_)
        layout->addWidget(content_);
    entrance_ = new FlyoutEntrance(this, stage, chrome.shown(), chrome.arrowEdge());
    connect(&chrome, &FlyoutChrome::arrowChanged, this, [this] { update(); });
    // The edge is read when the change comes, so it has to be set before shown.
    connect(&chrome, &FlyoutChrome::shownChanged, this,
            [this](bool shown) { entrance_->setShown(shown, chrome_->arrowEdge()); });
}

bool FlyoutChromeHost::covered() const
{
    // entrance_ stays null until the constructor has added the content.
    return entrance_ != nullptr && entrance_->covering();
}

} // namespace pellorin
