// The Settings window in the built program, worked as a user would: "--open-settings" brings
// up "Pellorin Settings"; on the Dock page "Keep above other windows" reaches the state file
// and the dock's window, the size slider the dock's scale and "Open at login" the autostart
// entry; Esc closes the window and a
// later launch opens it again on the same page; the gallery's "Add to dock" and a drag of an
// Available tile onto the dock put cards on it; "Show in Folder" asks the file manager.
//
// Where the controls are comes from the same window built in this process, off the screen, over
// the same state: the layout is the program's own.

#include "ProgramChild.h"
#include "SettingsReplica.h"

#include "dock/AnimationClock.h"
#include "platform/Autostart.h"
#include "platform/X11Window.h"
#include "settings/DataLocationSection.h"
#include "settings/DockPage.h"
#include "settings/SettingsButton.h"
#include "settings/StartupSection.h"
#include "settings/WidgetsPage.h"
#include "store/coding/EnumCoding.h"

#include <QCheckBox>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QSlider>
#include <QUrl>

#include <gtest/gtest.h>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kSettingsChildVariable = "PELLORIN_SETTINGS_END_TO_END_CHILD";
constexpr int kSettingsTimeoutMs = kProgramTimeoutMs;

TEST(SettingsEndToEndTest, TheSettingsWindowChangesTheDockAndItsCards)
{
    runProgramChild(kSettingsChildVariable, "SettingsEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("xprop"), QStringLiteral("dbus-daemon")});
}

class SettingsEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    QStringList settingsWindows() const { return visibleWindows(QStringLiteral("^Pellorin Settings$")); }

    // Where the window's content stands on the screen.
    QPoint origin(const QString& window) const
    {
        const std::optional<QRect> frame = X11Window::geometryOnScreen(window.toUInt());
        return frame ? frame->topLeft() : QPoint();
    }

    // Whether the window manager has taken `window` in (it lists it in its stacking order, having
    // placed it) and its frame reads the same twice in a row.
    bool placed(const QString& window)
    {
        const std::optional<QRect> frame = X11Window::geometryOnScreen(window.toUInt());
        const bool settled = frame && frame == lastFrame_ && X11Window::stackingOrder().contains(window.toUInt());
        lastFrame_ = frame;
        return settled;
    }

    // Moves the pointer to `at` and waits until the debug log shows `line` more than the
    // `before` times.
    bool moveLogged(QPoint at, const QString& line, qsizetype before)
    {
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        return QTest::qWaitFor([&] { return debugLog().count(line) > before; }, kSettingsTimeoutMs);
    }

    void key(const QString& name) { runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), name}); }

    // Clicks `at` once and waits until `done` holds.
    template <class Done>
    bool clickThen(QPoint at, Done done)
    {
        click(at);
        return QTest::qWaitFor(done, kSettingsTimeoutMs);
    }

    // Clicks `at` once and waits until the debug log shows `line` one more time.
    void clickLogged(QPoint at, const QString& line)
    {
        const qsizetype before = debugLog().count(line);
        click(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(line) > before; }, kSettingsTimeoutMs))
            << debugLog().toStdString() << output();
    }

    void TearDown() override
    {
        stopProcess(fileManager);
        ProgramChild::TearDown();
    }

    QProcess fileManager;
    std::optional<QRect> lastFrame_;
};

const bool settingsChildRegistered =
    registerChildTest<SettingsEndToEndChild>(kSettingsChildVariable, "SettingsEndToEndChild", __FILE__, __LINE__);

