/*
 * Converts by measuring first and writing second, so a short buffer is refused before it is
 * touched. The length -1 makes both calls include the terminator: "abc" needs 4 units.
 */
#include "document/TextConversion.h"

#include "framework/strings/CString.h"
#include "framework/strings/CodePage.h"

#include <algorithm>

int AnsiToWide(const char* narrow, WCHAR* wide, int cchWide)
{
    if (!narrow || !wide || cchWide <= 0)
        return 0;
    const int needed = CodePage::MultiByteToWideChar(CodePage::CP_ACP, 0, narrow, -1, nullptr, 0);
    if (needed <= 0 || needed > cchWide)
        return 0;
    return CodePage::MultiByteToWideChar(CodePage::CP_ACP, 0, narrow, -1, wide, cchWide) > 0 ? 1 : 0;
}

int WideToAnsi(const WCHAR* wide, char* narrow, int cbNarrow)
{
    if (!wide || !narrow || cbNarrow <= 0)
        return 0;
    const int needed =
        CodePage::WideCharToMultiByte(CodePage::CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0 || needed > cbNarrow)
        return 0;
    return CodePage::WideCharToMultiByte(CodePage::CP_ACP, 0, wide, -1, narrow, cbNarrow, nullptr, nullptr) > 0
               ? 1
               : 0;
}

WCHAR* StringToNewBuffer(const CString& text)
{
    const qsizetype n = text.size();
    // The parentheses zero the array, and the copy leaves the last unit alone, so the result is
    // terminated even for an empty string.
    WCHAR* buffer = new WCHAR[size_t(n) + 1]();
    std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), n, buffer);
    return buffer;
}
