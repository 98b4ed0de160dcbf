/*
 * Checks how the command line is read into launch options, first through the parser alone and then
 * through the built program. Tables of argument lists are parsed and compared field by field,
 * including whether a launch counts as a plain reopen. The usage text is searched for sample
 * names, and the last test starts the real program without a display to see that it still prints
 * that text and exits well.
 */
#include "ProgramPaths.h"

#include "app/LaunchOptions.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <optional>

using pellorin::FlyoutKind;
using pellorin::LaunchOptions;

namespace {

struct LaunchCase {
    const char* what;
    QStringList arguments;
    bool openSettings;
    // Empty both when no flyout was asked for and when the name given is no flyout; plainReopen
    // tells the two apart.
    std::optional<FlyoutKind> openFlyout;
    // True when the arguments ask for nothing the parser knows. "--open-flyout=Battery" names no
    // flyout yet still counts as a request, so it is false there, while the switch split into two
    // arguments is not recognised and leaves it true.
    bool plainReopen;
};

TEST(LaunchOptions, ReadsTheTwoSwitches)
{
    const QString program = QStringLiteral("/usr/bin/pellorin");
    // Switches match whole and by case, so "--open-settings=1" and "--OPEN-SETTINGS" are ignored.
    // The first flyout switch decides even when its name is bad: "nope" followed by "clock" opens
    // nothing. The list is read from its very first entry, so a switch standing where the program
    // path usually does still counts.
    const LaunchCase cases[] = {
        {"nothing but the program", {program}, false, std::nullopt, true},
        {"no arguments at all", {}, false, std::nullopt, true},
        {"settings", {program, "--open-settings"}, true, std::nullopt, false},
        {"settings anywhere", {program, "-x", "--open-settings", "y"}, true, std::nullopt, false},
        {"settings with more after it", {program, "--open-settings=1"}, false, std::nullopt, true},
        {"settings in capitals", {program, "--OPEN-SETTINGS"}, false, std::nullopt, true},
        {"a flyout", {program, "--open-flyout=battery"}, false, FlyoutKind::battery, false},
        {"a two-word flyout", {program, "--open-flyout=analogClock"}, false, FlyoutKind::analogClock, false},
        {"a flyout with a capital", {program, "--open-flyout=Battery"}, false, std::nullopt, false},
        {"an empty flyout", {program, "--open-flyout="}, false, std::nullopt, false},
        {"a flyout that is no kind", {program, "--open-flyout=dock"}, false, std::nullopt, false},
        {"a flyout with a blank", {program, "--open-flyout= battery"}, false, std::nullopt, false},
        {"the switch split in two", {program, "--open-flyout", "battery"}, false, std::nullopt, true},
        {"the first flyout decides", {program, "--open-flyout=notes", "--open-flyout=clock"}, false, FlyoutKind::notes,
         false},
        {"a bad first flyout decides", {program, "--open-flyout=nope", "--open-flyout=clock"}, false, std::nullopt,
         false},
        {"both switches", {program, "--open-flyout=notes", "--open-settings"}, true, FlyoutKind::notes, false},
        {"the program path takes part", {"--open-flyout=clock"}, false, FlyoutKind::clock, false},
    };
    for (const LaunchCase& c : cases) {
        const LaunchOptions options = LaunchOptions::parse(c.arguments);
        EXPECT_EQ(options.openSettings, c.openSettings) << c.what;
        EXPECT_EQ(options.openFlyout, c.openFlyout) << c.what;
        EXPECT_EQ(options.isPlainReopen(), c.plainReopen) << c.what;
    }
}

} // namespace

namespace {

TEST(LaunchOptions, ReadsQuitAndHelp)
{
    const QString program = QStringLiteral("/usr/bin/pellorin");
    struct QuitCase {
        const char* what;
        QStringList arguments;
        bool quit;
        bool help;
    };
    // A switch with a value attached, "--quit=now", is not a quit. Other switches before "--quit"
    // or "--help" do not hide them.
    const QuitCase cases[] = {
        {"quit", {program, "--quit"}, true, false},
        {"quit beside a flyout", {program, "--open-flyout=notes", "--quit"}, true, false},
        {"quit with a value", {program, "--quit=now"}, false, false},
        {"help", {program, "--help"}, false, true},
        {"short help", {program, "-h"}, false, true},
        {"help wins over settings", {program, "--open-settings", "--help"}, false, true},
    };
    for (const QuitCase& c : cases) {
        const LaunchOptions options = LaunchOptions::parse(c.arguments);
        EXPECT_EQ(options.quit, c.quit) << c.what;
        EXPECT_EQ(options.help, c.help) << c.what;
        // Neither is a reopen: a relaunch to quit must not show Settings on the way out.
        if (c.quit || c.help) {
            EXPECT_FALSE(options.isPlainReopen()) << c.what;
        }
    }
}

TEST(LaunchOptions, UsageNamesEverySwitchFlyoutAndHook)
{
    const QString usage = LaunchOptions::usage();
    // A sample from each part of the text: the switches, a flyout name, two hooks and the
    // application's id. Renaming any of these means changing this list as well.
    for (const char* needle : {"--open-settings", "--open-flyout=NAME", "--quit", "--help", "analogClock",
                               "PellorinOpenFlyout", "PellorinHideDock", "app.pellorin.Pellorin"})
        EXPECT_TRUE(usage.contains(QLatin1String(needle))) << needle;
}

// The built program answers "--help" on a machine without a display (a terminal over ssh, a
// packaging script): it prints the usage and leaves with 0 before it looks for an X server.
TEST(LaunchOptions, ProgramPrintsHelpWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited, so the display variables of a desktop session must
    // go, or the program could find a server and the test would show nothing.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Replaces any platform set for the test run, such as offscreen. The xcb platform cannot start
    // without an X server, so creating the GUI before answering would end the program with an
    // error.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString& flag : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(pellorin::test::builtProgramPath(), {flag});
        // Also false when the program could not be started, and the assertion then stops the test
        // before output and exit code are read. The limit is 30 seconds for each flag.
        ASSERT_TRUE(program.waitForFinished(30000)) << flag.toStdString();
        // The two streams are read apart, so the usage has to arrive on standard output; the error
        // text only explains a failure.
        const QString usage = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        // Checked beside the exit code, which means nothing after a crash.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << flag.toStdString() << errors.toStdString();
        EXPECT_EQ(program.exitCode(), 0) << flag.toStdString() << errors.toStdString();
        // The usage must be the very first output, so a log line printed to standard output before
        // it fails the test.
        EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: pellorin"))) << usage.toStdString();
        EXPECT_TRUE(usage.contains(QStringLiteral("PellorinOpenFlyout"))) << usage.toStdString();
    }
}

} // namespace
