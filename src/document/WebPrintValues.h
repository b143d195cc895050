#pragma once
// The values an object's web-print section writes in forms of their own: a rectangle scaled and
// turned as the card's sections want it, and a text value as one line in the ANSI code page.
#include "framework/core/CRect.h"

class CFile;
class CGraphObj;
class CString;

// The web-print form of rect for the graphic object pObj: scaled to the web-printing size for
// a card (turned about its own centre first when the object is turned), offset by (dx, dy).
CRect WebPrintRect(const CGraphObj* pObj, const CRect& rect, int dx, int dy);
// Writes key + value as one web-print line in the ANSI code page; control characters of the
// value become spaces, so it keeps to its line.
void WriteWebPrintAnsiLine(CFile* pFile, const char* pszKey, const CString& value);
