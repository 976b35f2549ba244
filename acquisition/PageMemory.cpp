/*
 * Wraps glibc allocator calls that trim free heap memory and limit arenas to one.
 */
#include "acquisition/PageMemory.h"

#include <malloc.h>

namespace acquisition::pagememory {

void giveBack() {
    ::malloc_trim(0);
}

void shareOneHeap() {
    ::mallopt(M_ARENA_MAX, 1);
}

}  // namespace acquisition::pagememory
