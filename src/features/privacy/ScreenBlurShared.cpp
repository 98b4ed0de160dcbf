/*
 * Builds the program's one ScreenBlur on first use and ties it to the real screens, backlight and
 * input watch. The cover reaches the machine through the Platform functions filled in here, and
 * signals from the watch and from Qt's screen handling come back into it as globalPress,
 * raiseCovers and screensChanged. It owns the brightness and the watch as child objects, while the
 * backlight is deleted by hand when the cover goes. The application object has to exist before the
 * first call, since it becomes the cover's parent.
 */
#include "features/privacy/CoverWindow.h"
#include "features/privacy/ScreenBlur.h"
#include "features/privacy/ScreenBrightness.h"
#include "platform/Backlight.h"
#include "platform/ScreenGrab.h"
#include "platform/ScreenInputWatch.h"
#include "store/DebugLog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QRectF>
#include <QThreadPool>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace pellorin {

namespace {

QList<CoverScreen> machineScreens()
{
    QList<CoverScreen> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(CoverScreen{screen->name(), screen->geometry(), screen, screen->devicePixelRatio()});
    return screens;
}

QImage grabScreen(const CoverScreen& screen)
{
    if (!screen.screen)
        return {};
    // Window 0 stands for the whole screen. The picture passes through a QPixmap, which belongs to
    // the main thread, so the worker has a separate way to take it.
    return screen.screen->grabWindow(0).toImage();
}

void followScreens(ScreenBlur* blur)
{
    auto follow = [blur](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, blur, &ScreenBlur::screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        follow(screen);
    // A screen added later needs its own geometry connection. The lambda keeps a copy of follow,
    // because the local one is gone once this function returns.
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, blur, [blur, follow](QScreen* screen) {
        follow(screen);
        blur->screensChanged();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, blur, [blur] {
        // The list drops the screen after this signal.
        QTimer::singleShot(0, blur, &ScreenBlur::screensChanged);
    });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, blur, &ScreenBlur::screensChanged);
}

} // namespace

ScreenBlur& ScreenBlur::shared()
{
    static ScreenBlur* instance = [] {
        auto* backlight = new LogindBacklight();
        auto* brightness = new ScreenBrightness(backlight, [] {
            // Asked again at each use, so a change of primary screen counts even during a walk;
            // with no primary screen the answer is no.
            const QScreen* primary = QGuiApplication::primaryScreen();
            return primary && LogindBacklight::isBuiltInPanel(primary->name());
        });
        auto* watch = new ScreenInputWatch();
        // Any other window coming up, ours included (a callout), puts the covers on top again.
        watch->setIgnored([](quint32 window) {
            const QWidgetList widgets = QApplication::topLevelWidgets();
            return std::any_of(widgets.begin(), widgets.end(), [window](const QWidget* widget) {
                // The handle is tested first because winId() would create a native window for a
                // widget that has none yet.
                return qobject_cast<const CoverWindow*>(widget) && widget->windowHandle()
                       && widget->winId() == window;
            });
        });
        Platform platform;
        platform.screens = machineScreens;
        platform.makePane = CoverWindow::make;
        platform.grab = grabScreen;
        // On xcb the worker takes the pictures through a connection of its own.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            platform.grabOffThread = [](const CoverScreen& screen) {
                // Only copied values are read here, not the QScreen, as this runs on the worker.
                // The size goes from logical to native pixels and is rounded outwards: from 0, a
                // width of 1366 at ratio 1.25 is 1707.5 and becomes 1708.
                const QRectF native(QPointF(screen.geometry.topLeft()) * screen.pixelRatio,
                                    QSizeF(screen.geometry.size()) * screen.pixelRatio);
                return grabRootArea(native.toAlignedRect());
            };
            platform.offThread = [](QObject* context, std::function<void()> work, std::function<void()> then) {
                QThreadPool::globalInstance()->start(
                    [context = QPointer<QObject>(context), work = std::move(work), then = std::move(then)]() mutable {
                        work();
                        // Queued, so `then` runs from the event loop of the context's thread, and
                        // is dropped if the context is destroyed before delivery.
                        if (context)
                            QMetaObject::invokeMethod(context.data(), std::move(then), Qt::QueuedConnection);
                    });
            };
        }
        platform.after = [](int ms, QObject* context, std::function<void()> task) {
            QTimer::singleShot(ms, context, std::move(task));
        };
        platform.watchGlobal = [watch](bool on) {
            if (on)
                watch->start();
            else
                watch->stop();
        };
        auto* blur = new ScreenBlur(std::move(platform), brightness, qApp);
        brightness->setParent(blur);
        watch->setParent(blur);
        QObject::connect(watch, &ScreenInputWatch::pressed, blur, &ScreenBlur::globalPress);
        QObject::connect(watch, &ScreenInputWatch::restacked, blur, &ScreenBlur::raiseCovers);
        QObject::connect(watch, &ScreenInputWatch::dropped, blur, [](int press, const QString& reason) {
            debugLog(QStringLiteral("screen watch drop press=%1 reason=%2").arg(press).arg(reason));
        });
        // A program ending while dimmed puts the backlight back first, and waits for it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, blur, [brightness] { brightness->restoreNow(); });
        // The signal comes before the child objects are deleted, so the brightness briefly
        // outlives its backlight; its destructor must not touch it.
        QObject::connect(blur, &QObject::destroyed, [backlight] { delete backlight; });
        followScreens(blur);
        return blur;
    }();
    return *instance;
}

} // namespace pellorin
