#pragma once

// A desktop of one colour for the end-to-end tests that read the program's panels off the
// screen: a window over the whole screen under every panel, and how far a pixel lies from it.

#include <QColor>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace pellorin::test {

inline const QColor kDesktopColour(40, 160, 60);

// The desktop: one colour over the whole screen, under every panel.
class Desktop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kDesktopColour); }
};

// How far `colour` lies from the desktop's colour darkened or brightened by any amount (the
// shadow of a flyout over it): what a panel adds to the desktop where it is drawn, however
// transparent. The panels' own colours are neutral greys, far from that green.
inline double apartFromTheDesktop(QRgb colour)
{
    const double r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    const double dr = kDesktopColour.red(), dg = kDesktopColour.green(), db = kDesktopColour.blue();
    const double along = (r * dr + g * dg + b * db) / (dr * dr + dg * dg + db * db);
    return std::hypot(r - along * dr, g - along * dg, b - along * db);
}

} // namespace pellorin::test
