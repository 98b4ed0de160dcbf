#pragma once

#include "dock/DockPalette.h"
#include "flyout/EnvironmentSized.h"

#include <QWidget>

#include <functional>

namespace pellorin {

// One line of text in a look's colour, cut off at the end when it does not fit. The font
// and colour are asked for at every paint, so they follow the flyout size and the look.
class PaneText final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    using FontFor = std::function<QFont(const QWidget*)>;
    using ColorFor = std::function<QColor(const DockPalette&)>;

    PaneText(FontFor font, ColorFor color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FontFor font_;
    ColorFor color_;
    QString text_;
};

} // namespace pellorin
