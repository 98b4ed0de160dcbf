// The privacy cover's frost picture: what sits between the click on the switch and the cover,
// for one 4K screen's grab.

#include "features/privacy/ScreenBlur.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace pellorin;

namespace {

QImage desktop(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, width, height);
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(200, 120, 90));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(width / 8, height / 8, width / 2, height / 2), Qt::white);
    for (int y = height / 8; y < height * 5 / 8; y += 24)
        painter.fillRect(QRect(width / 8 + 20, y, width / 2 - 40, 12), QColor(30, 30, 30));
    return image;
}

void BM_FrostPicture4K(benchmark::State& state)
{
    const QImage grab = desktop(3840, 2160);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScreenBlur::frostPicture(grab));
}
BENCHMARK(BM_FrostPicture4K)->Unit(benchmark::kMillisecond);

} // namespace
