#pragma once

#include "dock/DockPalette.h"
#include "store/model/FlyoutSize.h"

#include <QWidget>

class QPainter;

namespace pellorin {

class AnimatedValue;

// The capsule that names the day a task is planned for: "Today", "Tomorrow" or the short
// date, in the warning colour when the task is overdue, white on the accent while the task is
// the one being planned. A label only; its host decides what a click does.
class TaskDayChip final : public QWidget {
    Q_OBJECT
public:
    explicit TaskDayChip(QWidget* parent = nullptr);

    // `today` and `tomorrow` are the day keys the chip compares `day` with.
    void setDay(const QString& day, const QString& today, const QString& tomorrow);
    void setOverdue(bool overdue);
    // With `animated` the change eases over 0.16 s.
    void setActive(bool active, bool animated = true);
    QString text() const { return text_; }
    bool isOverdue() const { return overdue_; }
    bool isActive() const { return active_; }

    // The chip's size and drawing, shared with the board's cards. `active` runs from 0 to 1.
    static QFont font(FlyoutSize size);
    static QSizeF chipSize(FlyoutSize size, const QString& text);
    static void paint(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                      const QString& text, bool overdue, double active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool overdue_ = false;
    bool active_ = false;
    AnimatedValue* activeProgress_;
};

} // namespace pellorin
