/*
 * Keeps a cached dark-or-light answer for the desktop and announces when it turns. Scheme notices
 * from the desktop source and palette notices caught by an event filter both end in refresh, which
 * takes a fresh reading and compares it with the cached one. Reduced-motion notices bypass the
 * cache and are passed straight on.
 */
#include "app/SystemAppearance.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace pellorin {

SystemAppearance::SystemAppearance(std::unique_ptr<DesktopAppearance> desktop, QObject* parent)
    : QObject(parent)
    , desktop_(std::move(desktop))
{
    isDark_ = currentIsDark();
    if (desktop_) {
        connect(desktop_.get(), &DesktopAppearance::colorSchemeChanged, this, &SystemAppearance::refresh);
        connect(desktop_.get(), &DesktopAppearance::reducesMotionChanged, this,
                &SystemAppearance::reducesMotionChanged);
    }
    // A filter on the application object sees the palette notice sent to the application.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

SystemAppearance::~SystemAppearance()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

SystemAppearance& SystemAppearance::shared()
{
    static SystemAppearance* const appearance =
        new SystemAppearance(std::make_unique<PortalDesktopAppearance>(), QCoreApplication::instance());
    return *appearance;
}

bool SystemAppearance::currentIsDark() const
{
    // Without a desktop source the scheme counts as unknown, so the palette decides, as it does
    // for noPreference.
    switch (desktop_ ? desktop_->colorScheme() : DesktopAppearance::ColorScheme::unknown) {
    case DesktopAppearance::ColorScheme::dark:
        return true;
    case DesktopAppearance::ColorScheme::light:
        return false;
    case DesktopAppearance::ColorScheme::unknown:
    case DesktopAppearance::ColorScheme::noPreference:
        break;
    }
    return paletteIsDark();
}

bool SystemAppearance::paletteIsDark()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightnessF() < 0.5;
}

bool SystemAppearance::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object is also shown events bound for other objects, so the
    // receiver is checked too.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance())
        refresh();
    return QObject::eventFilter(watched, event);
}

void SystemAppearance::refresh()
{
    const bool dark = currentIsDark();
    if (dark == isDark_)
        return;
    // Stored before the signal goes out, so a slot that calls isDark() gets the new answer.
    isDark_ = dark;
    emit changed(dark);
}

} // namespace pellorin
