/*
 * Reads, writes, removes and repairs the desktop entry that starts the program at login. Both
 * readers and the repair take the entry's lines from one size-limited read and look only at keys
 * in the [Desktop Entry] group. Writing goes through QSaveFile, so the old entry stays in place
 * until a commit succeeds. execValue and firstArgument are counterparts: one applies the quoting
 * layers of an Exec value, the other undoes them in reverse order. A program in a release folder
 * is named through the folder's current link where there is one, and the repair moves older
 * entries to that form.
 */
#include "platform/Autostart.h"
#include "platform/AppIcon.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace pellorin::Autostart {

namespace {

const QString fileName = QStringLiteral("app.pellorin.Pellorin.desktop");

// More than any desktop entry holds.
constexpr std::int64_t kMaxEntryBytes = 64 * 1024;

// The entry's lines; none when it is no regular file of an entry's size (after its links),
// or cannot be read. It lives in the user's folder, so it is opened without waiting.
std::optional<QStringList> entryLines(const QString& path)
{
    const RegularFile::Reading entry = RegularFile::read(path, kMaxEntryBytes);
    if (entry.outcome != RegularFile::Outcome::read)
        return std::nullopt;
    return QString::fromUtf8(entry.bytes).split(QLatin1Char('\n'));
}

// A new entry is written only where it lands in a regular file (or a new one), never through
// a link to a device, a FIFO or a folder.
std::optional<QString> refusedTarget(const QString& path)
{
    if (replaceableTarget(path))
        return std::nullopt;
    return QCoreApplication::translate("Autostart", "%1 is not a regular file.").arg(path);
}

// Characters that force the argument into double quotes; only four of them also need a backslash
// inside the quotes.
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
    const std::optional<QStringList> lines = entryLines(path);
    // An entry that is there but could not be read is unknown rather than disabled.
    // QFileInfo::exists follows links, so a link to nothing counts as disabled.
    if (!lines)
        return QFileInfo::exists(path) ? Standing::unknown : Standing::disabled;
    bool inEntry = false;
    bool sawEntry = false;
    bool off = false;
    for (const QString& text : *lines) {
        const QString line = text.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every header line sets this anew, so a Hidden key in another group of the same entry
            // has no effect.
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
        // Either key alone turns the entry off, and no later line turns it on again. The values
        // are compared with case.
        if (key == QLatin1String("Hidden") && value == QLatin1String("true"))
            off = true;
        if (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))
            off = true;
    }
    if (!sawEntry)
        return Standing::unknown;
    return off ? Standing::disabled : Standing::enabled;
}

