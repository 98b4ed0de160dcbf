// The Settings window of the built program under openbox, maximised and closed: opened again it
// comes back maximised, and the window manager's Restore brings it back to its normal size, whole
// on the screen.

#include "ProgramChild.h"

#include "platform/X11Window.h"

#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <QProcess>

#include <array>
#include <cstdlib>
#include <cstring>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kRestoreChildVariable = "PELLORIN_SETTINGS_RESTORE_END_TO_END_CHILD";
constexpr QSize kRestoreScreen(1366, 768);

TEST(SettingsRestoreEndToEndTest, MaximisedClosedReopenedAndRestoredComesBackAtItsNormalSize)
{
    runProgramChild(kRestoreChildVariable, "SettingsRestoreEndToEndChild",
                    {QStringLiteral("xdotool"), QStringLiteral("dbus-daemon")}, kRestoreScreen);
}

class SettingsRestoreEndToEndChild : public ProgramChild {
public:
    void TestBody() override;

protected:
    // Asks the window manager, as a pager or its title bar does, to do `message` to `window`
    // (_NET_WM_STATE with `data`, or _NET_CLOSE_WINDOW).
    static void askWindowManager(quint32 window, const char* message, std::array<uint32_t, 5> data = {})
    {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
        ASSERT_FALSE(xcb_connection_has_error(c));
        const auto atom = [c](const char* name) {
            xcb_intern_atom_reply_t* reply
                = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return value;
        };
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(message);
        for (size_t i = 0; i < data.size(); ++i)
            event.data.data32[i] = data[i];
        // Waits for the server's answer before hanging up: a server that finds the connection
        // closed before it has read a request drops the request.
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_send_event_checked(c, 0, screens.data->root,
                                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                      reinterpret_cast<const char*>(&event)));
        EXPECT_EQ(error, nullptr) << message << " was refused";
        std::free(error);
        xcb_disconnect(c);
    }

    static void setMaximised(quint32 window, bool maximised)
    {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
        std::array<uint32_t, 2> atoms{};
        const char* names[] = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
        for (size_t i = 0; i < atoms.size(); ++i) {
            xcb_intern_atom_reply_t* reply
                = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(names[i])), names[i]), nullptr);
            atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
        }
        xcb_disconnect(c);
        // Remove 0, add 1; the source 2 is a pager, as a user's request.
        askWindowManager(window, "_NET_WM_STATE", {maximised ? 1u : 0u, atoms[0], atoms[1], 2, 0});
    }

    static bool maximised(quint32 window)
    {
        return X11Window::stateNames(window).contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT"));
    }

    // The Settings window, once it shows.
    quint32 settingsWindow()
    {
        QStringList windows;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !(windows = visibleWindows(QStringLiteral("^Pellorin Settings$"))).isEmpty(); },
            kProgramTimeoutMs))
            << output();
        return windows.isEmpty() ? 0 : windows.first().toUInt();
    }

    // Waits until the window manager has taken `window` in and its content stands still, with
    // `holds` true of it; where it stands.
    template <class Holds>
    QRect settled(quint32 window, Holds holds)
    {
        std::optional<QRect> last;
        std::optional<QRect> frame;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                frame = X11Window::geometryOnScreen(window);
                const bool still = frame && frame == last && X11Window::stackingOrder().contains(window);
                last = frame;
                return still && holds(*frame);
            },
            kProgramTimeoutMs))
            << "the window stands at " << (frame ? frame->x() : -1) << ", " << (frame ? frame->y() : -1) << " "
            << (frame ? frame->width() : -1) << " x " << (frame ? frame->height() : -1) << "\n"
            << debugLog().toStdString();
        return frame.value_or(QRect());
    }

    void openSettings()
    {
        QProcess second;
        launch(second, {QStringLiteral("--open-settings")});
        ASSERT_TRUE(second.waitForFinished(kProgramTimeoutMs)) << second.readAll().toStdString();
    }

    // Makes `request` of the window manager and waits until `holds`; whether it came to hold.
    template <class Request, class Holds>
    static bool requestAndWait(Request request, Holds holds)
    {
        request();
        return QTest::qWaitFor(holds, kProgramTimeoutMs);
    }

    // Maximises the window, closes it, opens it again (maximised) and restores it; where it
    // stands then.
    QRect maximiseCloseReopenRestore(quint32& window)
    {
        const QRect screen(QPoint(0, 0), kRestoreScreen);
        const auto whole = [&] {
            const std::optional<QRect> frame = X11Window::geometryOnScreen(window);
            return maximised(window) && frame && frame->width() == screen.width();
        };
        EXPECT_TRUE(requestAndWait([&] { setMaximised(window, true); }, whole));
        settled(window, [&](const QRect&) { return whole(); });
        EXPECT_TRUE(requestAndWait([&] { askWindowManager(window, "_NET_CLOSE_WINDOW", {0, 2, 0, 0, 0}); },
                                 [&] { return visibleWindows(QStringLiteral("^Pellorin Settings$")).isEmpty(); }));
        openSettings();
        window = settingsWindow();
        settled(window, [&](const QRect&) { return whole(); });
        EXPECT_TRUE(requestAndWait([&] { setMaximised(window, false); }, [&] { return !maximised(window); }));
        return settled(window, [&](const QRect& frame) { return !maximised(window) && frame.width() < screen.width(); });
    }
};

const bool restoreChildRegistered = registerChildTest<SettingsRestoreEndToEndChild>(
    kRestoreChildVariable, "SettingsRestoreEndToEndChild", __FILE__, __LINE__);

void SettingsRestoreEndToEndChild::TestBody()
{
    const QRect screen(QPoint(0, 0), kRestoreScreen);
    launch(pellorin, {QStringLiteral("--open-settings")});
    ASSERT_TRUE(pellorin.waitForStarted(kProgramTimeoutMs));
    quint32 window = settingsWindow();
    ASSERT_NE(window, 0u);
    const QRect first = settled(window, [](const QRect&) { return true; });
    ASSERT_EQ(first.size(), QSize(720, 520));

    // Restored, it has its first size again, whole on the screen.
    const QRect restored = maximiseCloseReopenRestore(window);
    EXPECT_EQ(restored.size(), QSize(720, 520));
    EXPECT_TRUE(screen.contains(restored)) << restored.x() << ", " << restored.y();

    // Once more, from the restored window.
    const QRect again = maximiseCloseReopenRestore(window);
    EXPECT_EQ(again.size(), QSize(720, 520));
    EXPECT_TRUE(screen.contains(again)) << again.x() << ", " << again.y();
}

} // namespace
