#include "framework/core/HeapTrim.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void HeapTrim::ReleaseFreePages()
{
#if defined(__GLIBC__)
    // Every arena, and whole free pages inside the heap as well as at its top.
    malloc_trim(0);
#endif
}

void HeapTrim::ReleaseFreePagesSoon(int delayMs)
{
    QTimer::singleShot(delayMs, [] { ReleaseFreePages(); });
}
