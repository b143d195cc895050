/*
 * Checks the startup arguments and hands out increasing tokens; shutdown does nothing, so no state
 * depends on the two being paired.
 */
#include "framework/gdiplus/GdiplusInit.h"

#include <atomic>

namespace Gdiplus {

namespace {
// Atomic, so that threads starting at once get different tokens.
std::atomic<ULONG_PTR> g_nextToken{1};
}

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output)
{
    if (!token || !input)
        return InvalidParameter;
    if (input->GdiplusVersion < 1 || input->GdiplusVersion > 2)
        return UnsupportedGdiplusVersion;
    // Suppressing the background thread requires an output structure, though both hooks are set to
    // null.
    if (input->SuppressBackgroundThread && !output)
        return InvalidParameter;
    if (output) {
        output->NotificationHook = nullptr;
        output->NotificationUnhook = nullptr;
    }
    *token = g_nextToken.fetch_add(1);
    return Ok;
}

void GdiplusShutdown(ULONG_PTR) {}

} // namespace Gdiplus
