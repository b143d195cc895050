// CDtpView: the animated banner's frame commands, handed to the banner frame panel.
#include "view/CDtpView.h"

#include "document/CDtpDocument.h"
#include "framework/wnd/CCmdUI.h"
#include "framework/wnd/WinMessages.h"
#include "view/CGIFFrameWnd.h"
#include "view/ViewFrame.h"

// Translates the view's banner menu commands into the frame panel's button ids, so the panel does
// the work; the update handler uses the same mapping to decide what is enabled.
UINT CDtpView::BannerFrameButton(UINT nID)
{
    switch (nID) {
    case 33982: return CGIFFrameWnd::ID_PLAY;
    case 33983: return CGIFFrameWnd::ID_FIRST;
    case 33984: return CGIFFrameWnd::ID_LAST;
    case 33985: return CGIFFrameWnd::ID_PREVIOUS;
    case 33986: return CGIFFrameWnd::ID_NEXT;
    case 33987: return CGIFFrameWnd::ID_NEW;
    case 33988: return CGIFFrameWnd::ID_DUPLICATE;
    case 33989: return CGIFFrameWnd::ID_DELETE;
    case 33990: return CGIFFrameWnd::ID_REVERSE;
    case 33991: return CGIFFrameWnd::ID_LENGTH;
    default: return 0;
    }
}

void CDtpView::OnBannerFrameCommand(UINT nID)
{
    const UINT nButton = BannerFrameButton(nID);
    ViewFrame* pFrame = ViewFrame::Of(this);
    // An unmapped command gives 0 and is dropped here, as is one arriving before the panel has a
    // window.
    if (!nButton || !pFrame || !pFrame->GetGIFFrameWnd().GetSafeHwnd())
        return;
    // Sent, not posted, so the panel has handled the command on return; a zero LPARAM names no
    // control as sender.
    pFrame->GetGIFFrameWnd().SendMessage(WM_COMMAND, WPARAM(nButton), 0);
}

void CDtpView::OnUpdateBannerFrameCommand(CCmdUI* pCmdUI)
{
    CDtpDocument* pDoc = GetDocument();
    BOOL bEnable = pDoc && pDoc->m_nDocKind == CDtpDocument::kindGifBanner;
    if (bEnable) {
        switch (BannerFrameButton(pCmdUI->m_nID)) {
        case CGIFFrameWnd::ID_FIRST:
        case CGIFFrameWnd::ID_PREVIOUS: bEnable = m_nCurPage > 0; break;
        case CGIFFrameWnd::ID_NEXT:
        // Pages count from 0: with three pages, index 2 fails 2 < 2, disabling both forward
        // commands.
        case CGIFFrameWnd::ID_LAST: bEnable = m_nCurPage < pDoc->GetPageCount() - 1; break;
        default: break;
        }
    }
    pCmdUI->Enable(bEnable);
}
