/*
 * Finds the desktop's background picture on Linux from wherever the running desktop keeps it.
 * sourceFor() picks the source, ask() fetches its text, and one of three parsers turns that text
 * into a Picture or nothing. picture() and requestPicture() share ask() and differ in the runner
 * they pass: one blocks, the other lets tools answer from the event loop. watch() follows the same
 * source but reports only that something changed, so the caller has to ask again. The background
 * processes and watchers are children of owner_ and end with it.
 */
#include "platform/DesktopPicture.h"

#include "platform/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <map>

namespace pellorin {

namespace {

// The desktop's tools answer at once; one that hangs is not waited for longer than this.
constexpr int kToolTimeoutMs = 1000;

const QString kGnomeSchema = QStringLiteral("org.gnome.desktop.background");
const QString kPlasmaImagePlugin = QStringLiteral("org.kde.image");
// Far above any desktop's applet configuration (a few kilobytes).
constexpr std::int64_t kMaxPlasmaConfigBytes = 16 * 1024 * 1024;

// A tool's process that ends with its owner: one still running then (a tool followed for as
// long as its owner lives, or one asked that has not answered yet when the program quits) is
// killed and waited for, which QProcess would otherwise do with a warning on the way out.
class OwnedTool final : public QProcess {
public:
    using QProcess::QProcess;
    ~OwnedTool() override
    {
        if (state() == QProcess::NotRunning)
            return;
        kill();
        waitForFinished(kToolTimeoutMs);
    }
};

// The standard output of `tool` run with `arguments`, none when it is not installed, fails
// or takes too long.
std::optional<QString> toolOutput(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    OwnedTool process;
    process.setProgram(program);
    process.setArguments(arguments);
    // With the null device as input, a tool that reads finds the end at once instead of waiting
    // for someone to type.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Starting and finishing have a limit each, so with the wait after a kill the calling thread
    // can be held for about three times kToolTimeoutMs, 3000 ms.
    if (!process.waitForStarted(kToolTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        // Waits for the killed process to be gone, so that the destructor normally finds nothing
        // left to end.
        process.waitForFinished(kToolTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The same without waiting: `output` runs once, when the process ends or is given up on.
void runToolAsync(QObject* owner, const QString& tool, const QStringList& arguments,
                  std::function<void(std::optional<QString>)> output)
{
    // The handlers below each hold a copy of `finish`; the shared pointer makes them share one
    // callback, so whichever fires first uses it up for the others.
    auto done = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(output));
    const auto finish = [done](std::optional<QString> text) {
        if (!*done)
            return;
        // Taken out and cleared before the call, so that a handler running while the callback is
        // busy finds it empty and returns.
        const auto call = std::move(*done);
        *done = nullptr;
        call(std::move(text));
    };
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        // Answered from the event loop even here, so a caller never gets its answer inside this
        // call. With `owner` as context, nothing runs once the owner is gone.
        QTimer::singleShot(0, owner, [finish] { finish(std::nullopt); });
        return;
    }
    auto* process = new OwnedTool(owner);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto* patience = new QTimer(process);
    patience->setSingleShot(true);
    // The answer is given up at the timeout, not when the process is really dead. The kill then
    // leads to finished(), whose handler finds the callback used and just deletes the process.
    QObject::connect(patience, &QTimer::timeout, process, [process, finish] {
        finish(std::nullopt);
        process->kill();
    });
    QObject::connect(process, &QProcess::finished, process, [process, finish](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code == 0)
            finish(QString::fromUtf8(process->readAllStandardOutput()));
        else
            finish(std::nullopt);
        process->deleteLater();
    });
    // A process that never started emits no finished(), so it is answered and deleted here. A
    // crash emits both signals and is left to the handler above; handling it twice would gain
    // nothing.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        finish(std::nullopt);
        process->deleteLater();
    });
    process->start();
    patience->start(kToolTimeoutMs);
}

// A tool that prints a line for every change, kept running; every line calls `changed`.
void followTool(QObject* owner, const QString& tool, const QStringList& arguments, std::function<void()> changed)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    auto* process = new OwnedTool(owner);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The text itself is thrown away, but it has to be read or it would pile up in the buffer.
    // Lines that arrive together are taken in one go and give one call.
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, changed] {
        process->readAllStandardOutput();
        changed();
    });
    process->start();
}

