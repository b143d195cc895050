/*
 * Keeps one process-wide lookup function in an atomic pointer and sends lookups through it.
 */
#include "framework/strings/StringTable.h"

#include <atomic>

namespace {
std::atomic<StringTable::LookupFn> g_lookup{nullptr};
}

void StringTable::Install(LookupFn lookup)
{
    g_lookup.store(lookup, std::memory_order_release);
}

StringTable::LookupFn StringTable::Installed()
{
    return g_lookup.load(std::memory_order_acquire);
}

const char16_t* StringTable::Lookup(UINT id)
{
    // Read once, so removal between test and call cannot matter.
    const LookupFn fn = Installed();
    return fn ? fn(id) : nullptr;
}
