#pragma once

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace pellorin {

// Whether the pointer may have moved since it was last read, for a reader that looks at it
// every fraction of a second: while it rests, its last reading still holds and the X server
// need not be asked again (a round trip each time).
//
// Two things tell a move. A device's move: armed before each reading, the watch asks the server
// for the next raw motion of any pointer (XInput 2 raw events on the root window, wherever the
// pointer goes) and stops asking at the first, so a moving pointer costs one event per reading,
// a resting one none. A reading also marks the application's connection: raw motion the server
// made before the mark (its event may be handed on late, on a busy machine) is older than the
// reading and tells nothing. A move no device made (another program warping the pointer sends no raw
// motion): every look also asks where the pointer is on a connection of the watch's own and
// takes the answer at the next look, without waiting for it; an answer that differs from the
// one before says the pointer moved. A warp is thus seen one or two looks late, and a look costs
// a request and a read that finds its answer already there, with no thread woken for it.
// Off the xcb platform, or without XInput 2.2, the pointer may always have moved. Main thread
// only.
class PointerMotionWatch final : public QAbstractNativeEventFilter {
public:
    PointerMotionWatch() = default;
    ~PointerMotionWatch() override;
    PointerMotionWatch(const PointerMotionWatch&) = delete;
    PointerMotionWatch& operator=(const PointerMotionWatch&) = delete;

    // Call just before reading the pointer: motion from then on is noticed.
    void arm();
    // No motion has come since the last `arm`. Each call is a look: it takes the answer to the
    // question the look before asked and asks again.
    bool still();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Where the server has the pointer: its root window and place there.
    struct Place {
        uint32_t root = 0;
        int x = 0;
        int y = 0;

        bool operator==(const Place&) const = default;
    };

    void stopAsking();
    // Asks where the pointer is, unless a question is out; false without a connection.
    bool askPlace();
    // The answer to the question out, when it has come; a lost connection ends the asking.
    std::optional<Place> answeredPlace();
    void closePlaceConnection();

    bool filtering_ = false;
    bool armed_ = false;
    bool asking_ = false;
    bool moved_ = true;
    xcb_connection_t* placeConnection_ = nullptr;
    uint32_t placeRoot_ = 0;
    std::optional<unsigned int> placeQuestion_;
    // The number of the request sent on the application's connection at the last `arm`.
    uint32_t armSequence_ = 0;
    // The first place answered since the last `arm`.
    std::optional<Place> armedPlace_;
};

} // namespace pellorin
