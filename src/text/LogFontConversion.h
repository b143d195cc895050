#pragma once
// Conversions between the wide font record and the narrow forms of the older document formats.
#include "framework/core/GdiRecords.h"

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
