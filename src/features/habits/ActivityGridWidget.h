#pragma once

#include "dock/DockCardView.h"
#include "store/coding/Date.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>

namespace pellorin {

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
    // The dot at `point` (widget coordinates), -1 for none.
    int dotAt(QPointF point) const;
    QRectF dotRect(int index) const;
    QString helpText(int index) const;

protected:
    void paintContent(QPainter& painter, const QRectF& card) override;
    bool event(QEvent* event) override;

private:
    void refresh();

    AppStore& store_;
    std::function<void()> onOpen_;
    std::array<int, dotCount> levels_{};
    std::array<double, dotCount> popStart_{};
    bool shownOnce_ = false;
    QElapsedTimer clock_;
    QTimer popTimer_;
};

} // namespace pellorin
