#pragma once

#include <QAbstractButton>

namespace pellorin {

// Where no sticky is open: a dashed placeholder of the sheet's size with a plus and "New
// sticky"; a click adds a sticky. It grows by 1 % while hovered, into a margin of `overhang()`
// on every side that its layout leaves out (OverhangItem), so the grown corners are not cut.
class StickyEmptySheet final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StickyEmptySheet(QWidget* parent = nullptr);

    static constexpr int overhang() { return 3; }
    bool isHovered() const { return hovered_; }
    // The sheet's rectangle inside the widget, at rest.
    QRectF sheetRect() const;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool hovered_ = false;
};

// The small "New" button under the sheet layout's list and the wall; a click adds a sticky.
class StickyNewButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit StickyNewButton(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace pellorin
