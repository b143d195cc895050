#pragma once
// Hands the heap's free pages back to the system. Pictures decoded for a screen that has closed
// (skins, animation frames, thumbnails) leave free pages between the blocks still in use, which
// the C library keeps for later allocations; the process keeps them resident until they are
// given back here.
class HeapTrim {
public:
    // Gives the free pages back now.
    static void ReleaseFreePages();
    // Gives them back once the event loop has run for delayMs: the windows a screen closed are
    // deleted from the event loop after the code that closed them has returned, and the next
    // window's first drawing frees its working pictures.
    static void ReleaseFreePagesSoon(int delayMs = 1000);
};
