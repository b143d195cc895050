#include "text/CLineRange.h"

#include "document/CDtpDocument.h"
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/GdiConst.h"
#include "text/CDrawText.h"

#include <cmath>

namespace {

// Extent of count characters of text from first.
int Width(CDC* pDC, const CString& text, int first, int count)
{
    return pDC->GetTextExtent(QStringView(text).mid(first, count).toString()).cx;
}

// The number of UTF-16 units of the wide character at i: a surrogate pair is measured and
// placed as one character.
int WideUnits(const CString& text, int i)
{
    return QChar::isHighSurrogate(text.GetAt(i)) && QChar::isLowSurrogate(text.GetAt(i + 1)) ? 2 : 1;
}

// Punctuation that closes or ends a phrase, which Chinese text never puts at the start of a
// line: commas, stops, colons, marks, closing brackets and quotes, in their wide and small
// forms (the narrow ones end a narrow word already).
bool IsClosingPunctuation(char16_t ch)
{
    static constexpr char16_t kClosing[] = u"，。、；：？！）」』】》〉〕｝〗〙〛…‥﹐﹑﹒﹔﹕﹖﹗﹚﹜﹞．";
    for (const char16_t* p = kClosing; *p; ++p)
        if (*p == ch)
            return true;
    return false;
}

// How far, in logical units, a string of n characters drawn on pDC may measure from its length
// on the layout context by rounding alone. The layout measures in page units at one device
// pixel each; a DC that maps page units to another size rounds every character's advance to
// its own whole pixels, so each character may differ by half a pixel of either device.
int RoundingSlack(CDC* pDC, int n)
{
    CSize probe(10000, 10000);
    pDC->LPtoDP(&probe);
    const double scale = std::abs(probe.cx) / 10000.0;
    if (scale <= 0.0 || std::abs(scale - 1.0) < 1e-9)
        return 0;
    return int(std::ceil(n * (0.5 + 0.5 / scale)));
}

} // namespace

CLineRange::CLineRange(CDrawText* pOwner) : m_rect(0, 0, 0, 0), m_pOwner(pOwner), m_rectDrawn(0, 0, 0, 0) {}

int CLineRange::BreakLine(CDC* pDC)
{
    const CString& text = m_pOwner->m_strDisplay;
    const int s = m_nStart;
    int room = m_rect.right - m_rect.left;
    int i = s;
    int c = 0;
    int lastWide = -1; // where the wide character just placed starts
    for (;;) {
        c = CDrawText::CharClass(text, i);
        if (c == 0)
            break;
        if (c == 3) {
            i += 2;
            break;
        }
        if (c == 2) {
            const int units = WideUnits(text, i);
            const int w = Width(pDC, text, i, units);
            // A character wider than the whole line stands alone on it, so the text goes on.
            if (room < w && i != s) {
                // Closing punctuation may not start the next line: the character before it goes
                // down with it (unless that one starts this line).
                if (IsClosingPunctuation(text.GetAt(i)) && lastWide > s)
                    i = lastWide;
                break;
            }
            room -= w;
            lastWide = i;
            i += units;
            continue;
        }
        lastWide = -1;
        // A narrow word: it ends after a break character or before a character of another class.
        const int ws = i;
        int n = 1;
        int w = Width(pDC, text, ws, n);
        if (room < w) {
            if (ws != s)
                break;
            // Not even the word's first character fits the whole line: it stands alone.
            room -= w;
            ++i;
            continue;
        }
        bool stop = false;
        for (;;) {
            const int j = i;
            ++i;
            c = CDrawText::CharClass(text, i);
            if (c != 1 || CDrawText::IsNoLineStart(text, j)) {
                room -= w;
                break;
            }
            ++n;
            w = Width(pDC, text, ws, n);
            if (room < w) {
                // The word moves whole to the next line; a word wider than the whole line is cut
                // after the last character that fits.
                i = ws == s ? ws + n - 1 : ws;
                stop = true;
                break;
            }
        }
        if (stop)
            break;
    }
    m_nLength = i - s;
    return c;
}

