#pragma once

#include "flyout/EnvironmentSized.h"
#include "store/coding/Date.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

class AnimatedValue;
class AppStore;
class FlyoutHeader;
class RollingText;

// The hydration flyout's second column: the drinks of the last fourteen days as bars scaled
// to the best day, a line naming the day under the pointer (today when the pointer is on no
// bar) with its count, the weekday letters, and the streak, the fourteen-day average and the
// best day. It reads the store and never writes it; its only state is the hovered bar.
class HydrationHistoryPane final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT

public:
    static constexpr int dayCount = 14;

    explicit HydrationHistoryPane(AppStore& store, QWidget* parent = nullptr);

    std::optional<int> hoveredBar() const { return hovered_; }
    // The bar under `point` (the whole slot), none elsewhere.
    std::optional<int> barAt(QPointF point) const;
    // The slot of bar `index`: its hover area.
    QRectF barRect(int index) const;

    // What the pane shows, worked out afresh from the store.
    struct Figures {
        std::vector<Date> days;
        std::vector<std::int64_t> counts;
        std::int64_t peak = 1;
        QString hoverLabel;
        QString hoverCount;
        QString streakValue;
        QString streakUnit;
        bool streakAccented = false;
        QString averageValue;
        QString bestValue;
        QString bestUnit;
    };
    Figures figures() const;
    QString barHelpText(int index) const;
    // The share of the chart's height bar `index` fills now (it springs to each new share).
    double barShare(int index) const;
    // How far bar `index` has grown into its hovered state, 0 to 1.
    double barHover(int index) const;
    // How far the hover line has faded over to the day now in focus, 0 to 1.
    double hoverLineFade() const;
    // The figures as drawn now; each rolls to a new value.
    QString hoverCountShown() const;
    QString statValueShown(int line) const;

    double paneWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A pane shown again starts with no bar hovered.
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void setHovered(std::optional<int> bar);
    QRectF chartRect() const;
    double contentTop() const;

    AppStore& store_;
    FlyoutHeader* header_;
    std::optional<int> hovered_;
    std::array<AnimatedValue*, dayCount> shares_{};
    std::array<AnimatedValue*, dayCount> hovers_{};
    AnimatedValue* lineFade_;
    QString previousLabel_;
    bool previousHovering_ = false;
    RollingText* hoverCount_;
    std::array<RollingText*, 3> stats_{};
};

} // namespace pellorin
