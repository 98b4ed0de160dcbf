#pragma once

#include <QObject>

namespace pellorin {

// Where views learn that the desktop turned dark or light: the store resolves the look
// "system" through the appearance source the program gives it, but does not announce a change
// of that source. The program connects its system appearance observer once:
//
//   QObject::connect(&SystemAppearance::shared(), &SystemAppearance::changed,
//                    &LookNotifier::shared(), &LookNotifier::systemAppearanceChanged);
//
// and every view that draws in the resolved look (the dock, the flyouts, the cursor toast)
// re-reads it on `systemAppearanceChanged`. Main thread only.
class LookNotifier : public QObject {
    Q_OBJECT

public:
    static LookNotifier& shared();

signals:
    void systemAppearanceChanged();
};

} // namespace pellorin
