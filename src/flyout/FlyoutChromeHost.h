#pragma once

#include "flyout/FlyoutChrome.h"

#include <QPointer>
#include <QWidget>

namespace pellorin {

class FlyoutEntrance;

// The widget between a flyout's theme root and its content: it hands its controller's
// FlyoutChrome on to the content (see FlyoutEnvironment), repaints the content when the arrow
// moves, and runs the entrance or exit (FlyoutEntrance) when the chrome's `shown` changes.
// The content fills the host.
//
// `stage` becomes the host's parent; the entrance draws over all of it, so it should leave
// room around the host for the shadow and the slide (the panel's margins).
class FlyoutChromeHost : public QWidget {
    Q_OBJECT

public:
    FlyoutChromeHost(FlyoutChrome& chrome, QWidget* content, QWidget* stage);

    FlyoutChrome& chrome() const { return *chrome_; }
    QWidget* content() const { return content_; }
    FlyoutEntrance& entrance() const { return *entrance_; }
    // The entrance draws the flyout now, the live widgets hidden under it.
    bool covered() const;

private:
    QPointer<FlyoutChrome> chrome_;
    QWidget* content_;
    FlyoutEntrance* entrance_ = nullptr;
};

} // namespace pellorin
