#pragma once
// Choices one chooser hands to the next: empty at load (constinit).
#include "framework/strings/CString.h"

extern CString g_strBackdropCategory;  // set by the backdrop chooser
extern CString g_strPreselectTemplate; // handed to the next template browser, which empties it
