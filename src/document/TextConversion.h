#pragma once
// Text conversion between UTF-16 and the ANSI code page for the older document formats and the
// outside modules' interfaces, and a raw heap copy of a string. Conversions are all or nothing:
// a buffer that cannot take the whole text with its terminator is left untouched.
#include "framework/core/WinTypes.h"

class CString;

// Converts the terminated narrow text into wide, terminator included. 0 when cchWide (in
// UTF-16 units) is too small; the buffer then keeps its contents.
int AnsiToWide(const char* narrow, WCHAR* wide, int cchWide);
// Converts the terminated wide text into the ANSI code page, terminator included. 0 when cbNarrow
// (in bytes) is too small; the buffer then keeps its contents.
int WideToAnsi(const WCHAR* wide, char* narrow, int cbNarrow);
// A zero-filled array of length + 1 units holding the string; the caller frees it with delete[].
WCHAR* StringToNewBuffer(const CString& text);
