/*
 * Builds the reminder's fixed, translated texts and hands them to the desktop notifications; the
 * id made for each post goes to the debug log and back to the caller, but is not part of what
 * notify() is given.
 */
#include "features/hydration/HydrationNotifier.h"

#include "platform/DesktopNotifications.h"
#include "store/DebugLog.h"

#include <QUuid>

namespace pellorin {

HydrationNotifier::HydrationNotifier(DesktopNotifications& notifications, QObject* parent)
    : QObject(parent)
    , notifications_(notifications)
{
}

QString HydrationNotifier::summary()
{
    return tr("Time to drink water");
}

QString HydrationNotifier::body()
{
    return tr("Tap the hydration card in Pellorin once you have.");
}

QString HydrationNotifier::post()
{
    const QString id = QStringLiteral("hydration-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    debugLog(QStringLiteral("hydration: posting notification %1").arg(id));
    notifications_.notify({summary(), body(), QString::fromLatin1(desktopEntry)});
    return id;
}

} // namespace pellorin