// Both ask() and watch() take the path from here, so the file that is watched is the file that is
// read.
QString plasmaConfigPath()
{
    const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(configFolder).filePath(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"));
}

// A string as GVariant text prints it: in single or double quotes, with backslash escapes.
std::optional<QString> gvariantString(const QString& text)
{
    const QString value = text.trimmed();
    // A single quote character would otherwise count as both its own opening and closing quote.
    if (value.size() < 2)
        return std::nullopt;
    const QChar quote = value.front();
    // Numbers and booleans are printed without quotes and give none, so fromGSettings() leaves
    // their keys out.
    if ((quote != u'\'' && quote != u'"') || value.back() != quote)
        return std::nullopt;
    QString result;
    // The bounds leave out the two quotes. For the six characters 'a\'b' i runs from 1 to 4: a is
    // copied, the backslash at 2 is skipped, the quote at 3 is copied as it is, then b, giving
    // a'b.
    for (qsizetype i = 1; i < value.size() - 1; ++i) {
        QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size() - 1) {
            c = value[++i];
            if (c == u'n')
                c = u'\n';
            else if (c == u't')
                c = u'\t';
        }
        result.append(c);
    }
    return result;
}

// A local file from a file URL or a plain absolute path; empty for anything else.
QString localPath(const QString& location)
{
    if (location.startsWith(u'/'))
        return location;
    const QUrl url(location);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// A value of a KDE configuration file with its escapes undone.
QString kdeConfigValue(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c == u'\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == u's')
                c = u' ';
            else if (c == u'n')
                c = u'\n';
            else if (c == u't')
                c = u'\t';
            else if (c == u'r')
                c = u'\r';
        }
        result.append(c);
    }
    return result;
}

// A KDE colour: "r,g,b" or "r,g,b,a" in 0 to 255, or a colour name such as "#rrggbb".
std::optional<QColor> kdeColor(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() == 3 || parts.size() == 4) {
        // Alpha starts at 255, so "10,20,30" is opaque. One part out of range, as in "10,20,300",
        // rejects the whole text; it is not tried as a colour name.
        int channels[4] = {0, 0, 0, 255};
        for (qsizetype n = 0; n < parts.size(); ++n) {
            bool ok = false;
            channels[n] = parts[n].trimmed().toInt(&ok);
            if (!ok || channels[n] < 0 || channels[n] > 255)
                return std::nullopt;
        }
        return QColor(channels[0], channels[1], channels[2], channels[3]);
    }
    // Empty text is not a valid colour either, so a configuration without a colour leaves the fill
    // colour unset.
    const QColor named(text.trimmed());
    if (!named.isValid())
        return std::nullopt;
    return named;
}

// Plasma's image wallpaper fill modes, the layout of a picture in its frame.
QString plasmaOptions(const QString& fillMode)
{
    bool ok = false;
    // toInt() gives 0 for text it can't read, so case 0 looks at `ok` to tell a written "0"
    // (stretched) from a missing mode (zoom). The words returned are those of GNOME's
    // picture-options, which gives all three sources one vocabulary.
    switch (fillMode.trimmed().toInt(&ok)) {
    case 0:
        return ok ? QStringLiteral("stretched") : QStringLiteral("zoom");
    case 1:
        return QStringLiteral("scaled");
    case 3:
    case 4:
    case 5:
        return QStringLiteral("wallpaper");
    case 6:
        return QStringLiteral("centered");
    default:
        return QStringLiteral("zoom");
    }
}

// Xfce's image styles; none for its "none", which shows no picture.
std::optional<QString> xfceOptions(const QString& style)
{
    bool ok = false;
    const int number = style.trimmed().toInt(&ok);
    // A missing or unreadable style still shows the picture; only a written 0 means that there is
    // none.
    if (!ok)
        return QStringLiteral("zoom");
    switch (number) {
    case 0:
        return std::nullopt;
    case 1:
        return QStringLiteral("centered");
    case 2:
        return QStringLiteral("wallpaper");
    case 3:
        return QStringLiteral("stretched");
    case 4:
        return QStringLiteral("scaled");
    case 6:
        return QStringLiteral("spanned");
    default:
        return QStringLiteral("zoom");
    }
}

} // namespace

LinuxDesktopPicture::LinuxDesktopPicture() : owner_(std::make_unique<QObject>()) {}

LinuxDesktopPicture::~LinuxDesktopPicture() = default;

