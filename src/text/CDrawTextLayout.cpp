// Text layout in its least form: one line per paragraph, no wrapping, no fitting; every line
// is drawn at its line box's left and top.
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/font/FontRecords.h"
#include "text/CDrawText.h"

#include <algorithm>
#include <cstdlib>

int CDrawText::CharClass(const CString& text, int nIndex)
{
    if (nIndex < 0 || nIndex >= text.GetLength())
        return 0;
    const char16_t c = text[nIndex];
    if (c == 0x000D && nIndex + 1 < text.GetLength() && text[nIndex + 1] == 0x000A)
        return 3;
    return c < 0x0080 ? 1 : 2;
}

BOOL CDrawText::IsNoLineStart(const CString& text, int nIndex)
{
    if (nIndex < 0 || nIndex >= text.GetLength())
        return FALSE;
    const char16_t c = text[nIndex];
    if (c & 0x0080)
        return FALSE;
    return CString(" ,:;!?)]}>").Find(c) >= 0;
}

void CDrawText::ClearLines() { m_lines.clear(); }

void CDrawText::Layout(CDC* pDC)
{
    if (m_strDisplay.IsEmpty() || !pDC)
        return;
    LOGFONTW lf = m_logFont;
    lf.lfHeight = MulDiv(m_logFont.lfHeight, 100, 72);
    lf.lfWidth = lf.lfEscapement = lf.lfOrientation = 0;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = pDC->SelectObject(&font);
    TEXTMETRICW tm{};
    pDC->GetTextMetrics(&tm);
    pDC->SelectObject(pOld);
    m_nInternalLeading = tm.tmInternalLeading;
    int nPitch = tm.tmHeight + tm.tmExternalLeading;
    if (nPitch <= 0)
        nPitch = std::max(1, std::abs(lf.lfHeight));

    CRect frame = m_position;
    frame.NormalizeRect();
    int y = frame.top;
    int i = 0;
    const int n = m_strDisplay.GetLength();
    for (;;) {
        CLineRange line(this);
        line.m_rect = RECT{frame.left, y, frame.right, y + nPitch};
        line.m_nStart = i;
        const int nClass = line.BreakLine(pDC);
        i += line.m_nLength + (nClass == 3 ? 2 : 0);
        m_lines.push_back(line);
        y += nPitch;
        if (nClass != 3 || i >= n)
            break;
    }
}

int CLineRange::BreakLine(CDC*)
{
    const CString& text = m_pOwner->m_strDisplay;
    int i = m_nStart;
    int c = 0;
    while ((c = CDrawText::CharClass(text, i)) == 1 || c == 2)
        ++i;
    m_nLength = i - m_nStart;
    return c;
}

void CLineRange::Draw(CDC* pDC)
{
    m_rectDrawn = RECT{0, m_rect.top, 0, m_rect.bottom};
    if (m_nLength <= 0)
        return;
    const CString s = m_pOwner->m_strDisplay.Mid(m_nStart, m_nLength);
    const CSize size = pDC->GetTextExtent(s);
    m_rectDrawn = RECT{m_rect.left, m_rect.top, m_rect.left + size.cx, m_rect.top + size.cy};
    POINT pt{m_rect.left, m_rect.top};
    RotatePoints(&pt, 1, m_pOwner->m_ptCenter, m_pOwner->m_nAngle);
    pDC->SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    pDC->TextOut(pt.x, pt.y, s);
}
