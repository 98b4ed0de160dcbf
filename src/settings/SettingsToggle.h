#pragma once

#include <QCheckBox>

namespace pellorin {

class AnimatedValue;
class CursorArea;

// The on/off switch of the Settings pages: a 32 × 18 track, the accent blue while on and the
// palette's edge colour while off, with a white knob that slides across. At 0.55 opacity and
// without the pointing hand while disabled.
class SettingsToggle final : public QCheckBox {
    Q_OBJECT
public:
    explicit SettingsToggle(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {32, 18}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void checkStateSet() override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    AnimatedValue* on_;
    CursorArea* cursor_;
};

} // namespace pellorin
