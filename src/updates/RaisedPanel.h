#pragma once

#include "dock/FloatingPanel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace pellorin {

// A panel that comes up on its own (the update and What's New panels): it can take the
// keyboard, but shows without activating, so Return and Esc stay with the window the user
// types in until a click into the panel makes it key. Then Return runs `onDefault` and Esc
// `onCancel`. Its content is moved by dragging its background.
class RaisedPanel : public FloatingPanel {
    Q_OBJECT

public:
    explicit RaisedPanel(QWidget* content);

    std::function<void()> onCancel;
    std::function<void()> onDefault;

    // Where a panel whose visible body is `body` (in the panel's coordinates) goes
    // on a screen whose available area is `available`: the body centred across, and raised
    // above the centre by 6 % of the available height. Halves round away from zero.
    static QPoint placement(const QRect& available, const QRect& body);

    // Whether the panel has an entry in the taskbar while it is up (none by default).
    bool showsTaskbarEntry() const { return showsTaskbarEntry_; }
    void setShowsTaskbarEntry(bool shows);

    // Sizes the panel to `size`, places it on the primary screen (the first one
    // without a primary; left where it is without any screen) and shows it above the other
    // windows without activating it.
    void orderFront(const QSize& size, const QRect& body);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTaskbarEntry();

    bool showsTaskbarEntry_ = false;
};

} // namespace pellorin
