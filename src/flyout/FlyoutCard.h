#pragma once

#include "flyout/FlyoutBubble.h"
#include "store/model/DockEdge.h"

#include <QMarginsF>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <optional>

namespace pellorin {

class AnimatedValue;
class FlyoutChrome;
struct FlyoutBubble;

// The body of every flyout: the speech bubble with its arrow towards the dock, tinted and
// outlined in the look of its environment, with the content padded inside it. The arrow's
// edge and offset and the shown flag come from the flyout's chrome (FlyoutEnvironment); while
// the flyout is not shown the content is transparent and moved 12 points towards the dock,
// and it slides out of the bubble a moment after the flyout comes up. The card only moves the
// content: its opacity (contentAppearance) is drawn by the flyout's entrance, which draws the
// whole flyout while it moves (FlyoutEntrance). A click on the card that no control takes ends
// text editing in the flyout.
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

    // The tallest the card may be (the screen's available height): a content that does not
    // fit then scrolls inside the bubble, with the kit's slim scroll bar. None: the card is as
    // tall as its content.
    void setHeightLimit(std::optional<int> limit);
    std::optional<int> heightLimit() const { return heightLimit_; }
    // The scroll area the content stands in while it does not fit; null while it does.
    QScrollArea* scroller() const { return scroller_; }

    // The widget that shows the content: the content itself, or the scroll area around it.
    QWidget* shownContent() const;
    // How far the content has come in: 0 transparent and moved towards the dock, 1 in place.
    double contentAppearance() const;
    // The content is still coming in or going out.
    bool contentMoving() const;

signals:
    // The content moved on its way in or out, or came to rest (contentMoving() false).
    void contentMoved();

public:

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();
    void followChrome();
    void onShownChanged(bool shown);
    int contentHeight(int width) const;
    // Puts the content straight on the card or in the scroll area.
    void setScrolling(bool scrolling);

    double width_;
    double fixedPadding_ = -1;
    QPointer<QWidget> content_;
    QPointer<FlyoutChrome> chrome_;
    AnimatedValue* appearance_;
    std::optional<int> heightLimit_;
    QPointer<QScrollArea> scroller_;
    // The bubble's outline with its stroke, for the size, look and stroke it was made for.
    struct OutlineKey {
        QSize size;
        FlyoutBubble bubble;
        double stroke = 0;
        bool operator==(const OutlineKey&) const = default;
    };
    struct Outline {
        OutlineKey key;
        QPainterPath path;
    };
    std::optional<Outline> outline_;
};

} // namespace pellorin
