#pragma once
// What every picture-file dialog shares.
#include "framework/strings/CString.h"

// The folder of the last picture file chosen; where the picture-file dialogs start.
extern CString g_strLastPictureDir;
// The type list of every picture-file dialog, in the file dialog's '|'-separated form.
extern const CString g_szPictureFilter;
