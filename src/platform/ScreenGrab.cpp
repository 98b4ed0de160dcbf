/*
 * Copies a rectangle of the X root window into a QImage. Each call opens its own connection,
 * checks that the server's pixel layout matches what QImage reads directly, fetches the pixels in
 * one request and closes the connection again on return. A step that fails gives a null image.
 */
#include "platform/ScreenGrab.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace pellorin {

namespace {

// xcb_connect returns an object even when it fails, so this also runs for a connection in error.
struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

// xcb hands out replies from malloc, so they go back through free.
struct Free {
    void operator()(void* pointer) const { std::free(pointer); }
};

// The bits per pixel of the server's images of `depth`; 0 when it has none.
int bitsPerPixel(const xcb_setup_t* setup, uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    }
    return 0;
}

} // namespace

QImage grabRootArea(const QRect& area)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(xcb_connect(nullptr, nullptr));
    if (!connection || xcb_connection_has_error(connection.get()))
        return {};
    const xcb_setup_t* setup = xcb_get_setup(connection.get());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (!screen)
        return {};
    // The server refuses a GetImage that reaches outside the root window, so the area is cut to it
    // first.
    const QRect clipped = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    // 24 or 32 bits of depth in 32-bit pixels, least significant byte first: QImage's RGB32.
    if (clipped.isEmpty() || (screen->root_depth != 24 && screen->root_depth != 32)
        || bitsPerPixel(setup, screen->root_depth) != 32 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    const xcb_get_image_cookie_t cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
        int16_t(clipped.x()), int16_t(clipped.y()), uint16_t(clipped.width()), uint16_t(clipped.height()), ~0u);
    const std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(connection.get(), cookie, nullptr));
    if (!reply)
        return {};
    // QImage reads stride * height bytes unchecked, so a shorter reply is refused: 100 by 50
    // pixels need 400 * 50 = 20000 bytes.
    const qsizetype bytes = xcb_get_image_data_length(reply.get());
    const qsizetype stride = qsizetype(clipped.width()) * 4;
    if (bytes < stride * clipped.height())
        return {};
    // The reply's bytes are copied into the picture, which outlives the reply.
    return QImage(xcb_get_image_data(reply.get()), clipped.width(), clipped.height(), stride, QImage::Format_RGB32)
        .copy();
}

} // namespace pellorin
