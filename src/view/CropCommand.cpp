/*
 * Undo trades the saved crop, position and mask with the picture's present ones, so calling it a
 * second time redoes the change.
 */
#include "view/CropCommand.h"

#include "settings/UndoLabels.h"
#include "pictures/CDrawImage.h"
#include "pictures/CImage.h"

#include <utility>

CropCommand::CropCommand(CDrawImage* pImage) : CCommand(g_strUndoCrop), m_pImage(pImage)
{
    if (!m_pImage)
        return;
    m_rect = m_pImage->m_position;
    m_pImage->GetCropRatio(&m_fLeft, &m_fTop, &m_fWidth, &m_fHeight);
    m_strMask = m_pImage->m_strMaskName;
}

BOOL CropCommand::Undo()
{
    if (!m_pImage)
        return TRUE;
    float l, t, w, h;
    m_pImage->GetCropRatio(&l, &t, &w, &h);
    m_pImage->SetCropRatio(m_fLeft, m_fTop, m_fWidth, m_fHeight);
    m_fLeft = l;
    m_fTop = t;
    m_fWidth = w;
    m_fHeight = h;

    std::swap(m_rect, m_pImage->m_position);

    CString mask = m_pImage->m_strMaskName;
    m_pImage->m_strMaskName = m_strMask;
    // The source keeps the mask name as well, so when one is loaded both are set alike before the
    // picture is refreshed.
    if (m_pImage->m_pSource)
        m_pImage->m_pSource->m_strMaskName = m_strMask;
    m_strMask = mask;

    m_pImage->Refresh(nullptr, FALSE);
    return TRUE;
}
