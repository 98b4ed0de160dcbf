#pragma once

#include "dock/BackdropInk.h"
#include "dock/DockCardView.h"
#include "store/model/DockTheme.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace pellorin {

class AnimatedValue;
class AppStore;
class BackdropMonitor;
class BatteryMonitor;
struct BatteryState;
class RollingText;

// The battery card: the battery glyph with the charge and, under it, the status line, drawn
// straight over the desktop in the ink the backdrop calls for (light while hovered and in the
// widget gallery on the dark look). A click or right click runs the tap action. It follows the
// monitor, the store's battery settings and the backdrop's inks.
class BatteryWidget final : public DockCardView {
    Q_OBJECT

public:
    // `backdrop` may be null: the card then takes light ink on the dark look.
    BatteryWidget(AppStore& store, BatteryMonitor& monitor, BackdropMonitor* backdrop, std::function<void()> onTap,
                  QWidget* parent = nullptr);
    ~BatteryWidget() override;

    // The card's ink for its look, the backdrop's ink, the hover and the preview flag.
    BackdropInk ink() const;
    // How far the stack has come over to its ink, 0 to 1: a change of ink eases out over 0.3 s.
    double inkProgress() const;
    static BackdropInk inkFor(DockTheme theme, BackdropInk backdrop, bool hovered, bool preview);

    bool isHovered() const { return hovered_; }
    // The bar's width in points before scaling, as drawn now.
    double drawnBarWidth() const;
    QString statusLine() const;

protected:
    bool event(QEvent* event) override;
    void paintContent(QPainter& painter, const QRectF& card) override;

private:
    void refresh(bool animated);
    void setHovered(bool hovered);
    // Follows a change of ink: the stack fades over from the ink drawn before.
    void followInk();
    // What the card's face shows of the monitor's state: the glyph's charge, colour and bolt,
    // and the status line. A change elsewhere (the cycle count, the health) paints nothing.
    struct Face {
        bool isPresent = false;
        std::int64_t percentage = 0;
        bool isCharging = false;
        QString statusLine;
        bool operator==(const Face&) const = default;
    };
    static Face faceOf(const BatteryState& state);

    AppStore& store_;
    BatteryMonitor& monitor_;
    BackdropMonitor* backdrop_;
    bool hovered_ = false;
    AnimatedValue* bar_;
    AnimatedValue* hover_;
    AnimatedValue* figuresShown_;
    RollingText* figures_;
    std::optional<Face> face_;
    BackdropInk shownInk_;
    BackdropInk previousInk_;
    AnimatedValue* inkFade_; // 0 at the previous ink to 1 at the shown one
};

} // namespace pellorin
