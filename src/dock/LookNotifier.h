#pragma once

#include <QObject>

namespace pellorin {

// Where views that have no store learn that the desktop turned dark or light. Views that draw
// in a store's resolved look follow `AppStore::resolvedThemeChanged` instead, which the store
// also sends for this. The program connects its system appearance observer to both once.
// Main thread only.
class LookNotifier : public QObject {
    Q_OBJECT

public:
    static LookNotifier& shared();

signals:
    void systemAppearanceChanged();
};

} // namespace pellorin
