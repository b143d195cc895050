/*
 * Paints a framed sample text in the font and colour the parent text dialog holds at that moment.
 * OnPaint fetches the font from the dialog and the colour from its colour button, and SampleText
 * picks the wording by character set. Nothing is cached, so the control has to be invalidated
 * after a setting changes.
 */
#include "text/CPreview.h"

#include "controls/CColorBtn.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CFont.h"
#include "framework/dc/GdiConst.h"
#include "framework/font/FontRecords.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "resources/TextDialogs.h"
#include "text/CTextDlg.h"

IMPLEMENT_DYNAMIC(CPreview, CStatic)

BEGIN_MESSAGE_MAP(CPreview, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPreview::CPreview() = default;
CPreview::~CPreview() = default;

CString CPreview::SampleText(BYTE nCharSet)
{
    if (nCharSet == SHIFTJIS_CHARSET || nCharSet == GB2312_CHARSET || nCharSet == CHINESEBIG5_CHARSET) {
        CString text;
        // The built-in text stands in when the string resource is missing or empty.
        if (text.LoadString(IDS_CHINESE_SAMPLE) && !text.IsEmpty())
            return text;
        return CString(u"中文字");
    }
    return CString(u"ABC");
}

void CPreview::OnPaint()
{
    CPaintDC dc(this);
    // Under a parent of another class nothing is drawn.
    auto* pOwner = dynamic_cast<CTextDlg*>(GetParent());
    if (!pOwner)
        return;
    const LOGFONTW& lf = pOwner->m_logFont;
    const CString sample = SampleText(lf.lfCharSet);
    CFont font;
    if (!font.CreateFontIndirect(&lf))
        return;

    CRect rc;
    GetClientRect(&rc);
    // The default pen and brush of a fresh device context: a black frame, white inside.
    CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
    CGdiObject* pOldBrush = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&rc);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);

    CFont* pOldFont = dc.SelectObject(&font);
    // Black is used when the colour button cannot be found.
    COLORREF colour = 0;
    if (auto* pButton = dynamic_cast<CColorBtn*>(pOwner->GetDlgItem(IDC_TEXT_COLOR)))
        colour = pButton->GetColor();
    dc.SetTextColor(colour);
    dc.SetBkMode(TRANSPARENT);
    CRect inner = rc;
    // Keeps the text off the one-pixel frame.
    inner.DeflateRect(1, 1);
    dc.DrawText(sample, &inner, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // The local font must leave the device context before it is destroyed.
    dc.SelectObject(pOldFont);
}
