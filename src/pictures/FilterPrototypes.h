#pragma once
// The filter gallery's prototypes.
#include <vector>

class PEffectBase;

// Filter prototypes in gallery order; a prototype leaves the list when destroyed.
extern std::vector<PEffectBase*> g_effectList;
