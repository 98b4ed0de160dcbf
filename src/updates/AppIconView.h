#pragma once

#include <QWidget>

namespace pellorin {

// The application's icon (resources/AppIcon.svg) drawn at a fixed square size.
class AppIconView final : public QWidget {
    Q_OBJECT

public:
    AppIconView(int side, QWidget* parent = nullptr);

    // The resource path of the icon.
    static QString resourcePath();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace pellorin
