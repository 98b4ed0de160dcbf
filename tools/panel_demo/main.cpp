// Shows each panel class with sample content on the current X display, over a busy
// ordinary window, then prints one line per panel ("panel NAME WINDOW-ID X Y WIDTH
// HEIGHT") and "ready", and stays until it is stopped. tools/panel-screenshots runs it.
// With --tray-menu it shows the tray item's menu instead, under a dark or a light desktop
// palette, as the one panel "menu".
//
//   panel_demo [--theme dark|light] [--tray-menu]

#include "SampleContent.h"
#include "TrayMenuSample.h"

#include "dock/CalloutPanel.h"
#include "dock/DockPanel.h"
#include "dock/FlyoutPanel.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace pellorin;
using namespace pellorin::demo;

namespace {

struct Shown {
    const char* name;
    QWidget* panel;
};

void place(FloatingPanel& panel, const QRect& frame, const QRect& content)
{
    panel.setGeometry(frame);
    panel.setInputShape(content, 18);
    panel.show();
}

// Once the windows have settled, prints where each one is, then "ready".
void announce(std::vector<Shown> shown)
{
    QTimer::singleShot(1500, [shown] {
        for (const Shown& entry : shown) {
            const QRect frame = entry.panel->geometry();
            std::printf("panel %s 0x%llx %d %d %d %d\n", entry.name,
                        static_cast<unsigned long long>(entry.panel->winId()), frame.x(), frame.y(), frame.width(),
                        frame.height());
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int themeAt = int(arguments.indexOf(QStringLiteral("--theme")));
    const DockTheme theme = themeAt >= 0 && arguments.value(themeAt + 1) == QStringLiteral("light")
        ? DockTheme::light
        : DockTheme::dark;

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Backdrop backdrop;
    backdrop.setGeometry(screen);
    backdrop.show();

    if (arguments.contains(QStringLiteral("--tray-menu"))) {
        useDesktopPalette(theme);
        // Where a tray at the top right of the screen would open it.
        TrayMenuSample trayMenu(QPoint(screen.width() - 320, 36));
        announce({{"menu", &trayMenu.menu()}});
        return app.exec();
    }

    auto* dockContent = new DockSample(theme, {QStringLiteral("12:45"), QStringLiteral("Focus 25:00"),
                                               QStringLiteral("Battery 82 %"), QStringLiteral("Water 3 / 8")});
    DockPanel dock(dockContent);
    const int dockHeight = 560;
    place(dock, QRect(12, (screen.height() - dockHeight) / 2, 180, dockHeight),
          QRect(kMargin, kMargin, 180 - 2 * kMargin, dockHeight - 2 * kMargin));

    auto* flyoutContent = new PaneSample(theme, PaneSample::Tint::panel, QStringLiteral("Focus"), true);
    FlyoutPanel flyout(flyoutContent);
    place(flyout, QRect(210, 300, 360, 200), QRect(kMargin, kMargin, 360 - 2 * kMargin, 200 - 2 * kMargin));
    flyout.activateWindow();

    auto* calloutContent =
        new PaneSample(theme, PaneSample::Tint::callout, QStringLiteral("Time for a glass of water"), false);
    CalloutPanel callout(calloutContent);
    place(callout, QRect(210, 560, 320, 90), QRect(kMargin, kMargin, 320 - 2 * kMargin, 90 - 2 * kMargin));

    auto* toastContent = new PaneSample(theme, PaneSample::Tint::panel, QStringLiteral("Copied"), false);
    FloatingPanel toast(toastContent);
    place(toast, QRect((screen.width() - 200) / 2, screen.height() - 140, 200, 80),
          QRect(kMargin, kMargin, 200 - 2 * kMargin, 80 - 2 * kMargin));

    announce({{"dock", &dock}, {"flyout", &flyout}, {"callout", &callout}, {"toast", &toast}});
    return app.exec();
}
