#pragma once

// A window's pixels as the X server holds them, read over a connection of the test's own:
// what the program's own connection still holds back (requests not yet sent) is not there, and
// reading does not send it.

#include <QImage>
#include <QRect>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdlib>

namespace pellorin::test {

class ServerPixels {
public:
    ServerPixels() : c_(xcb_connect(nullptr, nullptr)) {}
    ~ServerPixels() { xcb_disconnect(c_); }
    ServerPixels(const ServerPixels&) = delete;
    ServerPixels& operator=(const ServerPixels&) = delete;

    bool usable() const { return xcb_connection_has_error(c_) == 0; }

    // `rect` of the window (device pixels), 32 bits a pixel; null when the server gave none.
    QImage pixels(quint32 window, const QRect& rect) const
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(rect.x()),
                          static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                          static_cast<uint16_t>(rect.height()), ~0u),
            nullptr);
        if (!reply)
            return {};
        const QImage image(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 4,
                           QImage::Format_RGB32);
        QImage copy = image.copy();
        std::free(reply);
        return copy;
    }

private:
    xcb_connection_t* c_;
};

} // namespace pellorin::test
