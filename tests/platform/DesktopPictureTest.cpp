/*
 * Tests how LinuxDesktopPicture finds the wallpaper of GNOME-like, Plasma and Xfce desktops. The
 * first tests feed text straight to the static parsers and compare the path, the fill option and
 * the colour they return. The later ones run the whole path: XDG_CURRENT_DESKTOP selects the
 * source, and shell scripts in a temporary folder, the sole entry in PATH, stand in for gsettings
 * and xfconf-query. They cover the waiting call, the asynchronous request, the watch for changes
 * and the destruction of the object while its tools still run.
 */
#include "platform/DesktopPicture.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using pellorin::DesktopPicture;
using pellorin::LinuxDesktopPicture;
using Picture = DesktopPicture::Picture;
using Source = LinuxDesktopPicture::Source;

using pellorin::test::writeFile;

namespace {

// Has a percent-encoded space in the light path and different files for light and dark. The
// closing newline matters as well: the script built from this text puts its EOF marker right after
// it, and the marker must stand on a line of its own.
const char* const kGnomeListing = R"(org.gnome.desktop.background color-shading-type 'solid'
org.gnome.desktop.background picture-opacity 100
org.gnome.desktop.background picture-options 'zoom'
org.gnome.desktop.background picture-uri 'file:///usr/share/backgrounds/gnome/my%20light.webp'
org.gnome.desktop.background picture-uri-dark 'file:///usr/share/backgrounds/gnome/adwaita-d.webp'
org.gnome.desktop.background primary-color '#023c88'
org.gnome.desktop.background secondary-color '#5789ca'
org.gnome.desktop.background show-desktop-icons false
)";

// Three containments compete. Number 1 is a panel on screen 0 that names the image plugin but has
// no wallpaper group, 7 is a desktop on screen 1, and 8 is the desktop on screen 0 whose picture
// is expected. In a KConfig file "\s" stands for a space.
const char* const kPlasmaConfig = R"([ActionPlugins][0]
RightButton;NoModifier=org.kde.contextmenu

[Containments][1]
activityId=
formfactor=2
lastScreen=0
location=4
plugin=org.kde.panel
wallpaperplugin=org.kde.image

[Containments][1][Applets][2]
immutability=1
plugin=org.kde.plasma.kickoff

[Containments][7]
activityId=6b2c1a3e
formfactor=0
lastScreen=1
location=0
plugin=org.kde.plasma.folder
wallpaperplugin=org.kde.image

[Containments][7][Wallpaper][org.kde.image][General]
Image=file:///home/me/Pictures/second\sscreen.jpg

[Containments][8]
activityId=6b2c1a3e
formfactor=0
lastScreen=0
location=0
plugin=org.kde.plasma.folder
wallpaperplugin=org.kde.image

[Containments][8][Wallpaper][org.kde.image][General]
Color=10,20,30
FillMode=1
Image=/home/me/Pictures/first.png
)";

// The path for DP-1 contains a space, so a value reaches to the end of its line and cannot be cut
// at the first blank. HDMI-1 has two workspaces with different pictures, of which workspace0 is
// the expected one.
const char* const kXfconfListing = R"(/backdrop/screen0/monitorDP-1/workspace0/color-style     0
/backdrop/screen0/monitorDP-1/workspace0/image-style     3
/backdrop/screen0/monitorDP-1/workspace0/last-image      /usr/share/backgrounds/xfce/dp one.png
/backdrop/screen0/monitorHDMI-1/workspace0/image-style   1
/backdrop/screen0/monitorHDMI-1/workspace0/last-image    /usr/share/backgrounds/xfce/hdmi.png
/backdrop/screen0/monitorHDMI-1/workspace1/last-image    /usr/share/backgrounds/xfce/other.png
/desktop-icons/file-icons/show-home                      true
)";

QString text(const char* value)
{
    return QString::fromUtf8(value);
}

// Sets environment variables for one test and puts the old values back after it.
class SavedEnvironment {
public:
    void set(const char* name, const QByteArray& value)
    {
        // Only the first call for a name records the old value. A test that sets
        // XDG_CURRENT_DESKTOP several times thus still gets back what was there before the test,
        // not its own previous setting.
        if (!saved_.contains(name))
            saved_.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }

