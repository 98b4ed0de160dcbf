#pragma once

#include "settings/WidgetGallery.h"

class QCheckBox;

namespace pellorin {

class SettingsButton;

// The Widgets page: the widget gallery, "Keep what I copy" and "Reset Order".
class WidgetsPage final : public QWidget {
    Q_OBJECT
public:
    WidgetsPage(AppStore& store, CardFactory makeCard, DockDropState& dropState, QWidget* parent = nullptr);

    WidgetGallery* gallery() const { return gallery_; }
    QCheckBox* keepWhatICopy() const { return remembers_; }
    SettingsButton* resetOrder() const { return resetOrder_; }

    void sync();

private:
    AppStore& store_;
    WidgetGallery* gallery_;
    QCheckBox* remembers_;
    SettingsButton* resetOrder_;
};

} // namespace pellorin
