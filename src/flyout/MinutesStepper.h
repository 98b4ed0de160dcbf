#pragma once

#include "flyout/EnvironmentSized.h"

#include <QString>
#include <QWidget>

namespace pellorin {

class FlyoutIconButton;

// A whole number changed by a fixed step between two bounds, with a minus and a plus button
// around the value and its unit ("45 min"). It never changes its value itself: a click
// reports the proposed value through changeRequested(), and the owner passes the value it
// keeps back with setValue(). A step that would leave the range is not offered.
class MinutesStepper final : public QWidget {
    Q_OBJECT
public:
    MinutesStepper(int value, int minimum, int maximum, int step, const QString& unit, QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int value);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int step() const { return step_; }
    QString unit() const { return unit_; }

    // The value and its unit as shown: "45 min".
    QString valueText() const;
    bool canDecrease() const;
    bool canIncrease() const;

    FlyoutIconButton* minusButton() const { return minus_; }
    FlyoutIconButton* plusButton() const { return plus_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void changeRequested(int value);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void place();
    QRectF valueRect() const;

    int value_;
    int minimum_;
    int maximum_;
    int step_;
    QString unit_;
    FlyoutIconButton* minus_;
    FlyoutIconButton* plus_;
};

// The muted explanatory text under a flyout's controls, wrapped onto as many lines as it
// needs.
class FlyoutCaption final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    explicit FlyoutCaption(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont captionFont() const;

    QString text_;
};

} // namespace pellorin
