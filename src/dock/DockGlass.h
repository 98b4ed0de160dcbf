#pragma once

#include <QPainterPath>
#include <QWidget>

namespace pellorin {

// The translucent material the dock draws behind its cards: a rounded pane tinted dark or
// light from the palette. With a compositor the pane is see-through, and where the
// compositor offers blur behind windows (KWin) the glass asks for it over its own rounded
// area; without a compositor translucent pixels would show black, so the pane is drawn in
// its opaque variant instead. The glass never dims, whether or not its window is active.
class DockGlass : public QWidget {
    Q_OBJECT

public:
    DockGlass(bool dark, qreal cornerRadius, QWidget* parent = nullptr);
    ~DockGlass() override;

    bool dark() const { return dark_; }
    void setDark(bool dark);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

    // The pane's colour: the see-through tint with a compositor, its opaque variant without.
    QColor fillColor(bool translucent) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The rounded pane, in the glass's own coordinates.
    QPainterPath outline() const;
    // Asks the compositor for blur behind the pane, or for none while the glass is hidden.
    void updateBlurBehind();

    bool dark_;
    qreal cornerRadius_;
};

} // namespace pellorin
