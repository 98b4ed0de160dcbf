#pragma once

#include <QLoggingCategory>

namespace pellorin {

// The state file's log: the category "persistence", fixed texts only.
Q_DECLARE_LOGGING_CATEGORY(persistenceLog)

void logStateFileUndecodable();
void logNoReadableBackup();
void logRecoveredFromBackup();
void logRefusedSave();
void logStateFileUnreadable();
void logStateFilePartlyRead();
void logLinkTargetNotWritable();
// `why` is RegularFile's description of the refusal ("not a regular file", "too large").
void logStateFileRefused(const char* why);
// `name` is the entry's new name beside the state file; `why` the system's reason.
void logRefusedStateFileMoved(const QString& name);
void logRefusedStateFileNotMoved(const char* why);
void logBackupRefused(const char* why);
void logStateFileNotReplaceable();
void logOutsideVersionKept(const QString& name);
void logOutsideVersionNotKept(const char* why);

} // namespace pellorin
