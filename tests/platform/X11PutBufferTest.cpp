// Pixels of a moving part put into a window past Qt, on X servers of the test's own: one with
// shared memory and one without the extension (as a remote display is), where the same puts
// carry their pixels. A part put shows at its place and nothing beside it moves.

#include "platform/X11PutBuffer.h"
#include "platform/X11Window.h"
#include "support/PrivateDisplay.h"
#include "support/ServerPixels.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <memory>

using namespace pellorin;
using namespace pellorin::test;

namespace {

// Both the runs and the registration at the end of the namespace take this same variable; a name
// that differed between them would leave the parent starting a child that does not answer to it.
constexpr auto kPutChildVariable = "PELLORIN_X11_PUT_BUFFER_CHILD";

TEST(X11PutBufferTest, APartPutShowsAtItsPlaceFromSharedPixelsAndFromPlainOnes)
{
    // Skips where a needed program is absent, so such a machine reports a skip and not a failure.
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed";
    {
        SCOPED_TRACE("a server that shares memory");
        runInPrivateDisplay(kPutChildVariable, "X11PutBufferChild");
    }
    {
        SCOPED_TRACE("a server without shared memory");
        // The child is the same in both runs; only the server's arguments differ. The child asks
        // the server itself whether memory can be shared, so nothing has to tell it which run it
        // is in.
        runInPrivateDisplay(kPutChildVariable, "X11PutBufferChild", kPrivateScreen, 180000,
                            {QStringLiteral("-extension"), QStringLiteral("MIT-SHM")});
    }
}

// A plain grey window.
class GreyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(128, 128, 128)); }
};

// A null image counts as a mismatch, so having no pixels can neither end a wait early nor pass a
// check. The top byte is masked off on both sides, so alpha plays no part in the comparison.
bool putShowsOnly(const QImage& image, QRgb colour)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF))
                return false;
    return true;
}

class X11PutBufferChild : public ::testing::Test {
public:
    void TestBody() override
    {
        ASSERT_TRUE(X11Window::available());
        const ServerPixels server;
        ASSERT_TRUE(server.usable());
        GreyWindow window;
        window.setGeometry(0, 0, 240, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const auto id = static_cast<quint32>(window.winId());
        const QRgb grey = qRgb(128, 128, 128);
        // The grey must have reached the server before the first put, or a late paint could cover
        // the put pixels and the checks beside them would have no known background.
        ASSERT_TRUE(QTest::qWaitFor([&] { return putShowsOnly(server.pixels(id, window.rect()), grey); }, 10000));

        xcb_connection_t* own = xcb_connect(nullptr, nullptr);
        // Asked over a connection of the test's own, so the expected value does not come from the
        // buffer under test. The reply belongs to that connection and must be read before the
        // disconnect.
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(own, &xcb_shm_id);
        const bool serverShares = extension && extension->present;
        xcb_disconnect(own);

        X11Window::PutBuffer buffer;
        QImage* pixels = buffer.pixels(window.windowHandle(), QSize(40, 20), QImage::Format_RGB32);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(buffer.shared(), serverShares);
        EXPECT_EQ(buffer.pixels(window.windowHandle(), QSize(40, 20), QImage::Format_ARGB32_Premultiplied), nullptr)
            << "a window 24 bits deep takes no premultiplied pixels";
        // Asked for again after the refused format, so the drawing below uses a pointer obtained
        // since that call.
        pixels = buffer.pixels(window.windowHandle(), QSize(40, 20), QImage::Format_RGB32);
        ASSERT_NE(pixels, nullptr);
        // Red above, blue below; green in the right half of the red.
        pixels->fill(Qt::red);
        QPainter(pixels).fillRect(QRect(0, 10, 40, 10), Qt::blue);
        QPainter(pixels).fillRect(QRect(20, 0, 20, 10), Qt::green);

        {
            SCOPED_TRACE("whole lines, sent at once");
            // The source spans the full width of 40, so the part covers x 30 to 69 and y 40 to 49
            // of the window. The checks after it look at the ten lines above and the ten columns
            // from x 70.
            ASSERT_TRUE(buffer.put(QRect(0, 10, 40, 10), QPoint(30, 40), X11Window::Send::now));
            EXPECT_TRUE(QTest::qWaitFor([&] { return putShowsOnly(server.pixels(id, QRect(30, 40, 40, 10)), qRgb(0, 0, 255)); }, 10000));
            EXPECT_TRUE(putShowsOnly(server.pixels(id, QRect(30, 30, 40, 10)), grey)) << "a line not put moved";
            EXPECT_TRUE(putShowsOnly(server.pixels(id, QRect(70, 40, 10, 10)), grey)) << "beside the part moved";
        }
        {
            SCOPED_TRACE("part of the lines");
            ASSERT_TRUE(buffer.put(QRect(20, 0, 20, 10), QPoint(150, 20), X11Window::Send::now));
            EXPECT_TRUE(QTest::qWaitFor([&] { return putShowsOnly(server.pixels(id, QRect(150, 20, 20, 10)), qRgb(0, 255, 0)); }, 10000));
            EXPECT_TRUE(putShowsOnly(server.pixels(id, QRect(140, 20, 10, 10)), grey)) << "the red beside the part was put";
            EXPECT_TRUE(putShowsOnly(server.pixels(id, QRect(150, 30, 20, 10)), grey)) << "the blue below the part was put";
        }
        // It reaches x 50 of 40 and y 30 of 20, so the put must refuse and return false.
        EXPECT_FALSE(buffer.put(QRect(30, 10, 20, 20), QPoint(0, 0), X11Window::Send::now))
            << "a rectangle reaching past the pixels";
    }
};

const bool putChildRegistered =
    registerChildTest<X11PutBufferChild>(kPutChildVariable, "X11PutBufferChild", __FILE__, __LINE__);

} // namespace
