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

} // namespace pellorin
