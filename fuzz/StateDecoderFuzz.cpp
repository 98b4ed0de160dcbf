// Feeds arbitrary bytes to the state file's decoder. Bytes that decode must then survive
// the file: the decoded state encodes, reads back, and is settled after that one trip (a
// second trip gives the same state again). Anything else the decoder does with the bytes
// must be a DecodingError. The straight reading (AppState::readStraight) must agree with it.

#include "store/coding/Json.h"
#include "store/model/AppState.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace pellorin;

namespace {

const Date kNow = Date::fromSecondsSinceEpoch(1772373600); // 2026-03-01T14:00:00Z

[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "state decoder fuzz: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    std::abort();
}

AppState decode(std::string_view bytes)
{
    return AppState::fromJson(parseJson(bytes), kNow);
}

std::string encode(const AppState& state)
{
    try {
        return dumpJson(state.toJson());
    } catch (const EncodingError& error) {
        fail("a decoded state cannot be encoded", error.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The reading straight into the records takes only what the document reading takes, with
    // the same result.
    AppState::DecodeReport straightReport;
    const std::optional<AppState> straight = AppState::readStraight(bytes, kNow, &straightReport);
    std::optional<AppState> first;
    AppState::DecodeReport report;
    try {
        first = AppState::fromJson(parseJson(bytes), kNow, &report);
    } catch (const DecodingError&) {
        if (straight)
            fail("only the straight reading took the bytes");
        return 0;
    }
    if (straight && (!(*straight == *first) || straightReport.droppedExpenses != report.droppedExpenses))
        fail("the straight reading differs", encode(*straight) + "\n---\n" + encode(*first));

    const std::string once = encode(*first);
    std::optional<AppState> second;
    try {
        second = decode(once);
    } catch (const DecodingError& error) {
        fail("an encoded state does not decode again", std::string(error.what()) + "\n" + once);
    }
    const std::string twice = encode(*second);
    AppState third;
    try {
        third = decode(twice);
    } catch (const DecodingError& error) {
        fail("a state encoded a second time does not decode", error.what());
    }
    if (!(third == *second))
        fail("a second trip through the file changed the state", once + "\n---\n" + twice);
    return 0;
}
