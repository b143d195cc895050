/*
 * Prepares values for the web-printing file: scales and shifts an object's rectangle, and writes a
 * key and its value as one ANSI line.
 */
#include "document/WebPrintValues.h"

#include "settings/CurrentDocumentKind.h"
#include "document/CDtpDocument.h"
#include "document/CGraphObj.h"
#include "document/Geometry.h"
#include "document/TextConversion.h"
#include "framework/file/CFile.h"
#include "framework/strings/CString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A value of the web-printing file keeps to its line: a CR, an LF or any other control character
// in it becomes a space.
CString OneLineValue(const CString& text)
{
    CString out = text;
    for (int i = 0; i < out.GetLength(); ++i)
        if (out[i] < 0x20 || out[i] == 0x7F)
            out.SetAt(i, u' ');
    return out;
}

LONG RoundedCoordinate(double v)
{
    // NaN and infinity have no integer value, and converting a double outside LONG's range is
    // undefined, hence the test and the clamp.
    if (!std::isfinite(v))
        return 0;
    return LONG(std::clamp(std::round(v), -2147483647.0, 2147483647.0));
}

LONG TruncatedCoordinate(double v)
{
    if (!std::isfinite(v))
        return 0;
    // Cuts toward zero where the other rounds: 2.7 gives 2 here and 3 there.
    return LONG(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

}  // namespace

CRect WebPrintRect(const CGraphObj* pObj, const CRect& rect, int dx, int dy)
{
    CRect pos = rect;
    const CDtpDocument* pDoc = pObj ? pObj->GetDocument() : nullptr;
    const int nAngle = pObj ? pObj->m_nAngle : 0;
    // Otherwise, as without an object, the rectangle is just shifted.
    if (pDoc && g_nDocType == 2) {
        const double sx = pDoc->m_dWebPrintScaleX, sy = pDoc->m_dWebPrintScaleY;
        if (nAngle != 0) {
            POINT c[4] = {{pos.left, pos.top}, {pos.left, pos.bottom}, {pos.right, pos.bottom}, {pos.right, pos.top}};
            // The rotated corners are scaled, since unequal factors act on the page's axes and not
            // on the object's. Corners 1 and 3 are opposite, so their midpoint is the new centre;
            // turning back around it gives the unrotated box, read from corners 0 and 2.
            RotatePoints(c, 4, RectCenter(pos), nAngle);
            for (POINT& p : c)
                p = POINT{RoundedCoordinate(p.x * sx), RoundedCoordinate(p.y * sy)};
            const CPoint mid((c[1].x + c[3].x) / 2, (c[1].y + c[3].y) / 2);
            RotatePoints(c, 4, mid, -nAngle);
            pos = CRect(c[0].x, c[0].y, c[2].x, c[2].y);
        } else {
            pos = CRect(TruncatedCoordinate(pos.left * sx), TruncatedCoordinate(pos.top * sy),
                        TruncatedCoordinate(pos.right * sx), TruncatedCoordinate(pos.bottom * sy));
        }
    }
    // The shift comes after the scaling, so dx and dy are not scaled.
    pos.OffsetRect(dx, dy);
    return pos;
}

void WriteWebPrintAnsiLine(CFile* pFile, const char* pszKey, const CString& value)
{
    const CString line = CString(pszKey) + OneLineValue(value);
    std::vector<WCHAR> wide(size_t(line.GetLength()) + 1, 0);
    std::memcpy(wide.data(), line.GetString(), sizeof(WCHAR) * size_t(line.GetLength()));
    // Two bytes per UTF-16 unit plus the terminator: 10 units get 21 bytes. If the conversion
    // still fails, an empty line is passed on.
    std::vector<char> narrow(size_t(line.GetLength()) * 2 + 1, 0);
    if (WideToAnsi(wide.data(), narrow.data(), int(narrow.size())) == 0)
        narrow[0] = 0;
    CGraphObj::WriteWebPrintLine(pFile, narrow.data());
}
