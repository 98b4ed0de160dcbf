#pragma once

#include "dock/FloatingPanel.h"

#include <QPointF>
#include <QTimer>

#include <functional>
#include <optional>

class QMouseEvent;

namespace pellorin {

// The dock's own panel. It never takes the keyboard focus, stands wherever its owner puts
// it (partly or wholly off the screen, as hiding into the edge needs), and a press on it
// raises it above other windows without activating the program.
//
// Alt-drag (Alt is the Option key here) moves the dock: a left press with Alt held, while
// `optionDragEnabled` answers true, starts a drag that runs until the left button is
// released, whether or not Alt is still held; every movement reports to `onOptionDrag`
// the pointer's offset from where the drag began, in screen coordinates, and the release
// reports the final offset with `ended` true. Those events never reach the content; every
// other event does.
//
// While the pointer is over the panel with Alt held (and dragging enabled) the open hand
// shows, and the panel holds the pointer, so that an Alt-press reaches the dock rather than
// the window manager's own Alt-drag; a drag shows the closed hand; once both end, the
// content's own cursors come back. The hover check runs when the pointer enters the panel,
// with mouse tracking on (the owner switches it on) whenever it moves over it, and, while
// the pointer rests over the panel, every few hundredths of a second: the panel never has
// the keyboard, so Alt going down or up over it comes with no event of its own, and the
// pointer must be held before the press, not at the next movement.
class DockPanel : public FloatingPanel {
    Q_OBJECT

public:
    explicit DockPanel(QWidget* content);
    ~DockPanel() override;

    // Asked at the start of every Alt-drag and every hover check; answers false by default.
    std::function<bool()> optionDragEnabled = [] { return false; };
    // Receives the drag's offset and whether it ended; none by default.
    std::function<void(QPointF offset, bool ended)> onOptionDrag;

    // The pointer's location in screen coordinates where the current drag began; none while
    // no drag is in progress.
    std::optional<QPointF> optionDragStart() const { return optionDragStart_; }
    // Whether the panel shows the open hand.
    bool showingOpenHand() const { return showingOpenHand_; }

    // Where the hover check reads the keyboard modifiers held right now (the whole
    // keyboard's, not one event's); tests put their own here.
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's event path; true when the event is consumed.
    bool handleWindowEvent(QEvent* event);
    bool handleOptionDrag(QEvent* event);
    void updateHoverCursor(const QPointF& pointerInPanel);
    void setCursorShape(Qt::CursorShape shape);
    void restoreCursor();
    void holdPointer(bool hold);

    std::optional<QPointF> optionDragStart_;
    bool showingOpenHand_ = false;
    bool cursorOverridden_ = false;
    bool holdingPointer_ = false;
    std::function<Qt::KeyboardModifiers()> modifierSource_;
    // Reads the modifiers while the pointer is over the panel.
    QTimer* hoverPoll_;
};

} // namespace pellorin
