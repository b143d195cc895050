/*
 * Builds and paints a picture button with up, down and hover faces, a second set for the pinned
 * state and an optional hover animation. Faces come as bitmaps composed over the background
 * (CreateButton) or as skin DIBs (CreateDIBButton), and DrawState prefers the composed ones. Hooks
 * called by the base class start and stop a timer, which steps through the frames while the
 * pointer stays over the button. The right-button menu switches m_nPinned, which selects the set
 * used by later drawing.
 */
#include "controls/COlvenarButton.h"

#include "settings/ProgramFolders.h"
#include "controls/SkinBitmap.h"
#include "framework/ctrl/ButtonWidget.h"
#include "framework/dib/PackedDib.h"
#include "framework/ctrl/CToolTipCtrl.h"
#include "framework/dc/CDC.h"
#include "framework/menu/CMenu.h"
#include "framework/menu/MenuConst.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinApi.h"

#include <QDateTime>
#include <QFileInfo>

// Shared by all buttons of this class through the base class's reference. It holds a control id,
// not a pointer, so buttons alive at the same time need different ids to be told apart.
int g_nPressedButtonId = 0;

IMPLEMENT_DYNAMIC(COlvenarButton, CFaceButton)

BEGIN_MESSAGE_MAP(COlvenarButton, CFaceButton)
    ON_COMMAND(COlvenarButton::ID_PIN, &COlvenarButton::OnPin)
    ON_COMMAND(COlvenarButton::ID_UNPIN, &COlvenarButton::OnUnpin)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDS_PIN = 62489;
constexpr UINT IDS_UNPIN = 62490;
constexpr UINT kDefaultInterval = 170;

// The pin picture at path, decoded once while the file stays the same: every kind button of
// the start screen lays it over its faces. Null when it does not read.
const KitBitmap* PinPicture(const QString& path)
{
    struct Cached {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        KitBitmap pin;
        bool ok = false;
    };
    static Cached cached;
    const QFileInfo info(path);
    // One picture is kept. A different path, modification time or size loads again, and the
    // initial size of -1 makes the first call load. A failed load is remembered as well, so an
    // unreadable file is not decoded again until it changes. The returned pointer refers to this
    // static entry and must not be freed.
    if (path != cached.path || info.lastModified() != cached.modified || info.size() != cached.size) {
        FreeKitBitmap(&cached.pin);
        cached.path = path;
        cached.modified = info.lastModified();
        cached.size = info.size();
        cached.ok = KitLoadFile(&cached.pin, path) == 1;
    }
    return cached.ok ? &cached.pin : nullptr;
}
} // namespace

COlvenarButton::COlvenarButton() : CFaceButton(g_nPressedButtonId) {}

COlvenarButton::~COlvenarButton()
{
    FreeFaces();
    ClearFrames(m_frames);
    ClearFrames(m_pinnedFrames);
}

void COlvenarButton::FreeFaces()
{
    for (KitBitmap* face : {&m_faceDown, &m_faceUp, &m_faceHover, &m_pinDown, &m_pinUp, &m_pinHover})
        FreeKitBitmap(face);
    for (HDIB* dib : {&m_hDibUp, &m_hDibDown, &m_hDibHover}) {
        FreeDib(*dib);
        *dib = nullptr;
    }
    delete m_pToolTip;
    // Nulled because FreeFaces runs again, from a later Reset or the destructor, and must not
    // delete the tool tip twice.
    m_pToolTip = nullptr;
}

// Prepares the object for another creation. The frame lists and the pinned state are not touched,
// so frames stay until they are cleared through their own methods.
void COlvenarButton::Reset()
{
    FreeFaces();
    m_nFrame = 0;
    m_bAnimate = FALSE;
    m_bLeftPressed = FALSE;
    m_bRunning = FALSE;
    m_nInterval = kDefaultInterval;
}

// The list owns its frames, so they are deleted before the pointers are dropped.
void COlvenarButton::ClearFrames(std::vector<KitBitmap*>& list)
{
    for (KitBitmap* frame : list)
        delete frame;
    list.clear();
}

