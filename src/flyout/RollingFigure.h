#pragma once

#include "dock/DockPalette.h"
#include "flyout/EnvironmentSized.h"

#include <QWidget>

#include <functional>

namespace pellorin {

class RollingText;

// One line of figures in a look's colour whose changed characters roll to the new text over
// a spring (see RollingText): downwards for figures that count down, upwards for those that
// count up. A change while hidden stands at once. The font and colour are asked for at every
// paint, so they follow the flyout size and the look.
class RollingFigure final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    using FontFor = std::function<QFont(const QWidget*)>;
    using ColorFor = std::function<QColor(const DockPalette&)>;
    enum class Direction { down, up };

    RollingFigure(FontFor font, ColorFor color, double response, double dampingFraction, Direction direction,
                  QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setDirection(Direction direction) { direction_ = direction; }
    bool isMoving() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FontFor font_;
    ColorFor color_;
    Direction direction_;
    RollingText* rolling_;
};

} // namespace pellorin
