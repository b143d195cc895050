#pragma once
// Conversions between the wide font record and the narrow forms of the older document formats.
#include "framework/core/GdiRecords.h"

class CArchive;

// Size of the 16-bit font form: five signed 16-bit fields, eight byte fields, a 32-byte face.
constexpr int kLogFont16Size = 50;

// Widens the 50-byte 16-bit form (the five numbers widened with sign, the face from the ANSI
// code page).
void LogFont16ToLogFontW(const BYTE* pRecord16, LOGFONTW* pLogFont);
// Widens the narrow record: numbers and byte fields copied, the face from the ANSI code page.
void LogFontAToW(const LOGFONTA* pNarrow, LOGFONTW* pLogFont);
// Narrows the wide record: numbers and byte fields copied, the face into the ANSI code page
// (an empty face when it does not fit).
void LogFontWToA(const LOGFONTW* pLogFont, LOGFONTA* pNarrow);
// Reads a stored font in the form of the file version: the 16-bit form below 0x200, the narrow
// record below 0x900, else the wide record. A short stream raises the archive exception.
void ReadLogFontRecord(CArchive& ar, WORD wFileVersion, LOGFONTW* pFont);
// Writes the wide record at save level 0 and the narrow one at the older levels.
void WriteLogFontRecord(CArchive& ar, int nSaveLevel, const LOGFONTW& font);
