#pragma once

#include <QObject>

namespace pellorin {

class AppStore;

// Whether the tray item should be there: the stored `showsMenuBarIcon`, followed as the
// store changes; `isShownChanged` fires only when the value turns.
class MenuBarPresence : public QObject {
    Q_OBJECT

public:
    explicit MenuBarPresence(AppStore& store, QObject* parent = nullptr);

    bool isShown() const { return isShown_; }

signals:
    void isShownChanged(bool isShown);

private:
    bool isShown_ = true;
};

} // namespace pellorin