void COlvenarButton::ClearAnimationFrames()
{
    ClearFrames(m_frames);
}

void COlvenarButton::ClearPinnedAnimationFrames()
{
    ClearFrames(m_pinnedFrames);
}

// Adds one entry per call, even when the picture is missing: the empty frame keeps its place in
// the sequence, and OnTimer shows the hover face for it. The face underneath is copied now, so the
// state images must be set before frames are added; without a face, the frame picture stands
// alone.
void COlvenarButton::AddFrame(std::vector<KitBitmap*>& list, const KitBitmap& under, const KitBitmap* pFrame)
{
    auto* frame = new KitBitmap;
    if (pFrame && pFrame->IsAllocated()) {
        if (under.IsAllocated()) {
            KitCopy(frame, under);
            KitOverlay(frame, *pFrame, 0, 0);
        } else {
            KitCopy(frame, *pFrame);
        }
    }
    list.push_back(frame);
}

int COlvenarButton::AddAnimationFrame(const KitBitmap* pFrame)
{
    AddFrame(m_frames, m_faceHover, pFrame);
    return 1;
}

int COlvenarButton::AddPinnedAnimationFrame(const KitBitmap* pFrame)
{
    AddFrame(m_pinnedFrames, m_pinHover, pFrame);
    return 1;
}

const KitBitmap& COlvenarButton::GetFace(int nState, bool bPinned) const
{
    switch (nState) {
    case StateDown: return bPinned ? m_pinDown : m_faceDown;
    case StateHover: return bPinned ? m_pinHover : m_faceHover;
    // Any state other than down or hover gets the up face.
    default: return bPinned ? m_pinUp : m_faceUp;
    }
}

void COlvenarButton::SetStateImages(KitBitmap* pBackground, const KitBitmap* pUp, const KitBitmap* pDown,
                                    const KitBitmap* pHover)
{
    // The pointer is kept, not a copy, because DrawState needs the background again to grey a
    // disabled button. The picture must outlive that use, and this class does not free it.
    m_pBackground = pBackground;
    bool made = false;
    made |= ComposeFace(m_faceUp, pBackground, m_rcCrop, pUp);
    made |= ComposeFace(m_faceDown, pBackground, m_rcCrop, pDown);
    made |= ComposeFace(m_faceHover, pBackground, m_rcCrop, pHover);
    // The hit rectangle follows the up face, not the window: an up face of 120 by 40 gives (0, 0,
    // 120, 40). When no face could be composed, the previous rectangle stays.
    if (made && m_faceUp.IsAllocated())
        m_rcHit.SetRect(0, 0, m_faceUp.Width(), m_faceUp.Height());

    // The pinned faces: copies of the three with the pin laid over their top-left corner.
    for (KitBitmap* face : {&m_pinDown, &m_pinUp, &m_pinHover})
        FreeKitBitmap(face);
    // The pinned set is complete or empty: one failed copy frees all three.
    if (!KitCopy(&m_pinUp, m_faceUp) || !KitCopy(&m_pinDown, m_faceDown) || !KitCopy(&m_pinHover, m_faceHover)) {
        for (KitBitmap* face : {&m_pinDown, &m_pinUp, &m_pinHover})
            FreeKitBitmap(face);
        return;
    }
    const QString pngFolder =
        g_strProgDir.isEmpty() ? QString() : DataPath::FindCaseInsensitive(g_strProgDir, QStringLiteral("Skin/png/"));
    const QString pinPath =
        pngFolder.isEmpty() ? QString() : DataPath::FindCaseInsensitive(pngFolder, QStringLiteral("pin.png"));
    // Without the folder or the picture, the pinned faces remain plain copies of the normal ones.
    if (const KitBitmap* pPin = pinPath.isEmpty() ? nullptr : PinPicture(pinPath))
        for (KitBitmap* face : {&m_pinDown, &m_pinUp, &m_pinHover})
            KitOverlay(face, *pPin, 0, 0);
}

