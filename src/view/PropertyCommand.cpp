/*
 * Undo exchanges the recorded fill, border and line settings with the object's present ones, so
 * the next call redoes the change.
 */
#include "view/PropertyCommand.h"

#include "settings/UndoLabels.h"
#include "document/CDrawLine.h"
#include "document/CDtpObj.h"

#include <utility>

PropertyCommand::PropertyCommand(CDtpObj* pObj, const FillBlock& fill, const BorderBlock& border, int nExtra1,
                                 int nExtra2)
    : CCommand(g_strUndoShading), m_pObj(pObj), m_fill(fill), m_border(border), m_nExtra1(nExtra1), m_nExtra2(nExtra2)
{
}

BOOL PropertyCommand::Undo()
{
    if (!m_pObj)
        return TRUE;
    // The recorded fill is set aside first because m_fill then takes the object's present one; an
    // object without a fill block leaves the record as it was.
    FillBlock fill = m_fill;
    if (FillBlock* pFill = m_pObj->GetFillBlock())
        m_fill = *pFill;
    m_pObj->SetFillBlock(fill);

    BorderBlock border = m_border;
    if (BorderBlock* pBorder = m_pObj->GetBorderBlock())
        m_border = *pBorder;
    m_pObj->SetBorderBlock(border);

    // The two extra ints are a line's line type and round-ends flag; -1 marks a record without them.
    if (m_nExtra1 != -1) {
        // Objects that are not lines leave the two extra values unused.
        if (auto* pLine = dynamic_cast<CDrawLine*>(m_pObj)) {
            std::swap(m_nExtra1, pLine->m_nLineType);
            std::swap(m_nExtra2, pLine->m_nRoundEnds);
        }
    }
    return TRUE;
}
