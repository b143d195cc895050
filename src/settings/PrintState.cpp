/*
 * Defines the mutable row and clip rectangle that printing and drawing share.
 */
#include "settings/PrintState.h"

int g_nNameListRow = 0;
CRect g_rcPrintClip;
