/*
 * Takes a panel's view as its child on a translucent ground, and retells the environment only
 * after that.
 */
#include "updates/UpdateThemeRoot.h"

#include "flyout/FlyoutKit.h"

namespace pellorin {

UpdateThemeRoot::UpdateThemeRoot(AppStore& store, QWidget* content, QWidget* parent)
    : FlyoutThemeRoot(store, parent), content_(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    content_->setParent(this);
    kit::retellEnvironment(this);
}

} // namespace pellorin
