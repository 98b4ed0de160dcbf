#pragma once

namespace pellorin {

// Returns the heap's free pages to the system. The allocator keeps what was freed inside its
// heap (and at its top, up to a threshold) for later allocations; after a moment that freed a
// lot and before a long rest (the start over, a flyout gone), those pages are better given
// back. Main thread or any other.
void trimHeap();

} // namespace pellorin
