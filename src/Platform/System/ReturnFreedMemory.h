#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Memory freed on other threads goes back to the system now: glibc keeps a worker's freed
// chunks in that thread's arena, where the UI thread's later allocations cannot use them.
inline void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
