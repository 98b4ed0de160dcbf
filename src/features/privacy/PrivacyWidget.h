#pragma once

#include "dock/DockCardView.h"

#include <functional>

namespace pellorin {

class AnimatedValue;
class AppStore;
class PrivacySwitch;
class ScreenBlur;

// The privacy card: one large switch that puts the screen cover up in the stored look and
// takes it down again. The card around the switch opens the privacy flyout (a click or a
// right click). In the widget gallery the switch shows on and does nothing.
class PrivacyWidget final : public DockCardView {
    Q_OBJECT

public:
    PrivacyWidget(AppStore& store, ScreenBlur& blur, std::function<void()> onTap, std::function<void()> onOpenFlyout,
                  QWidget* parent = nullptr);

    PrivacySwitch& switchView() const { return *switch_; }
    // The pointer is over the card outside the switch (the card's own hover fill shows).
    bool showsHoverFill() const;

protected:
    void paintBackground(QPainter& painter, const QRectF& card) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    ScreenBlur& blur_;
    std::function<void()> onTap_;
    PrivacySwitch* switch_;
    AnimatedValue* fill_;
    bool hovered_ = false;
};

} // namespace pellorin
