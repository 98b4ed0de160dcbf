#pragma once

#include <QAbstractButton>

namespace pellorin {

class AnimatedValue;

// A capsule button of the raised panels, of a fixed height whatever the flyout size: the plain
// kind in the look's button fill with ink text, the prominent one in the accent gradient
// with white semibold text. The whole capsule is the click area; the pointing hand shows over
// it. It never takes the keyboard focus (Return belongs to the panel).
class PanelButton final : public QAbstractButton {
    Q_OBJECT

public:
    PanelButton(const QString& title, bool prominent, int height, QWidget* parent = nullptr);

    bool isProminent() const { return prominent_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QFont titleFont() const;

    bool prominent_;
    int height_;
    AnimatedValue* hover_;
};

} // namespace pellorin
