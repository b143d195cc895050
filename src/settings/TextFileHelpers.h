#pragma once
// Small text and file helpers shared across the program.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

class CStringList;

// The text after the path's last separator ("\" or "/"); the whole text when it has none;
// empty for an empty path or one ending in a separator.
CString GetFileNameFromPath(const CString& path);

// Reads a decimal real number at the start of the text, in the C locale whatever the user's
// locale: leading blanks are skipped, then an optional sign, digits with an optional decimal
// point, and an optional exponent; reading stops at the first character that does not fit.
// 0 when nothing fits.
double StringToReal(const CString& text);

// Appends to the list the items of a text in which every item is followed by one NUL (as the
// profile readers return a section's keys), each upper-cased, in order. Text after the last
// NUL is not an item; a text without NUL adds nothing.
void SplitDoubleNulList(CStringList& list, const CString& text);

// Escapes a value of the web-printing file: '"' becomes '""', ',' becomes '",' and '#'
// becomes '"#'; then each line break (CR LF, or a lone CR or LF) becomes an unescaped '#',
// which the reader takes as a line break.
CString EscapeWebPrintText(const CString& text);

// TRUE when the file system gives the status of the path (a file or a folder).
BOOL FileExists(const CString& path);
