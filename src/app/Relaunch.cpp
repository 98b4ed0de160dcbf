/*
 * Saves first, then leaves the start of the new program to the callback given to release().
 */
#include "app/Relaunch.h"

#include "platform/SingleInstance.h"
#include "store/AppStore.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QProcess>

namespace pellorin {

namespace {

Q_LOGGING_CATEGORY(relaunchLog, "shell.relaunch", QtInfoMsg)

} // namespace

void relaunchInto(const QString& program, AppStore& store, SingleInstance& instance)
{
    store.flushPendingSave();
    // The path is captured by copy, so it stays valid even if the callback outlives this call.
    instance.release([program] {
        if (!QProcess::startDetached(program, {})) {
            qCWarning(relaunchLog, "Could not start %s: this copy keeps running", qUtf8Printable(program));
            return;
        }
        QCoreApplication::quit();
    });
}

} // namespace pellorin