QString execValue(const QString& program)
{
    QString argument;
    // An empty program is written as a pair of quotes, so that it still stands as an argument.
    bool quote = program.isEmpty();
    for (QChar c : program) {
        if (isReserved(c))
            quote = true;
    }
    for (QChar c : program) {
        if (quote && (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')))
            argument += QLatin1Char('\\');
        // A single "%" would start a field code in an Exec value.
        if (c == QLatin1Char('%'))
            argument += QLatin1Char('%');
        argument += c;
    }
    if (quote)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    // The string escapes of a desktop entry value come on top of the argument's quoting.
    QString value;
    // This layer must come after the quoting, because it also doubles the backslashes added there:
    // /opt/a$b becomes "/opt/a\$b" above and "/opt/a\\$b" here.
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
    // mkpath also succeeds when the folder is already there. It has to come before the save file,
    // which is created in that same folder.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QCoreApplication::translate("Autostart", "Could not make the folder %1.").arg(QFileInfo(path).absolutePath());
    if (const std::optional<QString> refused = refusedTarget(path))
        return refused;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return file.errorString();
    // Both values go in through one arg call, so a "%1" or "%2" within the program's path is not
    // taken for a placeholder.
    const QByteArray text = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Pellorin\n"
                                           "Icon=%1\n"
                                           "Exec=%2\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(QString::fromLatin1(appIconName), execValue(program))
                                .toUtf8();
    if (file.write(text) != text.size()) {
        // The text is fetched first because cancelWriting sets an error of its own.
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
    return programPath(QCoreApplication::applicationFilePath());
}

namespace {

// The release folder a program at `<root>/versions/<build>/bin/<name>` belongs to.
std::optional<QString> releaseRootOf(const QString& program)
{
    // Works on the path's text alone: /opt/p/versions/7/bin/x gives /opt/p. Links are not resolved
    // here, so callers pass a canonical or cleaned path.
    const QFileInfo bin(QFileInfo(program).absolutePath());
    const QFileInfo build(bin.absolutePath());
    const QFileInfo versions(build.absolutePath());
    if (bin.fileName() != QLatin1String("bin") || build.fileName().isEmpty()
        || versions.fileName() != QLatin1String("versions"))
        return std::nullopt;
    return versions.absolutePath();
}

// The first argument of an `Exec` value, with its string escapes and quoting undone.
QString firstArgument(const QString& value)
{
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The string escapes come off first, over the whole value, turning "/opt/a\\$b" into
        // "/opt/a\$b"; the quoting below then yields /opt/a$b. A backslash at the very end has
        // nothing to escape and is kept.
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            text += next == QLatin1Char('n')   ? QChar(u'\n')
                    : next == QLatin1Char('t') ? QChar(u'\t')
                    : next == QLatin1Char('r') ? QChar(u'\r')
                    : next == QLatin1Char('s') ? QChar(u' ')
                                               : next;
        } else {
            text += c;
        }
    }
    QString argument;
    if (text.startsWith(QLatin1Char('"'))) {
        // Starts past the opening quote and ends at the next unescaped one, or at the end of the
        // text if the quote is never closed.
        for (qsizetype i = 1; i < text.size() && text[i] != QLatin1Char('"'); ++i) {
            if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
                ++i;
            argument += text[i];
        }
    } else {
        // Without quotes the argument ends at the first space.
        argument = text.section(QLatin1Char(' '), 0, 0);
    }
    return argument.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

} // namespace

QString programPath(const QString& executable)
{
    const QFileInfo program(executable);
    // Links are resolved first, so a program started through the current link is still recognised
    // by its place under versions. The result is empty when the file does not exist.
    const QString canonical = program.canonicalFilePath();
    if (const auto root = releaseRootOf(canonical)) {
        const QFileInfo current(*root + QStringLiteral("/current"));
        // The link is returned unresolved, as in /opt/p/current/bin/x; resolving it would tie
        // login to the build of today. If current is no link, the canonical path is used.
        if (current.isSymLink())
            return current.absoluteFilePath() + QStringLiteral("/bin/") + program.fileName();
    }
    return canonical.isEmpty() ? program.absoluteFilePath() : canonical;
}

std::optional<QString> execProgram(const QString& path)
{
    const std::optional<QStringList> lines = entryLines(path);
    if (!lines)
        return std::nullopt;
    bool inEntry = false;
    for (const QString& text : *lines) {
        const QString line = text.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The first Exec in the group decides, and mendReleaseEntry replaces that same line.
        if (inEntry && equals > 0 && line.left(equals).trimmed() == QLatin1String("Exec"))
            return firstArgument(line.mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

bool mendReleaseEntry(const QString& path, const QString& program)
{
    // Only a program started through a release folder's `current` link mends anything.
    const QFileInfo bin(QFileInfo(program).absolutePath());
    const QFileInfo current(bin.absolutePath());
    if (bin.fileName() != QLatin1String("bin") || current.fileName() != QLatin1String("current"))
        return false;
    const QString root = QDir::cleanPath(current.absolutePath());
    const std::optional<QString> started = execProgram(path);
    // No Exec, or one that already names this program, leaves nothing to do.
    if (!started || *started == program)
        return false;
    // An Exec that does not point into a versions folder, such as one the user set to another
    // program, is left alone.
    const std::optional<QString> startedRoot = releaseRootOf(QDir::cleanPath(*started));
    // The roots are compared as text first, then with links resolved, so that one folder reached
    // by two paths still matches.
    if (!startedRoot
        || (QDir::cleanPath(*startedRoot) != root
            && QFileInfo(*startedRoot).canonicalFilePath() != QFileInfo(root).canonicalFilePath()))
        return false;

    // The entry lives in the user's folder: a regular file of an entry's size, or nothing to mend.
    std::optional<QStringList> read = entryLines(path);
    // Checked before the save file is opened, as in enable, so that a target that is not a regular
    // file is left untouched.
    if (!read || refusedTarget(path))
        return false;
    QStringList lines = std::move(*read);
    bool inEntry = false;
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            inEntry = trimmed == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (inEntry && equals > 0 && trimmed.left(equals).trimmed() == QLatin1String("Exec")) {
            line = QStringLiteral("Exec=") + execValue(program);
            // Stopping here leaves every later line as it was read.
            break;
        }
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // Joined with the same character the lines were split at, so a final newline survives as the
    // empty last line.
    const QByteArray text = lines.join(QLatin1Char('\n')).toUtf8();
    if (out.write(text) != text.size()) {
        out.cancelWriting();
        return false;
    }
    // When the commit fails the old entry is still in place, and false tells the caller that
    // nothing was rewritten.
    return out.commit();
}

} // namespace pellorin::Autostart
