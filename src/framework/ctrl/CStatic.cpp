/*
 * Shows text, a picture or an owner-drawn area by keeping a StaticWidget in step with the window's
 * style and handling the messages that change it. SyncWidget copies the style at creation and on
 * style changes, and also picks the paint mode on which WM_PAINT depends. There, an owner-drawn
 * control sends WM_DRAWITEM to the parent, while the text types first ask it for colours through
 * AskColours. Pictures arrive as STM_SETIMAGE, whichever setter is called, and FitToImage then
 * sizes the window to them.
 */
#include "framework/ctrl/CStatic.h"

#include "framework/ctrl/ControlFactory.h"
#include "framework/ctrl/ControlImages.h"
#include "framework/ctrl/ControlNotify.h"
#include "framework/ctrl/StaticWidget.h"
#include "framework/core/GdiRecords.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CDC.h"
#include "framework/object/RuntimeClassMacros.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/WinApi.h"

#include <QImage>

IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {

COLORREF colorRef(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
QColor qColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

} // namespace

CStatic::CStatic() { SetPaintMode(PaintMode::Native); }

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    ControlFactory::RegisterBuiltins();
    return CWnd::Create(u"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

QWidget* CStatic::CreateWidget(QWidget* pParent) { return new StaticWidget(pParent); }

// Null when there is no widget or it is of another class; callers test for that.
StaticWidget* CStatic::GetStaticWidget() const { return dynamic_cast<StaticWidget*>(GetWidget()); }

void CStatic::SyncWidget()
{
    StaticWidget* w = GetStaticWidget();
    if (!w)
        return;
    const DWORD style = GetStyle();
    w->ApplyStyle(style);
    if (w->m_exStyle != GetExStyle()) {
        w->m_exStyle = GetExStyle();
        w->update();
    }
    const bool owner = (style & SS_TYPEMASK) == SS_OWNERDRAW;
    // Owner drawing needs the Surface mode, since WM_PAINT sends WM_DRAWITEM only when style and
    // mode agree.
    if (owner != (GetPaintMode() == PaintMode::Surface)) {
        SetPaintMode(owner ? PaintMode::Surface : PaintMode::Native);
        Invalidate();
    }
}

void CStatic::FitToImage()
{
    StaticWidget* w = GetStaticWidget();
    if (!w || w->m_image.isNull() || (GetStyle() & (SS_CENTERIMAGE | SS_REALSIZECONTROL)))
        return;
    // The picture fills the client area; the edges of the extended style lie around it.
    const DWORD ex = GetExStyle();
    // Each of the two styles adds 4 pixels to both dimensions: a 32 by 32 picture with
    // WS_EX_CLIENTEDGE needs a 36 by 36 window.
    const int edges = ((ex & WS_EX_DLGMODALFRAME) ? 4 : 0) + ((ex & WS_EX_CLIENTEDGE) ? 4 : 0);
    SetWindowPos(nullptr, 0, 0, w->m_image.width() + edges, w->m_image.height() + edges,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}
HICON CStatic::SetIcon(HICON hIcon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
}
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON)); }

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    // The parent's WM_DRAWITEM comes back here, and TRUE marks it as handled.
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

