#pragma once

#include "dock/DockActions.h"
#include "dock/DockCardStack.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace pellorin {

class AnimatedValue;
class AppStore;
class DockDropState;
class DockGlass;
class DockMoveEffect;

// The dock itself: the rounded column holding the card stack over its material (the frosted
// glass of the flat and glass looks) and the look's wash, lined with a thin rim; below it,
// 18 points down, the settings handle while that option is on. Over the cards it can hold the
// required-update veil. While the whole dock is dragged along its edge it swells to 102 % and
// shows an accent border with a glow.
//
// It gives everything inside the resolved look and lets scrolling text run only while the
// pointer is over the dock; a click on a card goes to the debug log and to `openFlyout`, a
// click on the handle to `openSettings`, entering and leaving the dock to `hoverChanged`.
// The view sizes itself (its size follows the column as cards come, go and open room for a
// drop) and says so with `sizeChanged`. Main thread only.
class DockView : public QWidget {
    Q_OBJECT

public:
    // The corner radius of the column and the gap above the settings handle, in card points.
    static constexpr double cornerRadius = 50;
    static constexpr double handleSpacing = 18;
    // The settings handle's exact size, in card points.
    static constexpr double handleHeight = 117;
    // The handle's widget reaches this far above and below its frame (card points), so that
    // the handle can swell past its frame; it takes input only inside the frame.
    static constexpr double handleOverhang = 24;

    // Makes the settings handle with its tap action.
    using HandleFactory = std::function<QWidget*(std::function<void()> onTap, QWidget* parent)>;

    struct Parts {
        DockCardStack::CardFactory cards;
        HandleFactory settingsHandle;
    };

    DockView(AppStore& store, DockDropState& dropState, Parts parts, std::shared_ptr<DockActions> actions,
             QWidget* parent = nullptr);
    ~DockView() override;

    DockCardStack& stack() const { return *stack_; }
    QWidget* settingsHandle() const { return handle_; }
    // The rim lining the column, drawn over the cards.
    QWidget* rim() const { return rim_; }
    // The veil laid over the cards while an update is required; null takes it away.
    void setVeil(QWidget* veil);
    QWidget* veil() const { return veil_; }

    bool isHovered() const { return hovered_; }
    // The column's exact rectangle in the view's coordinates (at its current length).
    QRectF columnRect() const;
    // The size of the dock proper for the store as it is now, once the cards have settled: the
    // column and, below it, the settings handle's frame. The widget itself (sizeHint) also
    // holds a column that is still shrinking and the room below the handle that its swell
    // draws in.
    QSize settledSize() const;
    QSize sizeHint() const override;
    // The settled dock's length in card points (at scale 1), before rounding to whole pixels:
    // the column of `cards` with its padding and, `withHandle`, the settings handle below it.
    static double settledLength(const std::vector<DockCard>& cards, DockEdge edge, StatusFlags status,
                                bool withHandle);

signals:
    void sizeChanged();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void followState();
    void followLook();
    void followDropState();
    void layOut();
    // While the dock's own effect draws it, the cards' effects stand aside.
    void followMoveEffect();
    void setHovered(bool hovered);
    void cardClicked(FlyoutKind kind);
    QSize sizeFor(double columnLength, bool withHandle, bool withOverhang) const;
    // Where the rim may draw, in its own coordinates.
    QRegion rimArea() const;

    AppStore& store_;
    DockDropState& dropState_;
    Parts parts_;
    std::shared_ptr<DockActions> actions_;
    DockGlass* glass_;
    QWidget* wash_;
    DockCardStack* stack_;
    QWidget* rim_;
    QPointer<QWidget> veil_;
    QPointer<QWidget> handle_;
    DockMoveEffect* moveEffect_;
    AnimatedValue* moving_;
    bool hovered_ = false;
};

} // namespace pellorin