BOOL COlvenarButton::CreateButton(const OlvenarButtonDesc& desc)
{
    Reset();
    m_nInterval = desc.nInterval;
    m_bPinMenu = desc.bPinMenu;
    m_bAnimate = desc.bAnimate;
    const CRect rect(desc.left, desc.top, desc.right, desc.bottom);
    if (!Create(u"", desc.dwStyle, rect, desc.pParent, desc.nID))
        return FALSE;
    // Must be set before SetStateImages, which cuts this rectangle out of the background. The
    // button's own position serves as the crop, so the background is read in the parent's
    // coordinates.
    m_rcCrop = rect;
    m_nBlend = desc.nBlend;
    m_dwStyle = desc.dwStyle;
    SetStateImages(desc.pBackground, desc.pUp, desc.pDown, desc.pHover);

    // A string id wins over a text.
    CString tip;
    if (desc.nToolTipId)
        tip.LoadString(desc.nToolTipId);
    else if (desc.lpszToolTip)
        tip = CString(QString::fromUtf16(desc.lpszToolTip));
    if (desc.nToolTipId || desc.lpszToolTip)
        CreateToolTip(tip);
    return TRUE;
}

BOOL COlvenarButton::CreateDIBButton(CWnd* pParent, UINT nID, UINT nToolTipId, int left, int top, int right,
                                     int bottom, const CString& upName, const CString& downName,
                                     const CString& hoverName, DWORD dwStyle)
{
    Reset();
    CRect rect(left, top, right, bottom);
    m_rcCrop = rect;
    m_hDibUp = LoadSkinBitmap(upName, CString());
    // Without an up picture the window is still created, at the rectangle asked for, but the
    // result is FALSE and no other picture or tool tip is loaded.
    if (!m_hDibUp) {
        Create(u"", dwStyle, rect, pParent, nID);
        return FALSE;
    }
    // The picture decides the size, and the right and bottom passed in give way to it: left 10
    // with a picture 64 wide gives right 74.
    rect.right = rect.left + DIBWidth(m_hDibUp);
    rect.bottom = rect.top + DIBHeight(m_hDibUp);
    m_rcCrop = rect;
    m_rcHit.SetRect(0, 0, DIBWidth(m_hDibUp), DIBHeight(m_hDibUp));
    m_dwStyle = dwStyle;
    const BOOL created = Create(u"", dwStyle, rect, pParent, nID);
    if (!downName.isEmpty())
        m_hDibDown = LoadSkinBitmap(downName, CString());
    if (!hoverName.isEmpty())
        m_hDibHover = LoadSkinBitmap(hoverName, CString());
    if (created)
        CreateToolTip(nToolTipId);
    return created;
}

// ---- drawing ----------------------------------------------------------------------------------------

void COlvenarButton::DrawState(CDC* pDC, int nState)
{
    if (!pDC)
        return;
    // Records the state asked for, even when a disabled button shows its up face instead.
    m_nLastDrawn = nState;
    // A disabled button shows its up face greyed, whatever the pointer does.
    const bool disabled = m_hWnd && !IsWindowEnabled();
    if (disabled)
        nState = StateUp;
    const KitBitmap& face = GetFace(nState, m_nPinned != 0);
    if (face.IsAllocated()) {
        KitBitmap greyed;
        // When greying fails, the face is painted in its normal colours.
        KitPaint(pDC, disabled && KitGreyed(face, m_pBackground, m_rcCrop, &greyed) ? greyed : face, m_rcHit);
        return;
    }
    // Reached when no composed face exists for the state. A state without a DIB paints nothing,
    // leaving what was there.
    const HDIB hDib = nState == StateDown ? m_hDibDown : nState == StateHover ? m_hDibHover : m_hDibUp;
    if (hDib && disabled) {
        KitBitmap picture, greyed;
        picture.image = hDib->ToQImage();
        if (KitGreyed(picture, nullptr, CRect(), &greyed))
            KitPaint(pDC, greyed, m_rcHit);
    } else if (hDib) {
        const CRect src(0, 0, DIBWidth(hDib), DIBHeight(hDib));
        PaintDIB(pDC, &m_rcHit, hDib, &src, nullptr);
    }
}

