#include "text/CDrawText.h"

#include <cmath>

IMPLEMENT_DYNAMIC(CDrawText, CGraphObj)

CDrawText::CDrawText()
{
    m_logFont.lfHeight = -12;
}

CDrawText::CDrawText(const CRect& position) : CGraphObj(position)
{
    m_logFont.lfHeight = -12;
}

CDrawText::~CDrawText() { ClearLines(); }

void CDrawText::CopyFrom(CDtpObj* pOther)
{
    CGraphObj::CopyFrom(pOther);
    auto* pText = dynamic_cast<CDrawText*>(pOther);
    if (!pText)
        return;
    m_strText = pText->m_strText;
    m_logFont = pText->m_logFont;
    m_crText = pText->m_crText;
    m_nAlign = pText->m_nAlign;
    m_bFixed = pText->m_bFixed;
    m_nHeaderRole = pText->m_nHeaderRole;
    m_nCalendarRole = pText->m_nCalendarRole;
}

CDtpObj* CDrawText::Clone(CDtpPage* pPage)
{
    auto* pClone = new CDrawText(m_position);
    pClone->CopyFrom(this);
    return FinishClone(pClone, pPage);
}

BOOL CDrawText::Reformat(CDC*) { return FALSE; }

void CDrawText::ScaleFont(double fFactor)
{
    const double h = double(m_logFont.lfHeight) * fFactor;
    if (std::isfinite(h) && std::fabs(h) < 1e6)
        m_logFont.lfHeight = LONG(std::lround(h));
}