void CStatic::AskColours()
{
    StaticWidget* w = GetStaticWidget();
    CWnd* pParent = GetParent();
    if (!w || !pParent)
        return;
    // This image is there just to give the parent a device context, whose text colour is read back
    // afterwards.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDC dc(&scratch);
    const COLORREF defaultText = colorRef(w->palette().color(QPalette::WindowText));
    dc.SetTextColor(defaultText);
    dc.SetBkColor(colorRef(w->palette().color(QPalette::Window)));
    const auto hBrush = reinterpret_cast<HBRUSH>(
        pParent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), LPARAM(m_hWnd.toParam())));
    // An invalid QColor stands for no colour from the parent. Without a brush both stay that way,
    // even if the handler set a text colour.
    w->m_textColor = QColor();
    w->m_backColor = QColor();
    if (!hBrush)
        return;
    // An unchanged text colour counts as no choice.
    if (dc.GetTextColor() != defaultText)
        w->m_textColor = qColor(dc.GetTextColor());
    LOGBRUSH lb{};
    // The background is taken from the brush and not from the DC's background colour; a patterned
    // brush has no single colour to give, so it is passed over.
    if (CBrush* pBrush = CBrush::FromHandle(hBrush); pBrush && pBrush->GetLogBrush(&lb) && lb.lbStyle == BS_SOLID)
        w->m_backColor = qColor(lb.lbColor);
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    StaticWidget* w = GetStaticWidget();
    const DWORD style = GetStyle();
    switch (message) {
    case WM_NCCREATE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        SyncWidget();
        return r;
    }
    case WM_STYLECHANGED: SyncWidget(); return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // An owner-drawn control has to go through WM_PAINT again for the parent to draw the new
        // text; the other types are redrawn by the widget.
        if ((style & SS_TYPEMASK) == SS_OWNERDRAW)
            Invalidate();
        else if (w)
            w->update();
        return r;
    }
    case WM_PAINT:
        if ((style & SS_TYPEMASK) == SS_OWNERDRAW && GetPaintMode() == PaintMode::Surface) {
            CPaintDC dc(this);
            if (CWnd* pParent = GetParent()) {
                DRAWITEMSTRUCT dis;
                dis.CtlType = ODT_STATIC;
                dis.CtlID = UINT(GetDlgCtrlID());
                dis.itemAction = ODA_DRAWENTIRE;
                if (!IsWindowEnabled())
                    dis.itemState |= ODS_DISABLED;
                dis.hwndItem = m_hWnd;
                dis.hDC = dc.GetSafeHdc();
                CRect rc;
                GetClientRect(&rc);
                dis.rcItem = rc;
                pParent->SendMessage(WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(&dis));
            }
            return 0;
        }
        // The first test covers SS_LEFT, SS_CENTER and SS_RIGHT, the values 0 to 2; pictures,
        // frames and lines skip the colour request.
        if ((style & SS_TYPEMASK) <= SS_RIGHT || (style & SS_TYPEMASK) == SS_SIMPLE ||
            (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP) {
            // The parent's colour handler may destroy this window, so the handle is kept in a
            // local and tested before painting goes on.
            const HWND h = m_hWnd;
            AskColours();
            if (!IsWindow(h))
                return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        if (style & SS_NOTIFY)
            ctrl::NotifyParent(this, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            ctrl::NotifyParent(this, STN_DBLCLK);
        return 0;
    case WM_ENABLE: {
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (style & SS_NOTIFY)
            ctrl::NotifyParent(this, wParam ? STN_ENABLE : STN_DISABLE);
        if (w)
            w->update();
        return r;
    }
    case STM_SETIMAGE: {
        LRESULT prev = 0;
        if (wParam == IMAGE_BITMAP) {
            // The bitmap and icon handles are kept in separate members, but the widget has one
            // picture, so the last one set is shown. The old handle goes back to the caller;
            // nothing is deleted here.
            prev = reinterpret_cast<LRESULT>(m_hBitmap);
            m_hBitmap = reinterpret_cast<HBITMAP>(lParam);
            if (w)
                w->m_image = ctrl::ImageOfBitmap(m_hBitmap);
        } else if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
            prev = reinterpret_cast<LRESULT>(m_hIcon);
            m_hIcon = reinterpret_cast<HICON>(lParam);
            if (w)
                w->m_image = ctrl::ImageOfIcon(m_hIcon);
        } else {
            return 0;
        }
        FitToImage();
        if (w)
            w->update();
        return prev;
    }
    case STM_GETIMAGE:
        if (wParam == IMAGE_BITMAP)
            return reinterpret_cast<LRESULT>(m_hBitmap);
        if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR)
            return reinterpret_cast<LRESULT>(m_hIcon);
        return 0;
    // Forwarded so that an icon takes the same path: window fitted, previous handle returned.
    case STM_SETICON: return SendMessage(STM_SETIMAGE, IMAGE_ICON, LPARAM(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(m_hIcon);
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
