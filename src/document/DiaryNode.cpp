/*
 * Gives each record two text objects of its own and copies contents into them, so that deleting
 * one record leaves the texts of another intact.
 */
#include "document/DiaryNode.h"

#include "text/CDrawText.h"

DiaryNode::DiaryNode() : m_pDateText(new CDrawText), m_pTitleText(new CDrawText) {}

DiaryNode::~DiaryNode()
{
    delete m_pDateText;
    delete m_pTitleText;
}

void DiaryNode::CopyFrom(const DiaryNode* pOther)
{
    if (!pOther || pOther == this)
        return;
    // Only the pointer is copied; both records then refer to the same page.
    m_pFirstPage = pOther->m_pFirstPage;
    m_nPageCount = pOther->m_nPageCount;
    if (!m_pDateText)
        m_pDateText = new CDrawText;
    if (!m_pTitleText)
        m_pTitleText = new CDrawText;
    // A source without this text leaves the record's former text unchanged.
    if (pOther->m_pDateText)
        CopyText(m_pDateText, pOther->m_pDateText);
    if (pOther->m_pTitleText)
        CopyText(m_pTitleText, pOther->m_pTitleText);
    m_strWeatherIcon = pOther->m_strWeatherIcon;
    m_strMoodIcon = pOther->m_strMoodIcon;
    m_nDateStyle = pOther->m_nDateStyle;
}

void DiaryNode::CopyText(CDrawText* pTo, CDrawText* pFrom)
{
    if (!pTo || !pFrom || pTo == pFrom)
        return;
    pTo->CopyFrom(pFrom);
    pTo->m_position = pFrom->m_position;
    pTo->m_ptCenter = pFrom->m_ptCenter;
}
