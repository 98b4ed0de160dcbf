// Atoms asked for on the application's connection and on a connection of a reader's own to
// another X server, from another thread: each connection gets its own server's numbers, however
// the application's are kept.

#include "platform/X11Connection.h"
#include "platform/X11WindowShared.h"
#include "support/PrivateDisplay.h"

#include <QByteArray>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>
#include <thread>

using namespace pellorin;
using namespace pellorin::test;

namespace {

constexpr auto kAtomChildVariable = "PELLORIN_X11_ATOM_CHILD";

TEST(X11AtomTest, AConnectionToAnotherServerGetsThatServersAtomsOnAnyThread)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    runInPrivateDisplay(kAtomChildVariable, "X11AtomChild", QSize(640, 480));
}

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

// The atom as the server numbers it, asked without any helper.
xcb_atom_t serverAtom(xcb_connection_t* c, const QByteArray& name, bool onlyIfExists)
{
    const X11Window::Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, onlyIfExists, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

class X11AtomChild : public ::testing::Test {
public:
    void TestBody() override
    {
        xcb_connection_t* application = X11Window::connection();
        ASSERT_NE(application, nullptr);
        const PrivateXServer otherServer(QSize(64, 64));
        ASSERT_FALSE(otherServer.display().isEmpty()) << "the other Xvfb did not come up";
        const std::unique_ptr<xcb_connection_t, Disconnect> other(
            xcb_connect(otherServer.display().toLatin1().constData(), nullptr));
        ASSERT_EQ(xcb_connection_has_error(other.get()), 0);

        const QByteArray name = QByteArrayLiteral("PELLORIN_TEST_KEPT_ATOM");
        const xcb_atom_t kept = X11Window::atom(application, name);
        ASSERT_NE(kept, xcb_atom_t(XCB_ATOM_NONE));
        EXPECT_EQ(X11Window::atom(application, name), kept);
        EXPECT_EQ(serverAtom(application, name, true), kept);

        // Asked on the other connection, on a thread of its own, as the clipboard reader asks.
        xcb_atom_t existing = kept;
        xcb_atom_t made = XCB_ATOM_NONE;
        std::thread([&] {
            existing = X11Window::atom(other.get(), name, true);
            made = X11Window::atom(other.get(), name);
        }).join();
        EXPECT_EQ(existing, xcb_atom_t(XCB_ATOM_NONE)) << "the other server knew the name before it made it";
        const xcb_atom_t numbered = serverAtom(other.get(), name, true);
        ASSERT_NE(numbered, xcb_atom_t(XCB_ATOM_NONE)) << "the other server did not make the atom";
        ASSERT_NE(numbered, kept) << "both servers number the name alike: nothing here tells them apart";
        EXPECT_EQ(made, numbered);
        // The application's number stands.
        EXPECT_EQ(X11Window::atom(application, name), kept);
    }
};

const bool atomChildRegistered =
    registerChildTest<X11AtomChild>(kAtomChildVariable, "X11AtomChild", __FILE__, __LINE__);

} // namespace
