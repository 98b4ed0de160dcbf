/*
 * Adds up the seconds and nanoseconds of the calling thread's CPU clock; a failed read gives zero.
 */
#include "platform/ThreadCpuTime.h"

#include <time.h>

namespace pellorin {

std::chrono::nanoseconds threadCpuTime()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return {};
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace pellorin
