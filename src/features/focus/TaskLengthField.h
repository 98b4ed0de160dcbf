#pragma once

#include <QWidget>

namespace pellorin {

class AnimatedValue;
class DurationField;

// The small framed box in which a task's length is typed: a DurationField that takes the
// focus as soon as it is shown, on the field fill, outlined in the accent colour while an
// edit runs and in the control outline otherwise.
class TaskLengthField final : public QWidget {
    Q_OBJECT
public:
    explicit TaskLengthField(int seconds, QWidget* parent = nullptr);

    DurationField* field() const { return field_; }
    void setSeconds(int seconds);
    bool isFocused() const { return focused_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // Every committed length, within 30 ... 5999 seconds.
    void changed(int seconds);
    // An edit began (true) or ended (false).
    void editingChanged(bool editing);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF boxRect() const;
    void placeField();

    DurationField* field_;
    AnimatedValue* focus_;
    bool focused_ = false;
};

} // namespace pellorin
