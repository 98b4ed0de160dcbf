#pragma once

#include "dock/DockCardView.h"
#include "store/coding/Date.h"

#include <array>
#include <functional>

namespace pellorin {

class AnimatedValue;
class AppStore;

// The habits card: the last 36 days, today at the bottom right, as a 6 × 6 grid of dots
// shaded by the tasks finished each day, with a tooltip per dot. A dot pops when its level
// changes while shown. A click or right click runs `onOpen`.
class ActivityGridWidget final : public DockCardView {
    Q_OBJECT

public:
    static constexpr int dotCount = 36;

    ActivityGridWidget(AppStore& store, std::function<void()> onOpen, QWidget* parent = nullptr);
    ~ActivityGridWidget() override;

    const std::array<int, dotCount>& levels() const { return levels_; }
    // How far a dot has come from its previous level's colour to its level's, 0 to 1; a change
    // of level eases in and out over 0.3 s.
    double shadeProgress(int index) const;
    // How much the dot is grown by its pop now (1 at rest).
    double popScale(int index) const;
    // The dot at `point` (widget coordinates), -1 for none.
    int dotAt(QPointF point) const;
    QRectF dotRect(int index) const;
    QString helpText(int index) const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;

private:
    void refresh();
    void pop(int index);

    AppStore& store_;
    std::function<void()> onOpen_;
    std::array<int, dotCount> levels_{};
    std::array<int, dotCount> previousLevels_{};
    std::array<AnimatedValue*, dotCount> pops_{};
    // Each dot's way from its previous level's colour and ring (0) to its level's (1).
    std::array<AnimatedValue*, dotCount> shades_{};
    bool shownOnce_ = false;
};

} // namespace pellorin
