#pragma once

#include "dock/DockPalette.h"
#include "flyout/EnvironmentSized.h"

#include <QWidget>

#include <functional>

namespace pellorin {

// One line of text in a look's colour, cut off at the end when it does not fit. The font
// and colour are asked for at every paint, so they follow the flyout size and the look. A
// fixed text of the program (setFitsWhole) is never cut: its font shrinks to fit the width,
// down to 0.7 of its size, and past that it takes a second line.
class PaneText final : public kit::EnvironmentSized<QWidget> {
    Q_OBJECT
public:
    using FontFor = std::function<QFont(const QWidget*)>;
    using ColorFor = std::function<QColor(const DockPalette&)>;

    PaneText(FontFor font, ColorFor color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setFitsWhole(bool fitsWhole);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return fitsWhole_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FontFor font_;
    ColorFor color_;
    QString text_;
    bool fitsWhole_ = false;
};

} // namespace pellorin
