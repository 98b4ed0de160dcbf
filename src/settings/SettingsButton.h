#pragma once

#include <QPushButton>

namespace pellorin {

class AnimatedValue;
class CursorArea;

// The look of every button on the Settings pages: the label at 12 px medium on a rounded fill
// with a one-pixel edge, hover and press fills from the Settings palette, and at 0.55 opacity
// with the subtitle colour and no pointing hand while disabled. A checkable button shows its
// checked state with the pressed fill (the segments of a picker).
class SettingsButton : public QPushButton {
    Q_OBJECT
public:
    explicit SettingsButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool isHovered() const { return hovered_; }
    // The fill drawn now, once its animations have settled.
    QColor settledFill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void checkStateSet() override;

private:
    void refresh();

    bool hovered_ = false;
    AnimatedValue* hover_;
    AnimatedValue* press_;
    CursorArea* cursor_;
};

} // namespace pellorin
