#include "platform/X11PutBuffer.h"

#include "platform/X11Connection.h"

#include <QHash>
#include <QPoint>
#include <QRect>
#include <QWindow>

#include <xcb/shm.h>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pellorin::X11Window {

namespace {

// Whether the server can read memory the program hands it, as last found for a connection.
struct SharedMemoryAnswer {
    xcb_connection_t* askedFor = nullptr;
    bool takes = false;
};

SharedMemoryAnswer& sharedMemoryAnswer()
{
    static SharedMemoryAnswer answer;
    return answer;
}

// A local connection (a descriptor goes only over a local socket, and a remote server sees
// none of this machine's memory) to a server whose MIT-SHM takes descriptors (1.2). Asked once
// per connection.
bool takesSharedMemory(xcb_connection_t* c)
{
    SharedMemoryAnswer& answer = sharedMemoryAnswer();
    if (c == answer.askedFor)
        return answer.takes;
    answer = {c, false};
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(xcb_get_file_descriptor(c), reinterpret_cast<sockaddr*>(&address), &length) != 0
        || address.ss_family != AF_UNIX)
        return false;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_shm_id);
    if (!extension || !extension->present)
        return false;
    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr);
    answer.takes =
        version && (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 2));
    std::free(version);
    return answer.takes;
}

// A graphics context per depth on the connection (a context serves every drawable of its depth
// on the screen); made on first use.
xcb_gcontext_t contextFor(xcb_connection_t* c, xcb_window_t window, quint8 depth)
{
    static xcb_connection_t* madeOn = nullptr;
    static QHash<quint8, xcb_gcontext_t> contexts;
    if (madeOn != c) {
        madeOn = c;
        contexts.clear();
    }
    xcb_gcontext_t context = contexts.value(depth);
    if (!context) {
        context = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, context, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        contexts.insert(depth, context);
    }
    return context;
}

} // namespace

PutBuffer::~PutBuffer()
{
    release();
}

void PutBuffer::release()
{
    image_ = QImage();
    part_ = QImage();
    if (segment_ != 0) {
        // The server lets go of the memory after the puts sent before; a connection gone with
        // its application took the server's hold with it.
        if (xcb_connection_t* c = connection(); c && c == connection_)
            xcb_shm_detach(c, segment_);
        segment_ = 0;
    }
    if (memory_) {
        munmap(memory_, bytes_);
        memory_ = nullptr;
        bytes_ = 0;
    }
}

QImage* PutBuffer::pixels(QWindow* window, QSize size, QImage::Format format)
{
    xcb_connection_t* c = connection();
    const xcb_window_t native = nativeWindow(window);
    if (!c || native == XCB_WINDOW_NONE || size.isEmpty() || size.width() > 0xFFFF || size.height() > 0xFFFF) {
        release();
        window_ = nullptr;
        return nullptr;
    }
    if (window_ != window || native_ != native || connection_ != c) {
        release();
        window_ = window;
        native_ = native;
        connection_ = c;
        // The depth of the native window the QWindow has now.
        depth_ = 0;
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, native), nullptr);
        if (geometry)
            depth_ = geometry->depth;
        std::free(geometry);
        // Both depths are kept 32 bits a pixel, in QImage's order, on every server Qt draws on;
        // a server that packs them otherwise gets nothing.
        const xcb_setup_t* setup = xcb_get_setup(c);
        bool packed = false;
        for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
            if (it.data->depth == depth_)
                packed = it.data->bits_per_pixel == 32 && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        if (!packed)
            depth_ = 0;
        longest_ = xcb_get_maximum_request_length(c);
    }
    const bool fits = (depth_ == 32 && format == QImage::Format_ARGB32_Premultiplied)
        || (depth_ == 24 && format == QImage::Format_RGB32);
    if (!fits) {
        release();
        return nullptr;
    }
    if (!image_.isNull() && image_.size() == size && image_.format() == format)
        return &image_;
    release();
    const auto line = static_cast<std::size_t>(size.width()) * 4;
    const std::size_t bytes = line * static_cast<std::size_t>(size.height());
    if (takesSharedMemory(c)) {
        const int descriptor = memfd_create("pellorin-put", MFD_CLOEXEC);
        void* memory = MAP_FAILED;
        if (descriptor >= 0 && ftruncate(descriptor, static_cast<off_t>(bytes)) == 0)
            memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        if (memory != MAP_FAILED) {
            const xcb_shm_seg_t segment = xcb_generate_id(c);
            // The descriptor goes to the server and xcb closes it; asked once per size, so the
            // answer is awaited: a server that cannot map it is told apart here.
            xcb_generic_error_t* error =
                xcb_request_check(c, xcb_shm_attach_fd_checked(c, segment, descriptor, /*read_only*/ 1));
            if (!error) {
                memory_ = memory;
                bytes_ = bytes;
                segment_ = segment;
                image_ = QImage(static_cast<uchar*>(memory), size.width(), size.height(),
                                static_cast<qsizetype>(line), format);
                return &image_;
            }
            std::free(error);
            munmap(memory, bytes);
            // Refused once (a server in another namespace of this machine, say): plain pixels
            // from now on.
            sharedMemoryAnswer().takes = false;
        } else if (descriptor >= 0) {
            close(descriptor);
        }
    }
    image_ = QImage(size, format);
    return image_.isNull() ? nullptr : &image_;
}

bool PutBuffer::put(const QRect& source, const QPoint& at, Send send)
{
    xcb_connection_t* c = connection();
    if (image_.isNull() || !c || c != connection_ || !window_ || nativeWindow(window_) != native_
        || !image_.rect().contains(source) || source.isEmpty())
        return false;
    const xcb_gcontext_t context = contextFor(c, native_, depth_);
    if (segment_ != 0) {
        xcb_shm_put_image(c, native_, context, static_cast<uint16_t>(image_.width()),
                          static_cast<uint16_t>(image_.height()), static_cast<uint16_t>(source.x()),
                          static_cast<uint16_t>(source.y()), static_cast<uint16_t>(source.width()),
                          static_cast<uint16_t>(source.height()), static_cast<int16_t>(at.x()),
                          static_cast<int16_t>(at.y()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, /*send_event*/ 0,
                          segment_, 0);
        sendAsAsked(c, send);
        return true;
    }
    // Plain pixels go in the request, their lines packed: whole lines as they lie, a narrower
    // part copied out.
    const uchar* lines = image_.constScanLine(source.top());
    if (source.width() != image_.width()) {
        if (part_.size() != source.size() || part_.format() != image_.format())
            part_ = QImage(source.size(), image_.format());
        const auto length = static_cast<std::size_t>(source.width()) * 4;
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(part_.scanLine(y), image_.constScanLine(source.top() + y) + source.left() * 4, length);
        lines = part_.constBits();
    }
    const auto bytes = static_cast<quint64>(source.width()) * 4 * static_cast<quint64>(source.height());
    // The request's length in 4-byte units, its 24-byte header included.
    if ((bytes + 24) / 4 > longest_)
        return false;
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, native_, context, static_cast<uint16_t>(source.width()),
                  static_cast<uint16_t>(source.height()), static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 0,
                  depth_, static_cast<uint32_t>(bytes), lines);
    sendAsAsked(c, send);
    return true;
}

} // namespace pellorin::X11Window
