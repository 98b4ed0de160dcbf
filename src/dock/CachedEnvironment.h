#pragma once

#include "dock/ViewEnvironment.h"

#include <QObject>

#include <optional>

class QWidget;

namespace pellorin {

// A widget's environment values, read once and kept until they may have changed: for views
// that paint many frames a second (a moving strip of text, the water of a glass) and should not
// walk up their parents on every frame. Read afresh after a ViewEnvironment::ChangeEvent, a new
// parent, or a show (a show follows every move of the widget or one of its parents to another
// tree). Becomes a child of `widget`; main thread only.
class CachedEnvironment : public QObject {
public:
    explicit CachedEnvironment(QWidget* widget);

    const EnvironmentValues& values() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
    mutable std::optional<EnvironmentValues> values_;
};

} // namespace pellorin
