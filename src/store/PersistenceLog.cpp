/*
 * Turns the outcomes of loading and saving the state file into log lines of one category. Callers
 * supply at most a reason or a file name, so wording and severity are settled here. Critical marks
 * something that could not be read or a save that was refused, warning a file kept or moved aside
 * under another name, and info a successful recovery. The functions hold no state and decide
 * nothing about the file: the caller must carry out what the text says.
 */
#include "store/PersistenceLog.h"

namespace pellorin {

// Debug lines (each save scheduled) are off unless the logging rules turn them on
// ("persistence.debug=true").
Q_LOGGING_CATEGORY(persistenceLog, "persistence", QtInfoMsg)

void logStateFileUndecodable()
{
    qCCritical(persistenceLog, "State file could not be read; keeping it and trying the backup");
}

void logNoReadableBackup()
{
    qCCritical(persistenceLog, "No readable backup either, starting fresh");
}

void logRecoveredFromBackup()
{
    qCInfo(persistenceLog, "Recovered the previous save from the backup");
}

void logRefusedSave()
{
    qCCritical(persistenceLog, "Refusing to save a state that cannot be decoded again");
}

void logStateFileUnreadable()
{
    qCCritical(persistenceLog, "State file exists but cannot be opened; starting fresh without saving over it");
}

void logStateFilePartlyRead()
{
    qCWarning(persistenceLog, "Some expenses in the state file could not be read; kept a copy of the file as state.corrupt.json");
}

void logLinkTargetNotWritable()
{
    qCCritical(persistenceLog, "State file is a link whose target cannot be written; not saving over it");
}

void logStateFileRefused(const char* why)
{
    // The reason is inserted in the middle of the sentence, so it has to read well after "is".
    qCCritical(persistenceLog, "State file is %s; starting fresh without reading it, and moving it aside at the first save", why);
}

void logRefusedStateFileMoved(const QString& name)
{
    // qUtf8Printable points into a temporary that lives until this statement ends, so the pointer
    // must not be stored first.
    qCWarning(persistenceLog, "Moved the state file that could not be read aside as %s; saving a new one",
              qUtf8Printable(name));
}

void logRefusedStateFileNotMoved(const char* why)
{
    qCCritical(persistenceLog, "State file that could not be read cannot be moved aside (%s); not saving over it", why);
}

void logBackupRefused(const char* why)
{
    qCCritical(persistenceLog, "Backup file is %s; not reading it", why);
}

void logStateFileNotReplaceable()
{
    qCCritical(persistenceLog, "State file is no longer a regular file; not saving over it");
}

void logOutsideVersionKept(const QString& name)
{
    qCWarning(persistenceLog, "State file was replaced by another program since it was read; kept that version as %s",
              qUtf8Printable(name));
}

void logOutsideVersionNotKept(const char* why)
{
    qCCritical(persistenceLog, "State file was replaced by another program with a file that cannot be kept (%s); not saving over it",
               why);
}

} // namespace pellorin
