#pragma once

#include "dock/DockPalette.h"
#include "flyout/EnvironmentSized.h"
#include "store/model/DockFont.h"
#include "store/model/FlyoutSize.h"

#include <QWidget>

class QPainter;

namespace pellorin {

class AnimatedValue;

// The capsule that names the day a task is planned for: "Today", "Tomorrow" or the short
// date, in the warning colour when the task is overdue, white on the accent while the task is
// the one being planned. A label only; its host decides what a click does.
//
// A host that moves the task to another day animates it: the capsule springs to the new
// text's width while the texts cross-fade, and the chip fades in when it comes and out when
// it goes.
class TaskDayChip final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    explicit TaskDayChip(QWidget* parent = nullptr);

    // `today` and `tomorrow` are the day keys the chip compares `day` with. With `animated`
    // the chip springs to the new text.
    void setDay(const QString& day, const QString& today, const QString& tomorrow, bool animated = false);
    void setOverdue(bool overdue);
    // With `animated` the change eases over 0.16 s.
    void setActive(bool active, bool animated = true);
    // Whether the chip is shown. With `animated` it fades in, or fades out and then hides;
    // while it fades out it takes no clicks.
    void setPresent(bool present, bool animated);
    // The text the chip shows, or is springing to.
    QString text() const { return text_; }
    bool isOverdue() const { return overdue_; }
    bool isActive() const { return active_; }
    bool isPresent() const { return present_; }
    // The chip is still springing to its text or its presence.
    bool isMoving() const;

    // The chip's size and drawing, shared with the board's cards. `active` runs from 0 to 1.
    static QFont font(FlyoutSize size, DockFont face);
    static QSizeF chipSize(FlyoutSize size, DockFont face, const QString& text);
    static void paint(QPainter& painter, const QRectF& rect, const DockPalette& palette, FlyoutSize size,
                      DockFont face, const QString& text, bool overdue, double active);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The capsule as drawn now.
    QSizeF capsuleSize() const;

    QString text_;
    // The text the chip springs from, while `change_` runs from 0 to 1.
    QString previousText_;
    bool overdue_ = false;
    bool active_ = false;
    bool present_ = true;
    AnimatedValue* activeProgress_;
    AnimatedValue* change_;
    AnimatedValue* presence_;
};

} // namespace pellorin
