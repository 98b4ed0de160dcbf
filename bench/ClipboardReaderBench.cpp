// Other programs' copies read from the X server of DISPLAY (run under xvfb-run): another
// connection owns CLIPBOARD on a thread of its own and hands over a text of 1 KB or 128 KB in one
// property, or never answers (the change ends at the reader's deadline of 1.5 s). Per change:
// the time until its result reaches the main thread, and what the main thread spent meanwhile:
// its CPU time, and its longest run and longest time away from its event loop (the reading is
// the reader's thread's).

#include "MainThreadHeartbeat.h"

#include "platform/ClipboardPasteboard.h"
#include "platform/X11ClipboardReader.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <thread>
#include <unistd.h>

using namespace pellorin;

namespace {

// Owns CLIPBOARD from construction until destruction; hands over `text` as UTF8_STRING, or
// answers nothing when it is empty.
class Owner {
public:
    Owner(const char* display, QByteArray text) : text_(std::move(text)), c_(xcb_connect(display, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        xcb_get_maximum_request_length(c_);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = intern("CLIPBOARD");
        targets_ = intern("TARGETS");
        utf8_ = intern("UTF8_STRING");
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        if (pipe(stop_) == 0)
            thread_ = std::thread([this] { serve(); });
    }

    ~Owner()
    {
        if (thread_.joinable()) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t written = write(stop_[1], &byte, 1);
            thread_.join();
            close(stop_[0]);
            close(stop_[1]);
        }
        xcb_disconnect(c_);
    }

    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

private:
    xcb_atom_t intern(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    void serve()
    {
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST && !text_.isEmpty())
                    answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event));
                std::free(event);
            }
            xcb_flush(c_);
            pollfd fds[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents || (fds[0].revents & (POLLERR | POLLHUP)))
                return;
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        xcb_atom_t property = request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == targets_) {
            const xcb_atom_t offered[] = {targets_, utf8_};
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32, 2, offered);
        } else if (request.target == utf8_) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, utf8_, 8,
                                uint32_t(text_.size()), text_.constData());
        } else {
            property = XCB_ATOM_NONE;
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    }

    QByteArray text_;
    xcb_connection_t* c_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t targets_ = XCB_ATOM_NONE;
    xcb_atom_t utf8_ = XCB_ATOM_NONE;
    int stop_[2] = {-1, -1};
    std::thread thread_;
};

// Args: the text's bytes (0 for an owner that never answers); 1 to watch the main thread's loop
// with a heartbeat (its longest run and time away; its own beats then count in the CPU time), 0
// for the main thread's CPU time alone.
void BM_ClipboardReaderChange(benchmark::State& state)
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    X11ClipboardReader reader(display, ClipboardPasteboard::maxStringBytes, std::nullopt);
    while (!reader.isWatching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    int results = 0;
    QObject::connect(&reader, &X11ClipboardReader::copyRead, [&results] { ++results; });
    QObject::connect(&reader, &X11ClipboardReader::copySkipped, [&results] { ++results; });
    const QByteArray text(qsizetype(state.range(0)), 'a');
    const bool watched = state.range(1) != 0;
    std::unique_ptr<Owner> owner;
    qint64 cpuNs = 0;
    double longestRunMs = 0;
    double longestAwayMs = 0;
    for (auto _ : state) {
        const int before = results;
        std::optional<bench::MainThreadHeartbeat> heartbeat;
        if (watched)
            heartbeat.emplace();
        const auto copy = [&] { owner = std::make_unique<Owner>(display.constData(), text); };
        heartbeat ? heartbeat->besides(copy) : copy();
        const qint64 cpuBefore = bench::MainThreadHeartbeat::threadCpuNs();
        while (results == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        cpuNs += bench::MainThreadHeartbeat::threadCpuNs() - cpuBefore;
        if (heartbeat) {
            longestRunMs = std::max(longestRunMs, double(heartbeat->longestCpuMs()));
            longestAwayMs = std::max(longestAwayMs, double(heartbeat->longestAwayMs()));
        }
    }
    state.counters["main_cpu_ms"] = double(cpuNs) / 1e6 / double(state.iterations());
    if (watched) {
        state.counters["longest_run_ms"] = longestRunMs;
        state.counters["longest_away_ms"] = longestAwayMs;
    }
}
BENCHMARK(BM_ClipboardReaderChange)
    ->ArgsProduct({{1024, 131072, 0}, {0, 1}})
    ->ArgNames({"bytes", "watched"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
