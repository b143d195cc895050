/*
 * Writes a page's GIF and its HTML page to disk, then reads the GIF back and plays it in the
 * window. ShowPagePreview drives this: it empties the control, fits the page into the client area,
 * writes both files and hands the picture to LoadPicture. From there a timer carries the
 * animation, with ScheduleNext arming it for one frame and OnTimer stepping on and arming it
 * again. Painting reads just the current frame and the picture rectangle, so an emptied control
 * paints plain white.
 */
#include "publishing/CHtmlCtrl.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"
#include "framework/core/WinTypes.h"
#include "framework/dc/GdiConst.h"
#include "framework/dialog/CDialog.h"
#include "framework/wnd/CPaintDC.h"
#include "framework/wnd/MessageMap.h"
#include "framework/wnd/WinMessages.h"
#include "settings/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QSaveFile>

IMPLEMENT_DYNAMIC(CHtmlCtrl, CWnd)

BEGIN_MESSAGE_MAP(CHtmlCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr UINT_PTR kFrameTimer = 1;
// A frame without a delay of its own shows this long before the picture starts again.
constexpr int kZeroDelayMs = 100;

// Escapes &, <, > and the double quote, so a path holding them can stand inside a quoted
// attribute.
QString HtmlAttribute(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

CHtmlCtrl::CHtmlCtrl() = default;
CHtmlCtrl::~CHtmlCtrl() = default;

// A page that cannot be shown does not make this fail: the window then exists but is empty.
BOOL CHtmlCtrl::CreatePagePreview(const CRect& rect, CWnd* pParent, CDtpDocument* pDoc, int nPage, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nID))
        return FALSE;
    if (pDoc)
        ShowPagePreview(pDoc, nPage);
    return TRUE;
}

CString CHtmlCtrl::PreviewFolder()
{
    QString dir = QString(g_strUserDir);
    if (dir.isEmpty())
        return CString();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return CString(dir + QStringLiteral("HtmlPreview/"));
}

CString CHtmlCtrl::PageText(int w, int h, int left, int top, const CString& picturePath)
{
    CString text;
    text.LoadString(IDS_PREVIEW_TEMPLATE);
    QString page(text);
    page.replace(QStringLiteral("${{PAGEWIDTH}}"), QString::number(w));
    page.replace(QStringLiteral("${{PAGEHEIGHT}}"), QString::number(h));
    page.replace(QStringLiteral("${{PAGELEFT}}"), QString::number(left));
    page.replace(QStringLiteral("${{PAGETOP}}"), QString::number(top));
    // The path goes in last, so text in it that looks like one of the other placeholders is not
    // replaced.
    page.replace(QStringLiteral("${{BKPATH}}"), HtmlAttribute(QString(picturePath)));
    return CString(page);
}

void CHtmlCtrl::OnAppLink(const CString& /*link*/) {}

// Returns a reference, so an index without a frame is answered with a shared null image that
// outlives the call.
const QImage& CHtmlCtrl::GetFrame() const
{
    static const QImage none;
    return m_nFrame >= 0 && m_nFrame < m_frames.size() ? m_frames[m_nFrame] : none;
}

// Stops the timer before the frames go. The timer can be killed only while the window exists,
// hence the handle test.
void CHtmlCtrl::Clear()
{
    if (GetSafeHwnd())
        KillTimer(kFrameTimer);
    m_frames.clear();
    m_delays.clear();
    m_nFrame = 0;
    m_bLoop = false;
    m_rcPicture.SetRectEmpty();
}

