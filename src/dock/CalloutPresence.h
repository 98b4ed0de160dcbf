#pragma once

#include <QObject>

namespace pellorin {

// Whether the task callout beside the dock is showing. The dock window decides and sets it;
// the callout's view shows its bubble while it is true and plays its exit when it turns false.
// Main thread only.
class CalloutPresence : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool shown() const { return shown_; }
    void setShown(bool shown)
    {
        if (shown == shown_)
            return;
        shown_ = shown;
        emit shownChanged(shown);
    }

signals:
    void shownChanged(bool shown);

private:
    bool shown_ = false;
};

} // namespace pellorin
