#pragma once
// The plain clipboard calls the program makes besides the data source and data object. They
// act on the system clipboard from the application's thread and fail (FALSE) elsewhere or
// without a GUI application. Qt needs no opening or closing of the clipboard around them.
#include "framework/clipboard/ClipboardFormats.h"

// Removes everything from the clipboard.
BOOL EmptyClipboard();
// Whether the clipboard offers a format, with the same rules as COleDataObject.
BOOL IsClipboardFormatAvailable(UINT format);