void SettingsEndToEndChild::TestBody()
{
    AnimationClock::install();
    AnimationClock::setFinishing(true);

    // A file manager on the session bus that records what it is asked to show.
    QProcessEnvironment mockEnvironment = QProcessEnvironment::systemEnvironment();
    mockEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    fileManager.setProcessEnvironment(mockEnvironment);
    fileManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    const QString path = QStringLiteral("/org/freedesktop/FileManager1");
    const QString mockLog = home.filePath(QStringLiteral("file-manager.log"));
    fileManager.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
                       QStringLiteral("-l"), mockLog, service, path, service});
    ASSERT_TRUE(QTest::qWaitFor([&] { return test.interface()->isServiceRegistered(service); }, kSettingsTimeoutMs));
    QDBusMessage addMethod = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                            QStringLiteral("AddMethod"));
    addMethod << QString() << QStringLiteral("ShowItems") << QStringLiteral("ass") << QString() << QString();
    ASSERT_EQ(test.call(addMethod, QDBus::Block, 10000).type(), QDBusMessage::ReplyMessage);

    // Three cards on the dock, the rest available.
    AppState state;
    state.appearance.hiddenCards.clear();
    for (const DockCard card : allCases<DockCard>()) {
        if (card != DockCard::focus && card != DockCard::clock && card != DockCard::notes)
            state.appearance.hiddenCards.insert(card);
    }
    ASSERT_TRUE(QDir().mkpath(QFileInfo(statePath()).absolutePath()));
    FileStatePersistence(statePath()).save(state);
    // The program's home, so the Data page shows the same path.
    qputenv("HOME", home.path().toUtf8());
    SettingsReplica replica(statePath());

    launch(pellorin, {QStringLiteral("--open-settings")});
    ASSERT_TRUE(pellorin.waitForStarted(kSettingsTimeoutMs));
    QStringList windows;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = settingsWindows()).isEmpty(); }, kSettingsTimeoutMs)) << output();
    const QString variant = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), windows.first(),
                                                              QStringLiteral("_GTK_THEME_VARIANT")});
    EXPECT_TRUE(variant.contains(QStringLiteral("\"dark\""))) << variant.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return placed(windows.first()); }, kSettingsTimeoutMs));
    QPoint at = origin(windows.first());

    // The Dock page: "Keep above other windows".
    replica.view->selectPage(SettingsPage::dock);
    auto* dockPage = qobject_cast<DockPage*>(replica.view->pageBody());
    ASSERT_NE(dockPage, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        clickLogged(at + replica.centre(replica.view->row(SettingsPage::dock)), QStringLiteral("settings page dock")));
    const auto floats = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && saved->appearance.floatsAboveWindows;
    };
    ASSERT_TRUE(clickThen(at + replica.centre(dockPage->floats()), floats)) << output();
    // The dock's window is kept above.
    const auto dockAbove = [&] {
        for (const QString& id : visibleWindows()) {
            if (settingsWindows().contains(id))
                continue;
            if (runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
                    .contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor(dockAbove, kSettingsTimeoutMs));

    // The slider: a click right of its knob moves the scale.
    QSlider* slider = dockPage->sizeSlider();
    const QPoint groove = slider->mapTo(replica.view.get(), QPoint(slider->width() - 4, slider->height() / 2));
    const auto scaled = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && saved->appearance.dockScale > 0.375;
    };
    ASSERT_TRUE(clickThen(at + groove, scaled)) << output();

    // Taller, the window shows the Startup section: "Open at login" writes the autostart entry.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), windows.first(), QStringLiteral("720"),
                                        QStringLiteral("1000")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<QRect> frame = X11Window::geometryOnScreen(windows.first().toUInt());
            return frame && frame->height() == 1000;
        },
        kSettingsTimeoutMs));
    // The program has laid the taller window out.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return debugLog().contains(QStringLiteral("settings view size=720x1000")); }, kSettingsTimeoutMs))
        << debugLog().toStdString();
    // The window manager may still move the taller window to keep it on the screen.
    lastFrame_.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return placed(windows.first()); }, kSettingsTimeoutMs));
    at = origin(windows.first());
    replica.view->resize(720, 1000);
    QCoreApplication::processEvents();
    const QString entry = home.filePath(QStringLiteral("config/autostart/app.pellorin.Pellorin.desktop"));
    ASSERT_TRUE(clickThen(at + replica.centre(dockPage->startup()->toggle()), [&] { return QFile::exists(entry); }))
        << "clicked at " << (at + replica.centre(dockPage->startup()->toggle())).x() << ","
        << (at + replica.centre(dockPage->startup()->toggle())).y() << "\n"
        << debugLog().toStdString() << output();
    {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(("Exec=" + Autostart::execValue(kProgram)).toUtf8()));
    }
    const QString shorter = QStringLiteral("settings view size=720x520");
    const qsizetype shorterBefore = debugLog().count(shorter);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), windows.first(), QStringLiteral("720"),
                                        QStringLiteral("520")});
    replica.view->resize(720, 520);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return debugLog().count(shorter) > shorterBefore; }, kSettingsTimeoutMs))
        << debugLog().toStdString();

    // Esc closes; a later launch opens it again, on the Dock page.
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settingsWindows().isEmpty(); }, kSettingsTimeoutMs));
    QProcess second;
    launch(second, {QStringLiteral("--open-settings")});
    ASSERT_TRUE(second.waitForFinished(kSettingsTimeoutMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(windows = settingsWindows()).isEmpty(); }, kSettingsTimeoutMs));
    lastFrame_.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return placed(windows.first()); }, kSettingsTimeoutMs));
    at = origin(windows.first());
    const auto notFloats = [&] {
        const std::optional<AppState> saved = savedState();
        return saved && !saved->appearance.floatsAboveWindows;
    };
    ASSERT_TRUE(clickThen(at + replica.centre(dockPage->floats()), notFloats)) << output();

    // The Widgets page: "Add to dock" on the first Available tile.
    replica.view->selectPage(SettingsPage::widgets);
    auto* widgetsPage = qobject_cast<WidgetsPage*>(replica.view->pageBody());
    ASSERT_NE(widgetsPage, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickLogged(at + replica.centre(replica.view->row(SettingsPage::widgets)),
                                             QStringLiteral("settings page widgets")));
    WidgetGallery* gallery = widgetsPage->gallery();
    ASSERT_GE(gallery->available().size(), 2u);
    const DockCard added = gallery->available().front();
    WidgetTile* addedTile = gallery->tile(added);
    const auto shown = [&](DockCard card) {
        return [&, card] {
            const std::optional<AppState> saved = savedState();
            return saved && !saved->appearance.hiddenCards.count(card);
        };
    };
    const QPoint button = at + addedTile->mapTo(replica.view.get(), QPoint(96 - 6 - 13, 6 + 13));
    // The pointer on the tile shows its button.
    const QRect buttonArea(button - QPoint(4, 4), QSize(9, 9));
    const QImage withoutButton = shot(buttonArea);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(button.x() - 20),
                                        QString::number(button.y() + 20)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shot(buttonArea) != withoutButton; }, kSettingsTimeoutMs));
    ASSERT_TRUE(clickThen(button, shown(added))) << output();

    // A drag of the next Available tile onto the dock.
    replica.store.setState([&] {
        AppState now = replica.store.state();
        now.appearance.hiddenCards.erase(added);
        return now;
    }());
    const DockCard dragged = gallery->available().at(0);
    const QPoint from = at + replica.centre(gallery->tile(dragged));
    const QPoint onDock(50, 540);
    const QString dragBegins = QStringLiteral("gallery drag ") + QString::fromLatin1(rawValue(dragged).data());
    const QString overDock = QStringLiteral("dock drop index");
    const qsizetype dragsBefore = debugLog().count(dragBegins);
    const qsizetype overDockBefore = debugLog().count(overDock);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(from.x()),
                                        QString::number(from.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    // The first step starts the drag; the dock takes the card in once it is over it.
    ASSERT_TRUE(moveLogged(from + (onDock - from) / 12, dragBegins, dragsBefore)) << debugLog().toStdString();
    for (int step = 2; step < 12; ++step) {
        const QPoint p = from + (onDock - from) * step / 12;
        runTool(QStringLiteral("xdotool"),
                {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }
    ASSERT_TRUE(moveLogged(onDock, overDock, overDockBefore)) << debugLog().toStdString();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(QTest::qWaitFor(shown(dragged), kSettingsTimeoutMs)) << output() << debugLog().toStdString();

    // The Data page: "Show in Folder" asks the file manager for the state file.
    windows = settingsWindows();
    ASSERT_FALSE(windows.isEmpty());
    at = origin(windows.first());
    replica.view->selectPage(SettingsPage::data);
    auto* data = replica.view->pageBody()->findChild<DataLocationSection*>();
    ASSERT_NE(data, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        clickLogged(at + replica.centre(replica.view->row(SettingsPage::data)), QStringLiteral("settings page data")));
    const QString uri = QUrl::fromLocalFile(statePath()).toString();
    const auto asked = [&] {
        QFile log(mockLog);
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(("ShowItems [\"" + uri + "\"]").toUtf8());
    };
    const bool wasAsked = clickThen(at + replica.centre(data->showInFolder()), asked);
    ASSERT_TRUE(wasAsked) << output();

    ASSERT_NO_FATAL_FAILURE(stop(kSettingsTimeoutMs));
}

} // namespace
