#include "store/DebugLog.h"

#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

    // Appended only to a regular file (or a new one): never written through a link to a
    // device, a FIFO or a folder, and a FIFO is never waited on.
    if (!replaceableTarget(path_))
        return;
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0600);
    if (fd < 0)
        return;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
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