std::optional<DesktopPicture::Picture> LinuxDesktopPicture::picture(const QString& screenName, bool dark) const
{
    std::optional<Picture> result;
    // This runner calls `output` before it returns. picture() depends on that: the answer below
    // writes to a local variable by reference, which a later call would find gone.
    const ToolRunner blocking = [](const QString& tool, const QStringList& arguments,
                                   std::function<void(std::optional<QString>)> output) {
        output(toolOutput(tool, arguments));
    };
    ask(screenName, dark, blocking, [&result](std::optional<Picture> picture) { result = std::move(picture); });
    return result;
}

// For the tools the answer comes later from the event loop. For Plasma it comes before this
// function returns, since ask() reads the file directly, so a caller must be ready for both.
void LinuxDesktopPicture::requestPicture(const QString& screenName, bool dark, Answer answer)
{
    QObject* owner = owner_.get();
    const ToolRunner inBackground = [owner](const QString& tool, const QStringList& arguments,
                                            std::function<void(std::optional<QString>)> output) {
        runToolAsync(owner, tool, arguments, std::move(output));
    };
    ask(screenName, dark, inBackground, std::move(answer));
}

void LinuxDesktopPicture::watch(std::function<void()> changed)
{
    QObject* owner = owner_.get();
    switch (sourceFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    case Source::gsettings:
        followTool(owner, QStringLiteral("gsettings"), {QStringLiteral("monitor"), kGnomeSchema}, std::move(changed));
        return;
    case Source::xfconf:
        followTool(owner, QStringLiteral("xfconf-query"),
                   {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-m")}, std::move(changed));
        return;
    case Source::plasma: {
        // The folder too: Plasma writes the file anew, which ends a watch on the file alone.
        auto* watcher = new QFileSystemWatcher(owner);
        const QString path = plasmaConfigPath();
        watcher->addPath(QFileInfo(path).absolutePath());
        if (QFile::exists(path))
            watcher->addPath(path);
        QObject::connect(watcher, &QFileSystemWatcher::fileChanged, owner, [changed](const QString&) { changed(); });
        // Replacing the file drops its own watch, and the folder's signal is the chance to add it
        // again. That signal also fires for other entries in the folder, and one save can raise
        // both signals, so `changed` may run more often than the picture changes.
        QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, owner, [watcher, path, changed](const QString&) {
            if (QFile::exists(path) && !watcher->files().contains(path))
                watcher->addPath(path);
            changed();
        });
        return;
    }
    }
}

void LinuxDesktopPicture::ask(const QString& screenName, bool dark, const ToolRunner& run, Answer answer) const
{
    switch (sourceFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    case Source::gsettings:
        // One run lists every key of the schema, so location, options and colour come from the
        // same reading.
        run(QStringLiteral("gsettings"), {QStringLiteral("list-recursively"), kGnomeSchema},
            [dark, answer](std::optional<QString> listing) {
                answer(listing ? fromGSettings(*listing, dark) : std::nullopt);
            });
        return;
    case Source::plasma: {
        // A small local file: read at once, and only a regular file of a configuration's size.
        const RegularFile::Reading config = RegularFile::read(plasmaConfigPath(), kMaxPlasmaConfigBytes);
        // A missing, oversized or irregular file counts as having no picture, not as a failure to
        // report.
        if (config.outcome != RegularFile::Outcome::read) {
            answer(std::nullopt);
            return;
        }
        std::optional<Picture> found = fromPlasmaAppletsConfig(QString::fromUtf8(config.bytes));
        // Plasma may name a wallpaper package, which is a folder, instead of an image. The folder
        // is exchanged for a file inside it, and one without a usable file means no picture.
        if (found && QFileInfo(found->path).isDir()) {
            found->path = plasmaPackageImage(found->path, dark);
            if (found->path.isEmpty())
                found.reset();
        }
        answer(std::move(found));
        return;
    }
    case Source::xfconf:
        run(QStringLiteral("xfconf-query"),
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l"), QStringLiteral("-v")},
            [screenName, answer](std::optional<QString> listing) {
                answer(listing ? fromXfconf(*listing, screenName) : std::nullopt);
            });
        return;
    }
    // Each case above returns, so this is reached only by a Source without a case, whose caller
    // would otherwise get no answer.
    answer(std::nullopt);
}

LinuxDesktopPicture::Source LinuxDesktopPicture::sourceFor(const QString& currentDesktop)
{
    // The variable is a list parted by colons, and the first name known here decides.
    // "ubuntu:GNOME" matches neither, and an unset variable gives no names at all; both end at
    // gsettings.
    const QStringList names = currentDesktop.split(u':', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return Source::plasma;
        if (name.compare(QLatin1String("XFCE"), Qt::CaseInsensitive) == 0)
            return Source::xfconf;
    }
    return Source::gsettings;
}

std::optional<DesktopPicture::Picture> LinuxDesktopPicture::fromGSettings(const QString& listing, bool dark)
{
    // Lines of "schema key value".
    std::map<QString, QString> values;
    for (const QString& line : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.trimmed().split(u' ');
        if (parts.size() < 3 || parts[0] != kGnomeSchema)
            continue;
        if (const std::optional<QString> value = gvariantString(parts.mid(2).join(u' ')))
            values[parts[1]] = *value;
    }
    // A key that is missing and one that is set to nothing look the same to the code below.
    const auto value = [&values](const char* key) {
        const auto found = values.find(QString::fromLatin1(key));
        return found == values.end() ? QString() : found->second;
    };

    Picture picture;
    picture.options = value("picture-options");
    if (picture.options == QLatin1String("none"))
        return std::nullopt;
    if (picture.options.isEmpty())
        picture.options = QStringLiteral("zoom");
    const QString darkLocation = value("picture-uri-dark");
    // The dark location counts only when it is wanted and set. The choice falls before the check
    // for a local file, so a dark location that isn't local gives no picture rather than the light
    // one.
    picture.path = localPath(dark && !darkLocation.isEmpty() ? darkLocation : value("picture-uri"));
    if (picture.path.isEmpty())
        return std::nullopt;
    const QColor fill(value("primary-color"));
    if (fill.isValid())
        picture.fillColor = fill;
    return picture;
}

std::optional<DesktopPicture::Picture> LinuxDesktopPicture::fromPlasmaAppletsConfig(const QString& text)
{
    // What is known of one numbered containment, gathered from two groups: its own holds the
    // screen and the plugin, and its wallpaper group holds the image, fill mode and colour.
    struct Containment {
        std::optional<int> lastScreen;
        QString plugin;
        QString image;
        QString fillMode;
        QString color;
    };
    // Ordered by number, which makes the fallback below predictable. Adding an entry to a std::map
    // does not move the others, so the pointer kept while parsing stays valid.
    std::map<int, Containment> containments;

    static const QRegularExpression groupPattern(QStringLiteral(R"(^\[Containments\]\[(\d+)\](.*)$)"));
    Containment* containment = nullptr;
    bool imageGroup = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // Forgotten at every group header, so the keys of a group that isn't wanted, such as
            // an applet's inside the same containment, are skipped until the next header.
            containment = nullptr;
            const QRegularExpressionMatch match = groupPattern.match(line);
            if (!match.hasMatch())
                continue;
            bool ok = false;
            // For "[Containments][12][Wallpaper][org.kde.image][General]" the number is 12 and the
            // rest marks the image group. A bare "[Containments][12]" leaves the rest empty and
            // fills the same entry. A number too big for an int skips the group.
            const int number = match.captured(1).toInt(&ok);
            const QString rest = match.captured(2);
            imageGroup = rest == QLatin1String("[Wallpaper][org.kde.image][General]");
            if (ok && (rest.isEmpty() || imageGroup))
                containment = &containments[number];
            continue;
        }
        if (!containment)
            continue;
        // Split at the first equals sign, so a value may contain more of them.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        QString key = line.left(equals).trimmed();
        // Keys may carry flags or a locale in brackets: "Image[$e]".
        if (const qsizetype bracket = key.indexOf(u'['); bracket >= 0)
            key.truncate(bracket);
        // Trimmed before the escapes are undone, so a space written as \s at either end survives.
        const QString value = kdeConfigValue(line.mid(equals + 1).trimmed());
        if (imageGroup) {
            if (key == QLatin1String("Image"))
                containment->image = value;
            else if (key == QLatin1String("FillMode"))
                containment->fillMode = value;
            else if (key == QLatin1String("Color"))
                containment->color = value;
        } else if (key == QLatin1String("lastScreen")) {
            bool ok = false;
            const int screen = value.toInt(&ok);
            // Text that is no number clears the screen; the 0 that toInt() returns for it would
            // pass for the first screen.
            containment->lastScreen = ok ? std::optional<int>(screen) : std::nullopt;
        } else if (key == QLatin1String("wallpaperplugin")) {
            containment->plugin = value;
        }
    }

    const Containment* chosen = nullptr;
    for (const auto& [number, candidate] : containments) {
        // A containment that names no plugin counts as showing an image. One that names another
        // plugin is passed over even if an old image is still recorded for it.
        const bool showsImage = (candidate.plugin.isEmpty() || candidate.plugin == kPlasmaImagePlugin)
            && !localPath(candidate.image).isEmpty();
        if (!showsImage)
            continue;
        if (!chosen)
            chosen = &candidate;
        // The picture on screen 0 wins, else the lowest numbered containment with one. If 3 is on
        // screen 1 and 7 on screen 0, 3 is held first and then replaced by 7. An unknown screen
        // does not equal 0.
        if (candidate.lastScreen == 0) {
            chosen = &candidate;
            break;
        }
    }
    if (!chosen)
        return std::nullopt;
    Picture picture;
    picture.path = localPath(chosen->image);
    picture.options = plasmaOptions(chosen->fillMode);
    picture.fillColor = kdeColor(chosen->color);
    return picture;
}

