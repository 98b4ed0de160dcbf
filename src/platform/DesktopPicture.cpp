#include "platform/DesktopPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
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

// The standard output of `tool` run with `arguments`, none when it is not installed, fails
// or takes too long.
std::optional<QString> toolOutput(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(kToolTimeoutMs))
        return std::nullopt;
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(kToolTimeoutMs);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A string as GVariant text prints it: in single or double quotes, with backslash escapes.
std::optional<QString> gvariantString(const QString& text)
{
    const QString value = text.trimmed();
    if (value.size() < 2)
        return std::nullopt;
    const QChar quote = value.front();
    if ((quote != u'\'' && quote != u'"') || value.back() != quote)
        return std::nullopt;
    QString result;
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
        int channels[4] = {0, 0, 0, 255};
        for (qsizetype n = 0; n < parts.size(); ++n) {
            bool ok = false;
            channels[n] = parts[n].trimmed().toInt(&ok);
            if (!ok || channels[n] < 0 || channels[n] > 255)
                return std::nullopt;
        }
        return QColor(channels[0], channels[1], channels[2], channels[3]);
    }
    const QColor named(text.trimmed());
    if (!named.isValid())
        return std::nullopt;
    return named;
}

// Plasma's image wallpaper fill modes, the layout of a picture in its frame.
QString plasmaOptions(const QString& fillMode)
{
    bool ok = false;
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

std::optional<DesktopPicture::Picture> LinuxDesktopPicture::picture(const QString& screenName, bool dark) const
{
    switch (sourceFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    case Source::gsettings: {
        const std::optional<QString> listing
            = toolOutput(QStringLiteral("gsettings"), {QStringLiteral("list-recursively"), kGnomeSchema});
        return listing ? fromGSettings(*listing, dark) : std::nullopt;
    }
    case Source::plasma: {
        const QString configFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QFile file(QDir(configFolder).filePath(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc")));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return std::nullopt;
        std::optional<Picture> found = fromPlasmaAppletsConfig(QString::fromUtf8(file.readAll()));
        if (found && QFileInfo(found->path).isDir()) {
            found->path = plasmaPackageImage(found->path, dark);
            if (found->path.isEmpty())
                return std::nullopt;
        }
        return found;
    }
    case Source::xfconf: {
        const std::optional<QString> listing = toolOutput(
            QStringLiteral("xfconf-query"),
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l"), QStringLiteral("-v")});
        return listing ? fromXfconf(*listing, screenName) : std::nullopt;
    }
    }
    return std::nullopt;
}

LinuxDesktopPicture::Source LinuxDesktopPicture::sourceFor(const QString& currentDesktop)
{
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
    struct Containment {
        std::optional<int> lastScreen;
        QString plugin;
        QString image;
        QString fillMode;
        QString color;
    };
    std::map<int, Containment> containments;

    static const QRegularExpression groupPattern(QStringLiteral(R"(^\[Containments\]\[(\d+)\](.*)$)"));
    Containment* containment = nullptr;
    bool imageGroup = false;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            containment = nullptr;
            const QRegularExpressionMatch match = groupPattern.match(line);
            if (!match.hasMatch())
                continue;
            bool ok = false;
            const int number = match.captured(1).toInt(&ok);
            const QString rest = match.captured(2);
            imageGroup = rest == QLatin1String("[Wallpaper][org.kde.image][General]");
            if (ok && (rest.isEmpty() || imageGroup))
                containment = &containments[number];
            continue;
        }
        if (!containment)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        QString key = line.left(equals).trimmed();
        // Keys may carry flags or a locale in brackets: "Image[$e]".
        if (const qsizetype bracket = key.indexOf(u'['); bracket >= 0)
            key.truncate(bracket);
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
            containment->lastScreen = ok ? std::optional<int>(screen) : std::nullopt;
        } else if (key == QLatin1String("wallpaperplugin")) {
            containment->plugin = value;
        }
    }

    const Containment* chosen = nullptr;
    for (const auto& [number, candidate] : containments) {
        const bool showsImage = (candidate.plugin.isEmpty() || candidate.plugin == kPlasmaImagePlugin)
            && !localPath(candidate.image).isEmpty();
        if (!showsImage)
            continue;
        if (!chosen)
            chosen = &candidate;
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
    QStringList subfolders{QStringLiteral("contents/images")};
    if (dark)
        subfolders.prepend(QStringLiteral("contents/images_dark"));
    for (const QString& subfolder : subfolders) {
        const QDir images(package.filePath(subfolder));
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
        const QRegularExpressionMatch gap = separator.match(line);
        if (!line.startsWith(u'/') || !gap.hasMatch())
            continue;
        properties.insert(line.left(gap.capturedStart()), line.mid(gap.capturedEnd()));
    }

    // Properties of the first workspace on a monitor: /backdrop/screen0/monitor<name>/workspace0/...
    const QString monitorPrefix = QStringLiteral("/backdrop/screen0/monitor");
    const QString lastImage = QStringLiteral("/workspace0/last-image");
    QString monitor;
    if (!screenName.isEmpty() && !properties.value(monitorPrefix + screenName + lastImage).isEmpty())
        monitor = monitorPrefix + screenName;
    for (auto it = properties.cbegin(); monitor.isEmpty() && it != properties.cend(); ++it) {
        if (it.key().startsWith(monitorPrefix) && it.key().endsWith(lastImage) && !it.value().isEmpty())
            monitor = it.key().chopped(lastImage.size());
    }
    if (monitor.isEmpty())
        return std::nullopt;

    const std::optional<QString> options
        = xfceOptions(properties.value(monitor + QStringLiteral("/workspace0/image-style")));
    const QString path = localPath(properties.value(monitor + lastImage));
    if (!options || path.isEmpty())
        return std::nullopt;
    return Picture{path, *options, std::nullopt};
}

} // namespace pellorin
