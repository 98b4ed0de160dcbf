#include "platform/Autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace pellorin::Autostart {

namespace {

const QString fileName = QStringLiteral("app.pellorin.Pellorin.desktop");

bool isReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}

} // namespace

QString entryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

QString entryPath()
{
    return entryFolder() + QLatin1Char('/') + fileName;
}

Standing standing(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return Standing::disabled;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Standing::unknown;
    QTextStream in(&file);
    bool inEntry = false;
    bool sawEntry = false;
    bool off = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            off = true;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            off = true;
    }
    if (file.error() != QFileDevice::NoError || !sawEntry)
        return Standing::unknown;
    return off ? Standing::disabled : Standing::enabled;
}

QString execValue(const QString& program)
{
    QString argument;
    bool quote = program.isEmpty();
    for (QChar c : program) {
        if (isReserved(c))
            quote = true;
    }
    for (QChar c : program) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            argument += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            argument += QLatin1Char('%');
        argument += c;
    }
    if (quote)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    // The string escapes of a desktop entry value come on top of the argument's quoting.
    QString value;
    for (QChar c : argument) {
        if (c == QLatin1Char('\\'))
            value += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            value += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            value += QStringLiteral("\\r");
        else
            value += c;
    }
    return value;
}

std::optional<QString> enable(const QString& path, const QString& program)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QCoreApplication::translate("Autostart", "Could not make the folder %1.").arg(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    const QByteArray text = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Pellorin\n"
                                           "Exec=%1\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(execValue(program))
                                .toUtf8();
    if (file.write(text) != text.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> disable(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

QString programPath()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString folder = program.canonicalPath();
    const QFileInfo current(QFileInfo(folder).absolutePath() + QStringLiteral("/current"));
    if (current.isSymLink() && QFileInfo(current.absoluteFilePath()).canonicalFilePath() == folder)
        return current.absoluteFilePath() + QLatin1Char('/') + program.fileName();
    return program.absoluteFilePath();
}

} // namespace pellorin::Autostart
