#pragma once

#include "store/model/DockEdge.h"

#include <QMarginsF>
#include <QPointer>
#include <QWidget>

namespace pellorin {

class AnimatedValue;
class FlyoutChrome;
struct FlyoutBubble;

// The body of every flyout: the speech bubble with its arrow towards the dock, tinted and
// outlined in the look of its environment, with the content padded inside it. The arrow's
// edge and offset and the shown flag come from the flyout's chrome (FlyoutEnvironment); while
// the flyout is not shown the content is transparent and moved 12 points towards the dock,
// and it slides out of the bubble a moment after the flyout comes up. A click on the card
// that no control takes ends text editing in the flyout.
class FlyoutCard final : public QWidget {
    Q_OBJECT
public:
    // `width` is the bubble's body width, without the arrow.
    explicit FlyoutCard(double width, QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    void setContent(QWidget* content);
    double bodyWidth() const { return width_; }
    void setBodyWidth(double width);

    // The inner padding on every side: 20 points scaled by the flyout size, unless a card
    // fixes its own (a content that needs every point of its width).
    double padding() const;
    void setFixedPadding(double points);

    // The padding around the content: the inner padding on every side plus the arrow's depth
    // on the side that carries the arrow.
    QMarginsF contentMargins() const;
    // The outline for the current size, look and chrome.
    FlyoutBubble bubble() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();
    void followChrome();
    void onShownChanged(bool shown);
    int contentHeight(int width) const;

    double width_;
    double fixedPadding_ = -1;
    QPointer<QWidget> content_;
    QPointer<FlyoutChrome> chrome_;
    AnimatedValue* appearance_;
};

} // namespace pellorin
