#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace pellorin {

// Runs an action when a widget is clicked with the right mouse button, anywhere on it,
// children included. The right press is taken: nothing below sees it, and no context menu
// opens. Every other click, hovering and scrolling reach the widget as before; a Control-click
// with the left button is a left click. While the widget's environment has the
// widget-preview flag set, right clicks too pass through untouched.
//
//   new RightClick(card, [this] { openMenu(); });
//
// Owned by the widget (its QObject parent); main thread only.
class RightClick final : public QObject {
    Q_OBJECT
public:
    RightClick(QWidget* widget, std::function<void()> action);

    // The action the next right click runs.
    void setAction(std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    void unwatch(QObject* object);

    QWidget* widget_;
    std::function<void()> action_;
};

} // namespace pellorin
