#pragma once

#include <QAbstractButton>
#include <QColor>

namespace pellorin {

class AnimatedValue;
class CursorArea;

// A round button drawn in a paper's ink: its symbol at half its size, bold, over a disc of the
// ink at 22 % while active, 14 % while hovered and 7 % at rest; the symbol at full ink while
// active, 75 % otherwise. A change of `active` eases out over 0.15 s; the hover tint changes
// at once. `size` points across, fixed. The label is its tooltip and accessible name; with
// showsHand the pointer shows a hand over it.
class StickyInkButton final : public QAbstractButton {
    Q_OBJECT
public:
    StickyInkButton(const QString& systemName, double size, bool showsHand, const QColor& ink, bool active,
                    const QString& label, QWidget* parent = nullptr);

    QString systemName() const { return systemName_; }
    void setSystemName(const QString& name);
    QString label() const { return label_; }
    void setLabel(const QString& label);
    bool isActive() const { return active_; }
    void setActive(bool active);
    QColor ink() const { return ink_; }
    void setInk(const QColor& ink);
    bool isHovered() const { return hovered_; }
    // The disc's opacity and the symbol's, as drawn now.
    double discOpacity() const;
    double symbolOpacity() const;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QString systemName_;
    double size_;
    QColor ink_;
    bool active_;
    AnimatedValue* activeness_; // 0 inactive, 1 active
    QString label_;
    bool hovered_ = false;
};

} // namespace pellorin
