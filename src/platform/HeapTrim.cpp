/*
 * Has the C library release free heap memory, keeping no padding.
 */
#include "platform/HeapTrim.h"

#include <malloc.h>

namespace pellorin {

void trimHeap()
{
    malloc_trim(0);
}

} // namespace pellorin