void CLineRange::Draw(CDC* pDC)
{
    CDrawText* pOwner = m_pOwner;
    const CString& text = pOwner->m_strDisplay;
    const BOOL bFixed = pOwner->IsFixedInPlace();
    m_rectDrawn = CRect(0, m_rect.top, 0, m_rect.bottom);

    int start = m_nStart;
    int length = m_nLength;
    if (length == 0) {
        if (!bFixed)
            return;
        start = 0;
        length = text.GetLength();
    }
    CString line = text.Mid(start, length);
    const CSize extent = pDC->GetTextExtent(line);
    const int cx = extent.cx;

    UINT align = TA_TOP;
    CPoint anchor(m_rect.left, m_rect.top);
    if (pOwner->m_nVAlign == 2) {
        anchor.y = m_rect.bottom;
        align = TA_BOTTOM;
        m_rectDrawn.top = m_rect.bottom - extent.cy;
    } else {
        m_rectDrawn.bottom = m_rect.top + extent.cy;
    }

    const int middle = (m_rect.left + m_rect.right) / 2;
    bool justified = false;
    switch (pOwner->m_nAlign) {
    case 1:
        anchor.x = middle;
        align |= TA_CENTER;
        m_rectDrawn.left = middle - cx / 2;
        m_rectDrawn.right = middle + cx / 2;
        break;
    case 2:
        anchor.x = m_rect.right;
        align |= TA_RIGHT;
        m_rectDrawn.right = anchor.x;
        m_rectDrawn.left = anchor.x - cx;
        break;
    case 3: {
        line.Trim();
        const int spaces = int(line.count(QLatin1Char(' ')));
        anchor.x = middle;
        align |= TA_CENTER;
        if (spaces > 0) {
            const int trimmed = pDC->GetTextExtent(line).cx;
            pDC->SetTextJustification(m_rect.Width() - trimmed, spaces);
            justified = true;
            m_rectDrawn.left = m_rect.left;
            m_rectDrawn.right = m_rect.right;
        } else {
            m_rectDrawn.left = middle - cx / 2;
            m_rectDrawn.right = middle + cx / 2;
        }
        break;
    }
    default:
        anchor.x = m_rect.left;
        align |= TA_LEFT;
        m_rectDrawn.left = anchor.x;
        m_rectDrawn.right = anchor.x + cx;
        break;
    }
    pDC->SetTextAlign(align);

    if (pOwner->m_nAlign != 1 && pOwner->m_nAlign != 2 && pOwner->m_nAlign != 3) {
        // Leading spaces of a left-aligned line are skipped, not drawn.
        int spaces = 0;
        while (spaces < line.GetLength() && line.GetAt(spaces) == u' ')
            ++spaces;
        if (spaces > 0) {
            anchor.x += pDC->GetTextExtent(line.Left(spaces)).cx;
            line = line.Mid(spaces);
        }
    }

    POINT pt = anchor;
    if (pOwner->m_nAngle != 0)
        RotatePoints(&pt, 1, pOwner->m_ptCenter, pOwner->m_nAngle);

    const int drawnWidth = pDC->GetTextExtent(line).cx;
    const int allowance = m_nLength > 0 ? (drawnWidth / m_nLength) * 2 : 0;
    const CDtpDocument* pDoc = pOwner->GetDocument();
    const bool exporting = pDoc && (pDoc->m_nExportFlag != 0 || pDoc->m_bWebPrintFitted);
    if (drawnWidth - m_rect.Width() > allowance + RoundingSlack(pDC, m_nLength) && !bFixed && !exporting) {
        pOwner->m_bKeepDrawing = FALSE;
        if (justified)
            pDC->SetTextJustification(0, 0);
        return;
    }
    pDC->TextOut(pt.x, pt.y, line);
    if (justified)
        pDC->SetTextJustification(0, 0);
}