bool COlvenarButton::IsCursorOver()
{
    // A timer message carries no mouse position, so the cursor is asked for and converted to
    // client coordinates.
    POINT pt{0, 0};
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    return IsOver(CPoint(pt));
}

// ---- mouse ------------------------------------------------------------------------------------------

void COlvenarButton::ShowHover()
{
    if (!m_bAnimate) {
        DrawState(StateHover);
    } else if (!m_bRunning) {
        // An animated button draws nothing yet; its first frame comes one interval later.
        // m_bRunning stops further mouse moves from restarting the timer and putting that frame
        // off.
        SetTimer(kAnimationTimer, m_nInterval);
        m_bRunning = TRUE;
        m_nFrame = 0;
    }
}

void COlvenarButton::OnPointerLeft()
{
    StopAnimation();
    m_bLeftPressed = FALSE;
}

void COlvenarButton::OnPressBegan()
{
    m_bLeftPressed = TRUE;
}

void COlvenarButton::OnPressEnded()
{
    StopAnimation();
}

void COlvenarButton::StopAnimation()
{
    KillTimer(kAnimationTimer);
    m_bRunning = FALSE;
    m_nFrame = 0;
}

void COlvenarButton::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bPinMenu) {
        CButton::OnRButtonDown(nFlags, point);
        return;
    }
    // A click outside the picture is dropped without reaching the base class.
    if (!m_rcHit.PtInRect(point))
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    CString text;
    // The menu offers the one action that changes the current state.
    if (m_nPinned) {
        text.LoadString(IDS_UNPIN);
        menu.AppendMenu(MF_STRING, ID_UNPIN, text);
    } else {
        text.LoadString(IDS_PIN);
        menu.AppendMenu(MF_STRING, ID_PIN, text);
    }
    CPoint screen(point);
    ClientToScreen(&screen);
    // This button owns the menu, so the chosen command comes back through its own message map to
    // OnPin or OnUnpin.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
    menu.DestroyMenu();
}

void COlvenarButton::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAnimationTimer) {
        CButton::OnTimer(nIDEvent);
        return;
    }
    // A timer message already queued when the timer was killed can still arrive, and it is ignored
    // here.
    if (!m_bRunning || !m_bAnimate)
        return;
    // The timer is used as a single shot and set again at the end, so the early returns below end
    // the animation.
    KillTimer(kAnimationTimer);
    if (m_bLeftPressed) {
        DrawState(StateDown);
        m_bRunning = FALSE;
        return;
    }
    // Checked at each step, since the pointer can leave without this window getting another mouse
    // message.
    if (!IsCursorOver()) {
        DrawState(StateUp);
        m_bRunning = FALSE;
        return;
    }
    // Any pending paint is done first, so that it does not cover the frame drawn next.
    UpdateWindow();
    const std::vector<KitBitmap*>& list = m_nPinned ? m_pinnedFrames : m_frames;
    // An empty list or a frame without a picture falls back on the hover face.
    if (m_nFrame >= 0 && size_t(m_nFrame) < list.size() && list[size_t(m_nFrame)]->IsAllocated()) {
        CClientDC dc(this);
        KitPaint(&dc, *list[size_t(m_nFrame)], m_rcHit);
        m_nLastDrawn = StateHover;
    } else {
        DrawState(StateHover);
    }
    ++m_nFrame;
    if (size_t(m_nFrame) >= m_frames.size())
        m_nFrame = 0;
    SetTimer(kAnimationTimer, m_nInterval);
}

void COlvenarButton::OnPin()
{
    // Changes the state without drawing; the pinned face shows at the next DrawState.
    m_nPinned = 1;
}

void COlvenarButton::OnUnpin()
{
    m_nPinned = 0;
}
