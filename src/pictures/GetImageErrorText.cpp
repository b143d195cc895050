/*
 * Turns an image error code into its message string through a table built at compile time. Codes
 * outside -90 to -1, and unassigned ones such as -20 or -40, get the unknown-error string.
 */
#include "pictures/GetImageErrorText.h"

#include "framework/core/WinTypes.h"

#include <array>

namespace {

constexpr UINT IDS_IMAGE_ERROR_UNKNOWN = 33146;

// The message string of codes -90 to -1, indexed by code + 90.
constexpr std::array<UINT, 90> MakeTable()
{
    std::array<UINT, 90> table{};
    for (UINT& id : table)
        id = IDS_IMAGE_ERROR_UNKNOWN;
    const auto set = [&table](int code, UINT id) { table[size_t(code + 90)] = id; };
    for (int code = -1; code >= -19; --code)
        set(code, UINT(33100 + (-1 - code)));
    // The string numbers run on across the unassigned code -20: -19 gives 33118, -21 gives 33119
    // and -29 gives 33127.
    for (int code = -21; code >= -29; --code)
        set(code, UINT(33119 + (-21 - code)));
    set(-65, 33128);
    set(-70, 33129);
    set(-71, 33130);
    set(-72, 33130);
    set(-73, 33131);
    for (int code = -74; code >= -77; --code)
        set(code, 33132);
    // Ends at 33145 for -90, just below the unknown-error string.
    for (int code = -78; code >= -90; --code)
        set(code, UINT(33133 + (-78 - code)));
    return table;
}

constexpr std::array<UINT, 90> kTable = MakeTable();

} // namespace

CString GetImageErrorText(int nCode)
{
    const UINT id = nCode >= -90 && nCode <= -1 ? kTable[size_t(nCode + 90)] : IDS_IMAGE_ERROR_UNKNOWN;
    CString text;
    text.LoadString(id);
    return text;
}
