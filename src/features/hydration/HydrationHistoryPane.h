#pragma once

#include "flyout/EnvironmentSized.h"
#include "store/coding/Date.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace pellorin {

class AppStore;
class FlyoutHeader;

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

    double paneWidth() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF chartRect() const;
    double contentTop() const;

    AppStore& store_;
    FlyoutHeader* header_;
    std::optional<int> hovered_;
};

} // namespace pellorin