QString LinuxDesktopPicture::plasmaPackageImage(const QString& folder, bool dark)
{
    const QDir package(folder);
    // The order is the preference: when dark is wanted its folder is tried first, and the ordinary
    // images still serve if it is missing or empty.
    QStringList subfolders{QStringLiteral("contents/images")};
    if (dark)
        subfolders.prepend(QStringLiteral("contents/images_dark"));
    for (const QString& subfolder : subfolders) {
        const QDir images(package.filePath(subfolder));
        // The first by name is taken and sizes play no part: "1920x1080.png" comes before
        // "3840x2160.png". A folder that doesn't exist gives an empty list.
        const QStringList files = images.entryList(QDir::Files | QDir::Readable, QDir::Name);
        if (!files.isEmpty())
            return images.filePath(files.first());
    }
    return {};
}

std::optional<DesktopPicture::Picture> LinuxDesktopPicture::fromXfconf(const QString& listing,
                                                                       const QString& screenName)
{
    // Lines of "property value", the two parted by spaces.
    QMap<QString, QString> properties;
    static const QRegularExpression separator(QStringLiteral("\\s+"));
    for (const QString& rawLine : listing.split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = rawLine.trimmed();
        // Only the first gap parts name from value, so a path with spaces stays whole. A property
        // printed without a value has no gap left after trimming and is skipped.
        const QRegularExpressionMatch gap = separator.match(line);
        if (!line.startsWith(u'/') || !gap.hasMatch())
            continue;
        properties.insert(line.left(gap.capturedStart()), line.mid(gap.capturedEnd()));
    }

    // Properties of the first workspace on a monitor: /backdrop/screen0/monitor<name>/workspace0/...
    const QString monitorPrefix = QStringLiteral("/backdrop/screen0/monitor");
    const QString lastImage = QStringLiteral("/workspace0/last-image");
    QString monitor;
    // The screen asked for is used only if it has an image of its own; otherwise the loop below
    // takes the first monitor that has one, in the order of the property names.
    if (!screenName.isEmpty() && !properties.value(monitorPrefix + screenName + lastImage).isEmpty())
        monitor = monitorPrefix + screenName;
    for (auto it = properties.cbegin(); monitor.isEmpty() && it != properties.cend(); ++it) {
        // Cutting off the ending leaves the monitor's own prefix, from which the style and the
        // image of that same monitor are then read.
        if (it.key().startsWith(monitorPrefix) && it.key().endsWith(lastImage) && !it.value().isEmpty())
            monitor = it.key().chopped(lastImage.size());
    }
    if (monitor.isEmpty())
        return std::nullopt;

    const std::optional<QString> options
        = xfceOptions(properties.value(monitor + QStringLiteral("/workspace0/image-style")));
    const QString path = localPath(properties.value(monitor + lastImage));
    // Gives up when the style says to show nothing or the image is not a local file; no other
    // monitor is tried after that.
    if (!options || path.isEmpty())
        return std::nullopt;
    // No colour is read from this source, so the fill colour stays unset.
    return Picture{path, *options, std::nullopt};
}

} // namespace pellorin
