#pragma once

#include <QColor>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <functional>

namespace pellorin::test {

// How many pixels of two pictures differ by more than `tolerance` in a channel (alpha
// included); -1 when their sizes differ.
inline int differingPixels(const QImage& one, const QImage& other, int tolerance = 0)
{
    if (one.size() != other.size())
        return -1;
    int count = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            if (a == b)
                continue;
            count += std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance ||
                     std::abs(qBlue(a) - qBlue(b)) > tolerance || std::abs(qAlpha(a) - qAlpha(b)) > tolerance;
        }
    }
    return count;
}

// How many pixels of `image` are at least `lightness` light (0 to 255): how much of a light
// symbol shows over dark surroundings.
inline int lightPixels(const QImage& image, int lightness)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)).lightness() >= lightness;
    }
    return count;
}

// Paints a window whole through `paint` until two pictures in a row from `shown` are alike
// (right after a change of look a window can still change a few pixels over several paints);
// gives the last picture, or a null one when it never settled within `rounds`.
inline QImage paintedUntilAlike(const std::function<void()>& paint, const std::function<QImage()>& shown,
                                int rounds = 20)
{
    paint();
    QImage settled = shown();
    for (int again = 0; again < rounds; ++again) {
        paint();
        QImage next = shown();
        if (differingPixels(settled, next) == 0)
            return next;
        settled = std::move(next);
    }
    return QImage();
}

// The pixels of `part` as its window holds them (grabbed from the window system, not painted
// anew), in the format the checks compare.
inline QImage shownOnScreen(const QWidget& part)
{
    QWidget* window = part.window();
    const QRect at(part.mapTo(window, QPoint()), part.size());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace pellorin::test
