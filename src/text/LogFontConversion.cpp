/*
 * Converts fonts between the wide record used in memory and the two narrow stored forms, choosing
 * the form by file version when reading and by save level when writing. The 16-bit form is first
 * unpacked into a LOGFONTA, so both narrow forms share one widening path. Numbers are copied field
 * by field, while the face goes through the ANSI conversion, where a result of 0 leaves an empty
 * face.
 */
#include "text/LogFontConversion.h"

#include "document/TextConversion.h"
#include "framework/archive/CArchive.h"
#include "framework/except/CArchiveException.h"

#include <cstring>

namespace {

template <class From, class To>
void CopyNumbers(const From& a, To& b)
{
    b.lfHeight = a.lfHeight;
    b.lfWidth = a.lfWidth;
    b.lfEscapement = a.lfEscapement;
    b.lfOrientation = a.lfOrientation;
    b.lfWeight = a.lfWeight;
    b.lfItalic = a.lfItalic;
    b.lfUnderline = a.lfUnderline;
    b.lfStrikeOut = a.lfStrikeOut;
    b.lfCharSet = a.lfCharSet;
    b.lfOutPrecision = a.lfOutPrecision;
    b.lfClipPrecision = a.lfClipPrecision;
    b.lfQuality = a.lfQuality;
    b.lfPitchAndFamily = a.lfPitchAndFamily;
}

// The narrow face, terminated within its 32 bytes, into the wide field (empty when it does not fit).
void WidenFace(const char* face, WCHAR* wide)
{
    // One byte more than the field, so a face that fills all its bytes without a terminator still
    // ends in a zero.
    char narrow[LF_FACESIZE + 1] = {};
    std::memcpy(narrow, face, LF_FACESIZE);
    std::memset(wide, 0, sizeof(WCHAR) * LF_FACESIZE);
    if (AnsiToWide(narrow, wide, LF_FACESIZE) == 0)
        wide[0] = 0;
}

}  // namespace

void LogFont16ToLogFontW(const BYTE* p, LOGFONTW* pLogFont)
{
    LOGFONTA narrow{};
    // Low byte first; the step through int16_t keeps the sign, so the bytes F4 FF give 0xFFF4 and
    // thus a height of -12, not 65524.
    auto s16 = [p](int i) { return LONG(int16_t(uint16_t(p[i] | (p[i + 1] << 8)))); };
    narrow.lfHeight = s16(0);
    narrow.lfWidth = s16(2);
    narrow.lfEscapement = s16(4);
    narrow.lfOrientation = s16(6);
    narrow.lfWeight = s16(8);
    narrow.lfItalic = p[10];
    narrow.lfUnderline = p[11];
    narrow.lfStrikeOut = p[12];
    narrow.lfCharSet = p[13];
    narrow.lfOutPrecision = p[14];
    narrow.lfClipPrecision = p[15];
    narrow.lfQuality = p[16];
    narrow.lfPitchAndFamily = p[17];
    std::memcpy(narrow.lfFaceName, p + 18, LF_FACESIZE);
    LogFontAToW(&narrow, pLogFont);
}

void LogFontAToW(const LOGFONTA* pNarrow, LOGFONTW* pLogFont)
{
    *pLogFont = LOGFONTW{};
    CopyNumbers(*pNarrow, *pLogFont);
    WidenFace(pNarrow->lfFaceName, pLogFont->lfFaceName);
}

void LogFontWToA(const LOGFONTW* pLogFont, LOGFONTA* pNarrow)
{
    *pNarrow = LOGFONTA{};
    CopyNumbers(*pLogFont, *pNarrow);
    WCHAR wide[LF_FACESIZE + 1] = {};
    // The extra element of the buffer stays zero and ends a face that fills the whole field.
    std::memcpy(wide, pLogFont->lfFaceName, sizeof(WCHAR) * LF_FACESIZE);
    if (WideToAnsi(wide, pNarrow->lfFaceName, LF_FACESIZE) == 0)
        pNarrow->lfFaceName[0] = 0;
}

void ReadLogFontRecord(CArchive& ar, WORD wFileVersion, LOGFONTW* pFont)
{
    auto readExactly = [&ar](void* p, UINT n) {
        if (ar.Read(p, n) != n)
            throw CArchiveException(CArchiveException::endOfFile);
    };
    if (wFileVersion < 0x200) {
        BYTE record[kLogFont16Size];
        readExactly(record, sizeof record);
        LogFont16ToLogFontW(record, pFont);
    } else if (wFileVersion < 0x900) {
        LOGFONTA narrow{};
        readExactly(&narrow, sizeof narrow);
        LogFontAToW(&narrow, pFont);
    } else {
        readExactly(pFont, sizeof(LOGFONTW));
    }
}

void WriteLogFontRecord(CArchive& ar, int nSaveLevel, const LOGFONTW& font)
{
    // The form must match what ReadLogFontRecord expects for the version stored with the file: the
    // narrow record from 0x200 up to 0x8FF, the wide one from 0x900.
    if (nSaveLevel <= 0) {
        ar.Write(&font, sizeof font);
    } else {
        LOGFONTA narrow{};
        LogFontWToA(&font, &narrow);
        ar.Write(&narrow, sizeof narrow);
    }
}
