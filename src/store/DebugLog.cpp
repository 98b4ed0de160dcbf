#include "store/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace pellorin {

DebugLogWriter::DebugLogWriter(bool enabled, QString path, Clock clock)
    : enabled_(enabled)
    , path_(std::move(path))
    , clock_(std::move(clock))
{
}

void DebugLogWriter::write(const QString& message) const
{
    if (!enabled_)
        return;

    const QByteArray line = (clock_().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ') + message
                                + QLatin1Char('\n'))
                                .toUtf8();

    std::call_once(folderMade_, [this] {
        const QString folder = QFileInfo(path_).absolutePath();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFile::ReadOwner | QFile::WriteOwner))
        return;
    // Appending writes at the end of the file, so after the cut the line lands at its start.
    if (file.size() > maxSize)
        file.resize(0);
    file.write(line);
    file.close();
}

QString defaultDebugLogPath()
{
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (stateHome.isEmpty() || QDir::isRelativePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return stateHome + QStringLiteral("/Pellorin/debug.log");
}

bool debugLogEnabled()
{
    static const bool enabled = qEnvironmentVariableIsSet("PELLORIN_DEBUG_LOG");
    return enabled;
}

void debugLog(const QString& message)
{
    if (!debugLogEnabled())
        return;
    static const DebugLogWriter writer(true, defaultDebugLogPath());
    writer.write(message);
}

} // namespace pellorin