    ~SavedEnvironment()
    {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            // A variable that did not exist is removed again rather than set to an empty value, as
            // programs can tell the two apart.
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // Old values by variable name; nullopt means that the variable was not set.
    QMap<QByteArray, std::optional<QByteArray>> saved_;
};

} // namespace

TEST(DesktopPicture, SourceFollowsTheCurrentDesktop)
{
    struct Row {
        const char* desktop;
        Source expected;
    };
    // The value is a colon-separated list, matched by whole entries and without regard to case:
    // "kde" is Plasma, but "KDEish" is not. Names without a source of their own, and an empty
    // value, fall back to gsettings.
    const std::vector<Row> rows{
        {"GNOME", Source::gsettings},   {"ubuntu:GNOME", Source::gsettings}, {"X-Cinnamon", Source::gsettings},
        {"KDE", Source::plasma},        {"kde", Source::plasma},             {"XFCE", Source::xfconf},
        {"Budgie:GNOME", Source::gsettings}, {"", Source::gsettings},        {"KDEish", Source::gsettings},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LinuxDesktopPicture::sourceFor(text(row.desktop)), row.expected) << row.desktop;
}

TEST(DesktopPicture, GSettingsListing)
{
    // The expected path has its "%20" decoded to a space, and "#023c88" becomes the three
    // components 0x02, 0x3c and 0x88.
    const Picture light{QStringLiteral("/usr/share/backgrounds/gnome/my light.webp"), QStringLiteral("zoom"),
                        QColor(0x02, 0x3c, 0x88)};
    EXPECT_EQ(LinuxDesktopPicture::fromGSettings(text(kGnomeListing), false), light);
    // The dark picture differs in its path alone; the option and the colour are shared by both
    // variants.
    Picture dark = light;
    dark.path = QStringLiteral("/usr/share/backgrounds/gnome/adwaita-d.webp");
    EXPECT_EQ(LinuxDesktopPicture::fromGSettings(text(kGnomeListing), true), dark);

    // Ends in a space so that a key can be appended directly.
    const QString schema = QStringLiteral("org.gnome.desktop.background ");
    struct Row {
        QString listing;
        bool dark;
        std::optional<Picture> expected;
    };
    // The first two rows show that plain paths are accepted beside file URIs, and that an unusable
    // colour costs the colour but not the picture. The rest give no picture: the option 'none', an
    // empty URI, a URI that is not a local file, a key of another schema, and an empty listing.
    const std::vector<Row> rows{
        // No dark variant: the light one serves; no options or colour: zoomed on black.
        {schema + "picture-uri-dark ''\n" + schema + "picture-uri '/srv/plain path.png'\n", true,
         Picture{QStringLiteral("/srv/plain path.png"), QStringLiteral("zoom"), std::nullopt}},
        // Double quotes around a name with a quote in it, and a colour that is no colour.
        {schema + "picture-uri \"file:///srv/it's.png\"\n" + schema + "picture-options 'scaled'\n" + schema
             + "primary-color 'nonsense'\n",
         false, Picture{QStringLiteral("/srv/it's.png"), QStringLiteral("scaled"), std::nullopt}},
        {schema + "picture-uri 'file:///srv/a.png'\n" + schema + "picture-options 'none'\n", false, std::nullopt},
        {schema + "picture-uri ''\n", false, std::nullopt},
        {schema + "picture-uri 'https://example.org/a.png'\n", false, std::nullopt},
        {QStringLiteral("org.other picture-uri 'file:///srv/a.png'\n"), false, std::nullopt},
        {QString(), false, std::nullopt},
    };
    // The rows have no names, so the listing itself is printed to show which one failed.
    for (const Row& row : rows)
        EXPECT_EQ(LinuxDesktopPicture::fromGSettings(row.listing, row.dark), row.expected) << row.listing.toStdString();
}

