/*
 * Forwards picture lookups to one installed function; without one, or for id 0, the result is a
 * null image.
 */
#include "framework/ctrl/BitmapResources.h"

namespace {
BitmapResources::LookupFn g_lookup = nullptr;
}

void BitmapResources::Install(LookupFn lookup) { g_lookup = lookup; }

QImage BitmapResources::Lookup(UINT id) { return g_lookup && id ? g_lookup(id) : QImage(); }
