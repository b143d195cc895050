// The sticker alignment of a fixed picture: the dialog's mode becomes the picture's and its
// source is fitted into the picture's rectangle again, as one undo step.
#include "pictures/CDrawImage.h"

#include "document/CDtpDocument.h"
#include "pictures/CImage.h"
#include "pictures/CStickerAlign.h"
#include "document/CCommandProcessor.h"
#include "document/CloneCommand.h"

namespace {
constexpr UINT IDS_UNDO_PASTE = 33188;
}

BOOL CDrawImage::OnStickerAlign()
{
    CStickerAlign dlg(nullptr);
    dlg.m_nMode = m_nAlign;
    dlg.m_bWidth = m_bFitWidth;
    if (dlg.DoModal() != IDOK)
        return FALSE;

    if (m_pDocument) {
        CString name;
        name.LoadString(IDS_UNDO_PASTE);
        m_pDocument->GetCommandProcessor()->Submit(new CloneCommand(name, this), TRUE);
    }
    m_nAlign = dlg.m_nMode;
    if (m_pSource) {
        int bWidth = 0;
        m_pSource->SetSize(ComputeFitRect(m_position, m_pSource->GetWidth(), m_pSource->GetHeight(), m_nAlign, &bWidth));
    }
    m_bPrepareAgain = 1;
    UpdateAllViews();
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
    return TRUE;
}