BOOL CHtmlCtrl::ShowPagePreview(CDtpDocument* pDoc, int nPage)
{
    Clear();
    if (GetSafeHwnd())
        Invalidate();
    CDtpPage* pPage = pDoc ? pDoc->GetPage(nPage) : nullptr;
    if (!pPage || pPage->m_nWidth <= 0)
        return FALSE;
    const int W = pPage->m_nWidth;
    const int H = qMax(1, pPage->m_nHeight);

    const QString folder = QString(PreviewFolder());
    if (folder.isEmpty() || !QDir().mkpath(folder + QStringLiteral("resource")))
        return FALSE;

    // The area less the margin, and the page fitted into it keeping its proportions.
    CRect area;
    if (GetSafeHwnd())
        GetClientRect(&area);
    area.right -= kMargin;
    area.bottom -= kMargin;
    // At least 1 each, so a control smaller than the margin still gives a usable size.
    const int w = qMax(1, area.Width());
    const int h = qMax(1, area.Height());
    int fitW = w, fitH = h;
    // Compares w/h with W/H by cross-multiplying, in 64 bits against overflow. With w = 400 and h
    // = 300, a page of 800 x 400 gives 160000 < 240000: the width decides, fitH is 200 and the
    // picture starts 50 down. A page of 400 x 600 takes the other branch: fitW is 200 and the
    // picture starts 100 in.
    if (qint64(w) * H < qint64(W) * h) {
        fitH = MulDiv(w, H, W);
        const int d = (h - fitH) / 2;
        area.top += d;
        area.bottom -= d;
        area.left += 1;
        area.right -= 1;
    } else {
        fitW = MulDiv(h, W, H);
        const int d = (w - fitW) / 2;
        area.left += d;
        area.right -= d;
    }

    const QString picture = folder + QStringLiteral("resource/page_1.gif");
    // A read-only picture left from before is made writable so that it can be replaced.
    if (QFile::exists(picture))
        QFile::setPermissions(picture, QFile::permissions(picture) | QFileDevice::WriteUser);
    // A GIF banner is saved as a whole document, so nPage does not choose a page there; other
    // kinds save the one page, sized by the longer fitted side.
    if (pDoc->m_nDocKind == CDtpDocument::kindGifBanner)
        pDoc->SaveAnimatedGif(CString(picture), FALSE);
    else
        pDoc->SavePageGif(CString(picture), qMax(fitW, fitH), pPage, TRUE);

    // The page file, replaced as a whole.
    const QString pageFile = folder + QStringLiteral("page1.htm");
    const QString text = QString(PageText(fitW, fitH, area.left, area.top, CString(picture)));
    // The old page goes first, so a failed write does not leave a page that belongs to another
    // picture.
    QFile::remove(pageFile);
    QSaveFile file(pageFile);
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // Low byte first whatever the machine's own order: 'A' (U+0041) becomes 41 00.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        return FALSE;

    m_rcPicture.SetRect(area.left, area.top, area.left + fitW, area.top + fitH);
    LoadPicture(picture);
    return TRUE;
}

// Fills m_frames and m_delays in step, so one index serves both lists. Reading ends at the first
// bad frame and keeps those before it.
void CHtmlCtrl::LoadPicture(const QString& path)
{
    // A picture that cannot be read shows as missing: the page stays empty.
    QImageReader reader(path, "gif");
    while (reader.canRead()) {
        const QImage frame = reader.read();
        if (frame.isNull())
            break;
        m_frames << frame;
        m_delays << reader.nextImageDelay();
    }
    // Qt reports 0 for an animation that plays once; other values are treated as looping.
    m_bLoop = reader.loopCount() != 0;
    m_nFrame = 0;
    if (GetSafeHwnd()) {
        Invalidate();
        ScheduleNext();
    }
}

// Arms the timer for the frame now on show. A single picture needs no timer, and without looping
// the last frame stays.
void CHtmlCtrl::ScheduleNext()
{
    if (m_frames.size() < 2 || !GetSafeHwnd())
        return;
    if (m_nFrame + 1 >= m_frames.size() && !m_bLoop)
        return;
    const int delay = m_delays.value(m_nFrame);
    SetTimer(kFrameTimer, UINT(delay > 0 ? delay : kZeroDelayMs));
}

void CHtmlCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFrameTimer) {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats by itself, but each frame has its own delay, so it is stopped here
    // and set anew by ScheduleNext.
    KillTimer(kFrameTimer);
    if (m_frames.isEmpty())
        return;
    // Wraps to the start: with 3 frames, index 2 is followed by 0.
    m_nFrame = (m_nFrame + 1) % int(m_frames.size());
    InvalidateRect(&m_rcPicture, FALSE);
    ScheduleNext();
}

void CHtmlCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    const QImage& frame = GetFrame();
    if (!frame.isNull())
        dc.StretchImage(m_rcPicture.left, m_rcPicture.top, m_rcPicture.Width(), m_rcPicture.Height(), frame, 0, 0,
                        frame.width(), frame.height(), SRCCOPY);
}

void CHtmlCtrl::OnDestroy()
{
    // Clear runs before the base class, while the window handle is still there to kill the timer.
    Clear();
    CWnd::OnDestroy();
}

BOOL CHtmlCtrl::PreTranslateMessage(MSG* pMsg)
{
    // A double click closes the dialog the page is shown in.
    if (pMsg && pMsg->message == WM_LBUTTONDBLCLK && pMsg->hwnd == GetSafeHwnd()) {
        if (CWnd* pParent = GetParent(); pParent && pParent->IsKindOf(RUNTIME_CLASS(CDialog)))
            pParent->SendMessage(WM_COMMAND, IDOK, 0);
    }
    return CWnd::PreTranslateMessage(pMsg);
}
