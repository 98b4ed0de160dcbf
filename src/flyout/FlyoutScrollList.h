#pragma once

#include <QRectF>
#include <QWidget>

class QScrollArea;

namespace pellorin {

class AnimatedValue;

// Where a scrolling list stands, from the height it shows and the frame of its content in
// its own coordinates (top 0 at the start, negative once scrolled down).
struct ScrollListGeometry {
    double height = 0;
    QRectF contentFrame;

    // The content is more than a point taller than the list.
    bool isScrollable() const;
    // More than a point of content is hidden above or below.
    bool moreAbove() const;
    bool moreBelow() const;
    // 0 at the top, 1 at the bottom; 0 when nothing overflows.
    double scrollProgress() const;
    // The thumb's length (height² ÷ content height, at least 22) and its distance from the top.
    double thumbLength() const;
    double thumbOffset() const;
};

// A vertical list of fixed height (setListHeight changes it in place, keeping the position) with soft fades at the edges that have more content beyond
// them and a slim thumb of its own (no system scroll bar). With `anchorBottom` it opens
// scrolled to the end.
//
// Rows may draw past the list (hover shadows, rows scaled up), so the widget is larger than
// the list by overhang() on every side and lays the rows out in listRect(); an edge with
// nothing beyond it shows the overhang, an edge with more content fades its rows out over the
// last 20 points inside the list and hides the overhang. A caller lines the list up with its
// neighbours by placing the widget overhang() further out (listRect() is where the list is).
//
// For a long list, make the content a FlyoutLazyColumn: the scroll list tells it what is in
// view as it scrolls, and it makes row widgets only there.
class FlyoutScrollList final : public QWidget {
    Q_OBJECT
public:
    FlyoutScrollList(double height, QWidget* content, bool anchorBottom = false, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    QScrollArea* scrollArea() const { return area_; }
    double listHeight() const { return height_; }
    // Gives the list a new height; the content and where it is scrolled to stay.
    void setListHeight(double height);
    ScrollListGeometry geometryNow() const;
    bool isHovered() const { return hovered_; }
    // Room past every edge of the list, and where the list itself sits in the widget.
    static constexpr int overhang() { return 10; }
    QRect listRect() const;
    // The mask's opacity (0 to 1) at `y` in widget coordinates, for the current position.
    double maskOpacityAt(double y) const;
    // The thumb as drawn now: its rectangle in widget coordinates and its opacity (it fades in
    // and out as the list becomes or stops being scrollable, and moves on an ease out).
    QRectF thumbRect() const;
    double thumbOpacity() const;
    // The strip the thumb runs in, from the widget's top to its bottom: all its drawing falls there.
    QRect thumbStrip() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // Writes where the list stands, and how far it goes, to the debug log.
    void logPosition();
    void applyMask();
    void showVisibleRange();
    // The part of the thumb's strip its current movement covers, from where it began to its
    // target: what a step of its fade, movement or hover redraws.
    QRect thumbSweep() const;

    double height_;
    bool anchorBottom_;
    bool anchored_ = false;
    // The scroll bar's maximum at its last change: a value there stood at the bottom.
    int bottomSeen_ = 0;
    bool hovered_ = false;
    QScrollArea* area_;
    QWidget* content_;
    QWidget* frame_;
    QWidget* thumb_;
    AnimatedValue* hover_;
    AnimatedValue* thumbOffset_;
    AnimatedValue* thumbShown_;
    QRectF lastFrame_;
    // The thumb's offset when its latest movement began.
    double sweepFrom_ = 0;
};

} // namespace pellorin
