// The editing view's picture edit commands: each hands the selected picture to the picture
// object's own command.
#include "view/CDtpView.h"

#include "framework/wnd/CCmdUI.h"
#include "pictures/CDrawImage.h"
#include "pictures/CLeadTool.h"

// Finds the first picture in the selection and passes the background and colour fade commands on
// to it, doing nothing when there is none. The update handlers apply their own tests: the raster
// one wants a single selected object, the colour one accepts any selection holding a picture with
// a source.
CDrawImage* CDtpView::GetSelectedPicture()
{
    for (POSITION pos = m_selection.GetHeadPosition(); pos;) {
        if (auto* pImage = dynamic_cast<CDrawImage*>(m_selection.GetNext(pos)))
            return pImage;
    }
    return nullptr;
}

void CDtpView::OnRemoveBackground()
{
    if (CDrawImage* pImage = GetSelectedPicture())
        pImage->OnRemoveBackground(this);
}

void CDtpView::OnUpdateRasterPicture(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    if (m_selection.GetCount() == 1) {
        auto* pImage = dynamic_cast<CDrawImage*>(m_selection.GetHead());
        // The null test must come first, since the head may be another kind of object. A missing
        // source fails the last cast too.
        bEnable = pImage && !pImage->IsAnimatedImage() && !pImage->IsEmptyPlaceholder()
                  && dynamic_cast<CLeadTool*>(pImage->GetSource()) != nullptr;
    }
    pCmdUI->Enable(bEnable);
}

void CDtpView::OnColorFade()
{
    if (CDrawImage* pImage = GetSelectedPicture())
        pImage->OnColorFade();
}

void CDtpView::OnUpdatePictureColour(CCmdUI* pCmdUI)
{
    BOOL bEnable = FALSE;
    for (POSITION pos = m_selection.GetHeadPosition(); pos && !bEnable;) {
        auto* pImage = dynamic_cast<CDrawImage*>(m_selection.GetNext(pos));
        bEnable = pImage && pImage->GetSource() != nullptr;
    }
    pCmdUI->Enable(bEnable);
}
