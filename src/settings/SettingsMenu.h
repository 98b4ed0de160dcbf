#pragma once

#include <QComboBox>

namespace pellorin {

// A menu of choices drawn in the Settings look in effect, light or dark: a rounded button in
// the button colours with the chosen item and a chevron; its list takes the window's palette.
class SettingsMenu final : public QComboBox {
    Q_OBJECT
public:
    explicit SettingsMenu(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pellorin
