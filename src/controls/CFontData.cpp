/*
 * Supplies the run-time class record that CFontData's DECLARE_DYNAMIC announces.
 */
#include "controls/CFontData.h"

IMPLEMENT_DYNAMIC(CFontData, CObject)
