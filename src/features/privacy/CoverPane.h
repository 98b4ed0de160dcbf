#pragma once

#include <QEasingCurve>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

class QScreen;

namespace pellorin {

// A screen as the covers see it.
struct CoverScreen {
    QString name;
    QRect geometry;
    QScreen* screen = nullptr; // none in tests
    double pixelRatio = 1;     // device pixels per geometry unit
};

// One cover window over one screen, as the screen cover drives it.
class CoverPane {
public:
    virtual ~CoverPane() = default;

    // Shows the window at `opacity`, above every other window.
    virtual void showRaised(double opacity) = 0;
    // Animates the window's opacity; `done` runs afterwards, never from inside the call.
    virtual void fadeTo(double opacity, double seconds, const QEasingCurve& curve, std::function<void()> done) = 0;
    // Puts the window above every other window again.
    virtual void raise() = 0;
    virtual void hide() = 0;
};

// What a pane is made from.
struct CoverPaneSpec {
    CoverScreen screen;
    bool dark = false;
    bool sheen = false;
    QImage frost; // the frosted picture of the screen; null for an even frosted grey
};

} // namespace pellorin
