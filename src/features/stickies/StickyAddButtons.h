#pragma once

#include <QAbstractButton>

namespace pellorin {

class AnimatedValue;

// Where no sticky is open: a dashed placeholder of the sheet's size with a plus and "New
// sticky"; a click adds a sticky. Hovered, its fill, its dashes and its plus deepen and it
// grows by 1 %, all on a spring of response 0.3 s and damping fraction 0.8; it grows into a
// margin of `overhang()` on every side that its layout leaves out (OverhangItem), so the grown
// corners are not cut.
class StickyEmptySheet final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StickyEmptySheet(QWidget* parent = nullptr);

    static constexpr int overhang() { return 3; }
    bool isHovered() const { return hovered_; }
    // The sheet's rectangle inside the widget, at rest.
    QRectF sheetRect() const;
    QSize sizeHint() const override;
    // How it is drawn now, on the way between rest and hovered: the scale about its centre
    // (1 at rest, 1.01 hovered), the opacity of the row fill (0.3, 1), the dashes' colour
    // (the control stroke, the hovered one) and the opacity of the plus in the ink (0.4, 0.85).
    double currentScale() const;
    double fillOpacity() const;
    QColor dashColour() const;
    double plusOpacity() const;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
    // 0 at rest, 1 hovered; a spring may carry it a little past either.
    AnimatedValue* hover_;
};

// The small "New" button under the sheet layout's list and the wall; a click adds a sticky.
// Hovered, its fill and its ink change over an ease-out curve of 0.15 s.
class StickyNewButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StickyNewButton(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;
    // How it is drawn now, on the way between rest and hovered: the fill behind it and the
    // colour of its plus and word.
    QColor fillColour() const;
    QColor inkColour() const;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
    // 0 at rest, 1 hovered.
    AnimatedValue* hover_;
};

} // namespace pellorin
