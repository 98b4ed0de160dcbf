#pragma once

#include "flyout/FlyoutThemeRoot.h"

namespace pellorin {

// The outermost widget of a raised panel: it holds one view at the view's own size and gives
// it the store's resolved look and flyout size, following both while the panel is up.
class UpdateThemeRoot : public FlyoutThemeRoot {
    Q_OBJECT

public:
    UpdateThemeRoot(AppStore& store, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

// What's New's root is the same.
class WhatsNewThemeRoot final : public UpdateThemeRoot {
    Q_OBJECT

public:
    using UpdateThemeRoot::UpdateThemeRoot;
};

} // namespace pellorin
