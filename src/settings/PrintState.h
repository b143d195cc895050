#pragma once
// What the page objects read while a page is printed or shown.
#include "framework/core/CRect.h"

// The name-list record being printed or shown: a position in the document's chosen rows.
extern int g_nNameListRow;
// The part of the page (page units) the printed poster or banner tile shows while its objects
// draw; empty at every other time.
extern CRect g_rcPrintClip;
