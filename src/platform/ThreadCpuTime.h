#pragma once

#include <chrono>

namespace pellorin {

// The CPU time the calling thread has used so far (user and system), from the kernel's
// per-thread clock. Two readings on the same thread give what it ran between them, whatever
// the machine's load made of the wall time.
std::chrono::nanoseconds threadCpuTime();

} // namespace pellorin
