#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace pellorin {

// Reports the pointer entering and leaving a widget: `onChange` is told true on every entry
// and false on every exit. The reports come from Qt's Enter and Leave events, which X11
// delivers to windows of an inactive application too, so they arrive whether or not the
// program is active and whatever size the widget takes. The callback set last is the one
// called.
//
//   new HoverWatcher(notch, [this](bool hovered) { setHovered(hovered); });
//
// Owned by the widget (its QObject parent); main thread only.
class HoverWatcher final : public QObject {
    Q_OBJECT
public:
    HoverWatcher(QWidget* widget, std::function<void(bool)> onChange);

    void setOnChange(std::function<void(bool)> onChange);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(bool hovered) const;

    QWidget* widget_;
    std::function<void(bool)> onChange_;
};

} // namespace pellorin