TEST(DesktopPicture, PlasmaAppletsConfig)
{
    // The desktop on Plasma's first screen wins over an earlier one on another screen.
    EXPECT_EQ(LinuxDesktopPicture::fromPlasmaAppletsConfig(text(kPlasmaConfig)),
              (Picture{QStringLiteral("/home/me/Pictures/first.png"), QStringLiteral("scaled"), QColor(10, 20, 30)}));

    // %1 takes the wallpaper plugin and %2 the lines of its image group. The desktop is on screen
    // 2, which shows that one on another screen serves when there is none on screen 0.
    const QString desktop = QStringLiteral("[Containments][3]\nlastScreen=2\nwallpaperplugin=%1\n"
                                           "[Containments][3][Wallpaper][org.kde.image][General]\n%2\n");
    struct Row {
        QString text;
        std::optional<Picture> expected;
    };
    // Together with the config above, the rows fix the fill modes: 0 is stretched, 1 scaled, 3
    // wallpaper, 6 centered, and a missing one zoom. A colour may be decimal components or a "#"
    // name; "1,2" has too few components and leaves the colour empty while the picture stays. The
    // "[$e]" that KConfig may append to a key must not hide the Image entry.
    const std::vector<Row> rows{
        {desktop.arg(QStringLiteral("org.kde.image"), QStringLiteral("Image[$e]=file:///srv/a\\sb.jpg")),
         Picture{QStringLiteral("/srv/a b.jpg"), QStringLiteral("zoom"), std::nullopt}},
        {desktop.arg(QStringLiteral("org.kde.image"), QStringLiteral("Image=/srv/a.jpg\nFillMode=0\nColor=#102030")),
         Picture{QStringLiteral("/srv/a.jpg"), QStringLiteral("stretched"), QColor(0x10, 0x20, 0x30)}},
        {desktop.arg(QStringLiteral("org.kde.image"), QStringLiteral("Image=/srv/a.jpg\nFillMode=6\nColor=1,2")),
         Picture{QStringLiteral("/srv/a.jpg"), QStringLiteral("centered"), std::nullopt}},
        {desktop.arg(QStringLiteral("org.kde.image"), QStringLiteral("Image=/srv/a.jpg\nFillMode=3")),
         Picture{QStringLiteral("/srv/a.jpg"), QStringLiteral("wallpaper"), std::nullopt}},
        // A desktop showing a plain colour or a slide show has no picture of its own.
        {desktop.arg(QStringLiteral("org.kde.color"), QStringLiteral("Image=/srv/a.jpg")), std::nullopt},
        {desktop.arg(QStringLiteral("org.kde.image"), QStringLiteral("Image=")), std::nullopt},
        {desktop.arg(QStringLiteral("org.kde.image"), QStringLiteral("Image=https://example.org/a.jpg")),
         std::nullopt},
        {QStringLiteral("[Containments][3][Wallpaper][org.kde.slideshow][General]\nImage=/srv/a.jpg\n"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LinuxDesktopPicture::fromPlasmaAppletsConfig(row.text), row.expected) << row.text.toStdString();
}

TEST(DesktopPicture, PlasmaPackageImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString package = dir.filePath(QStringLiteral("Next"));
    // The files hold no real image data, so the choice between the two sizes has to come from
    // their names.
    writeFile(package + "/contents/images/3840x2160.png", "x");
    writeFile(package + "/contents/images/1920x1080.png", "x");
    EXPECT_EQ(LinuxDesktopPicture::plasmaPackageImage(package, false), package + "/contents/images/1920x1080.png");
    // Without an images_dark folder the dark request falls back to the light images; once the
    // folder exists, below, the same call prefers it.
    EXPECT_EQ(LinuxDesktopPicture::plasmaPackageImage(package, true), package + "/contents/images/1920x1080.png");
    writeFile(package + "/contents/images_dark/1920x1080.png", "x");
    EXPECT_EQ(LinuxDesktopPicture::plasmaPackageImage(package, true), package + "/contents/images_dark/1920x1080.png");
    // A package that does not exist gives an empty path, not an error.
    EXPECT_EQ(LinuxDesktopPicture::plasmaPackageImage(dir.filePath(QStringLiteral("missing")), true), QString());
}

TEST(DesktopPicture, XfconfListing)
{
    struct Row {
        QString listing;
        QString screen;
        std::optional<Picture> expected;
    };
    const Picture hdmi{QStringLiteral("/usr/share/backgrounds/xfce/hdmi.png"), QStringLiteral("centered"),
                       std::nullopt};
    const Picture dp{QStringLiteral("/usr/share/backgrounds/xfce/dp one.png"), QStringLiteral("stretched"),
                     std::nullopt};
    // Prefix for the short listings, which separate name and value by a single space instead of
    // padded columns.
    const QString monitor = QStringLiteral("/backdrop/screen0/monitoreDP/workspace0/");
    // The image styles map as 1 to centered, 2 to wallpaper, 3 to stretched, and a missing one to
    // zoom. Style 0 means no picture even though a file is named, and a style without a last-image
    // gives none either. Of the monitors in the long listing, DP-1 sorts before HDMI-1 and is
    // therefore the fallback.
    const std::vector<Row> rows{
        {text(kXfconfListing), QStringLiteral("HDMI-1"), hdmi},
        {text(kXfconfListing), QStringLiteral("DP-1"), dp},
        // An unknown monitor takes the first one by name.
        {text(kXfconfListing), QStringLiteral("VGA-1"), dp},
        {text(kXfconfListing), QString(), dp},
        {monitor + "last-image /srv/a.png\n", QString(),
         Picture{QStringLiteral("/srv/a.png"), QStringLiteral("zoom"), std::nullopt}},
        {monitor + "last-image /srv/a.png\n" + monitor + "image-style 2\n", QString(),
         Picture{QStringLiteral("/srv/a.png"), QStringLiteral("wallpaper"), std::nullopt}},
        {monitor + "last-image /srv/a.png\n" + monitor + "image-style 0\n", QString(), std::nullopt},
        {monitor + "image-style 5\n", QString(), std::nullopt},
        {QString(), QString(), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LinuxDesktopPicture::fromXfconf(row.listing, row.screen), row.expected)
            << row.listing.toStdString() << " on " << row.screen.toStdString();
}

TEST(DesktopPicture, AsksTheToolsOfTheRunningDesktop)
{
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    SavedEnvironment environment;
    // The temporary folder becomes the whole search path, so tools installed on the test machine
    // cannot answer. For the same reason the scripts below call cat and sleep by their full paths.
    environment.set("PATH", QFile::encodeName(tools.path()));
    const LinuxDesktopPicture desktop;

    // Nothing installed: no picture.
    for (const char* name : {"GNOME", "XFCE", "KDE"}) {
        environment.set("XDG_CURRENT_DESKTOP", name);
        EXPECT_EQ(desktop.picture(QStringLiteral("DP-1"), false), std::nullopt) << name;
    }

    // Writes a shell script under the tool's name and makes it executable. Installing the same
    // name again replaces the script, which is how the later steps change a tool's behaviour.
    const auto installTool = [&tools](const char* name, const QByteArray& script) {
        const QString path = tools.filePath(QString::fromLatin1(name));
        writeFile(path, "#!/bin/sh\n" + script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // The script fails unless it gets exactly the expected arguments, so a wrong command line
    // shows up as a missing picture. The quotes around EOF keep the shell from expanding anything
    // in the listing.
    installTool("gsettings", QByteArray("[ \"$#\" = 2 ] && [ \"$1\" = list-recursively ] && "
                                        "[ \"$2\" = org.gnome.desktop.background ] || exit 1\n/bin/cat <<'EOF'\n")
                                 + kGnomeListing + "EOF\n");
    environment.set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(desktop.picture(QString(), true), LinuxDesktopPicture::fromGSettings(text(kGnomeListing), true));
    // Rules out that the comparison above held merely because both sides were empty.
    ASSERT_TRUE(desktop.picture(QString(), true));

    // "$*" joins the arguments with spaces, so this one comparison checks their number, order and
    // spelling.
    installTool("xfconf-query", QByteArray("[ \"$*\" = '-c xfce4-desktop -l -v' ] || exit 1\n/bin/cat <<'EOF'\n")
                                    + kXfconfListing + "EOF\n");
    environment.set("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_EQ(desktop.picture(QStringLiteral("HDMI-1"), false),
              (Picture{QStringLiteral("/usr/share/backgrounds/xfce/hdmi.png"), QStringLiteral("centered"),
                       std::nullopt}));

    // A failing or hanging tool gives no picture.
    installTool("xfconf-query", "echo /backdrop/screen0/monitorX/workspace0/last-image /a.png\nexit 3\n");
    // The script prints a usable line before it exits with 3, so this passes only if the exit
    // status counts for more than the output.
    EXPECT_EQ(desktop.picture(QString(), false), std::nullopt);
    // With exec the sleep takes the place of the shell, so ending the tool's process ends the
    // sleep too and leaves no child behind.
    installTool("xfconf-query", "exec /bin/sleep 30\n");
    EXPECT_EQ(desktop.picture(QString(), false), std::nullopt);

    // Asked without waiting: the answer comes from the event loop, and a hanging tool gives
    // none once it is given up on.
    {
        // The inner scope destroys this object, and with it the running monitor, before the Plasma
        // step begins.
        LinuxDesktopPicture asking;
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        // The outer optional tells whether the callback has run, the inner one holds its answer.
        // "Answered with no picture" and "not answered yet" therefore stay distinct.
        std::optional<std::optional<Picture>> answered;
        asking.requestPicture(QString(), true, [&](std::optional<Picture> picture) { answered = picture; });
        EXPECT_FALSE(answered) << "answered before the tool ran";
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered.has_value(); }, kTryTimeoutMs));
        EXPECT_EQ(*answered, LinuxDesktopPicture::fromGSettings(text(kGnomeListing), true));

        environment.set("XDG_CURRENT_DESKTOP", "XFCE");
        // Clears the outer optional; otherwise the wait below would end at once on the previous
        // answer.
        answered.reset();
        asking.requestPicture(QString(), false, [&](std::optional<Picture> picture) { answered = picture; });
        // xfconf-query is still the script that sleeps for 30 seconds without printing anything,
        // so the expected answer is an empty one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered.has_value(); }, kTryTimeoutMs));
        EXPECT_EQ(*answered, std::nullopt);

        // The setting is followed through `gsettings monitor`: each line it prints is a change.
        installTool("gsettings", "[ \"$1\" = monitor ] || exit 1\necho \"picture-uri: 'file:///b.png'\"\nexec /bin/sleep 30\n");
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        int changes = 0;
        // The callback receives no value; it merely tells that something changed, and the picture
        // has to be asked for again.
        asking.watch([&] { ++changes; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, kTryTimeoutMs));
    }

    // Plasma: the applets file in the configuration folder, with a wallpaper package resolved.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Plasma can name a package folder instead of an image file. The config below points to this
    // folder with a trailing slash, and the result must be the image inside it, without a doubled
    // slash.
    const QString package = tools.filePath(QStringLiteral("Next"));
    writeFile(package + "/contents/images/1920x1080.png", "x");
    writeFile(config + "/plasma-org.kde.plasma.desktop-appletsrc",
              "[Containments][4]\nlastScreen=0\n[Containments][4][Wallpaper][org.kde.image][General]\nImage=file://"
                  + QFile::encodeName(package) + "/\n");
    environment.set("XDG_CURRENT_DESKTOP", "KDE");
    const std::optional<Picture> plasma = desktop.picture(QString(), false);
    ASSERT_TRUE(plasma);
    EXPECT_EQ(plasma->path, package + "/contents/images/1920x1080.png");
    // The file lies outside the temporary folder, so QTemporaryDir does not remove it.
    QFile::remove(config + "/plasma-org.kde.plasma.desktop-appletsrc");
}

TEST(DesktopPicture, EndsItsToolsQuietlyWhenDestroyed)
{
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    SavedEnvironment environment;
    environment.set("PATH", QFile::encodeName(tools.path()));
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    const QString path = tools.filePath(QStringLiteral("gsettings"));
    // Followed, it prints a change and runs on; asked, it never answers.
    writeFile(path, "#!/bin/sh\n[ \"$1\" = monitor ] && echo \"picture-uri: 'file:///b.png'\"\nexec /bin/sleep 30\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Static because a Qt message handler is a plain function pointer: the lambda below cannot
    // capture anything and reaches the list only this way.
    static QStringList warnings;
    // The static list outlives the test, so a repeated run in the same process would otherwise
    // start with old messages.
    warnings.clear();
    // Collects Qt's messages of each type, among them the warning QProcess gives when it is
    // destroyed while its program still runs.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings.append(message); });
    {
        // Leaving this scope is the step under test: the object is destroyed while the monitor
        // runs on and the request is still unanswered.
        LinuxDesktopPicture desktop;
        int changes = 0;
        desktop.watch([&] { ++changes; });
        // Waits for the first change to be sure that the monitor process has really started before
        // the object goes away.
        EXPECT_TRUE(QTest::qWaitFor([&] { return changes > 0; }, kTryTimeoutMs));
        bool answered = false;
        desktop.requestPicture(QString(), false, [&](const std::optional<Picture>&) { answered = true; });
        EXPECT_FALSE(answered);
    }
    // Restored only after the destructor has run, so that its messages are caught, and before the
    // failures are reported.
    qInstallMessageHandler(previous);
    for (const QString& warning : warnings)
        ADD_FAILURE() << warning.toStdString();
}
