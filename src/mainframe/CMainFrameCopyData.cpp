// Requests from other processes (WM_COPYDATA) and the web-printing replies.
#include "mainframe/CMainFrame.h"

#include "settings/CProgramProfiles.h"
#include "settings/RegisteredIds.h"
#include "catalogue/CBackdropDlg.h"
#include "catalogue/CDocReadyDlg1.h"
#include "catalogue/CImageDlg.h"
#include "catalogue/CSkinSelDlg.h"
#include "document/CDtpDocument.h"
#include "framework/core/Seam.h"
#include "framework/docview/CWinApp.h"
#include "framework/ipc/CopyDataText.h"
#include "framework/ipc/RequestServer.h"
#include "framework/printloop/CPreviewView.h"
#include "framework/strings/CodePage.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/AfxIds.h"
#include "framework/wnd/WinApi.h"
#include "view/CDtpView.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace {

constexpr UINT IDS_WEBPRINT_PAPER_TITLE = 62497;
constexpr UINT IDS_WEBPRINT_BUY_TITLE = 62498;
// A package name is one plain file name of at most this many characters.
constexpr int kMaxPackageName = 200;

CString LoadText(UINT nID)
{
    const char16_t* text = StringTable::Lookup(nID);
    return text ? CString(text) : CString();
}

// The bytes of a request, or empty for none.
QByteArray RequestBytes(const COPYDATASTRUCT* pCds)
{
    if (!pCds || !pCds->lpData || pCds->cbData == 0)
        return QByteArray();
    return QByteArray(static_cast<const char*>(pCds->lpData), int(pCds->cbData));
}

// The zero-terminated UTF-16 text at byte offset 8; nullopt when the request is shorter or the
// terminator is not inside it.
std::optional<QString> Utf16TextAt8(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return std::nullopt;
    const int units = int((bytes.size() - 8) / 2);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + 8);
    QString text;
    for (int i = 0; i < units; ++i) {
        const char16_t unit = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        if (unit == 0)
            return text;
        text.append(QChar(unit));
    }
    return std::nullopt;
}

// The zero-terminated ANSI text at byte offset 8, as for Utf16TextAt8.
std::optional<QString> AnsiTextAt8(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return std::nullopt;
    const int end = bytes.indexOf('\0', 8);
    if (end < 0)
        return std::nullopt;
    return CodePage::FromAnsi(bytes.mid(8, end - 8));
}

INT IntAt(const QByteArray& bytes, int offset)
{
    INT value = 0;
    std::memcpy(&value, bytes.constData() + offset, sizeof value);
    return value;
}

// Millimetres to hundredths of an inch, halves away from zero.
int MmToHundredthsInch(int mm)
{
    return int(std::lround(double(mm) * 100.0 / 25.4));
}

// The larger and smaller side of a print size given in millimetres, in page units; nothing
// when a page cannot be that size (a side under one millimetre, or more than the largest page).
std::optional<std::pair<int, int>> PrintSizeInPageUnits(INT mmA, INT mmB)
{
    constexpr INT kMaxMm = INT(CDtpDocument::kMaxPageSide * 254 / 1000); // 5080 mm
    if (mmA < 1 || mmB < 1 || mmA > kMaxMm || mmB > kMaxMm)
        return std::nullopt;
    const int a = MmToHundredthsInch(mmA);
    const int b = MmToHundredthsInch(mmB);
    if (a > CDtpDocument::kMaxPageSide || b > CDtpDocument::kMaxPageSide || qint64(a) * b > CDtpDocument::kMaxPageArea)
        return std::nullopt;
    return std::pair{std::max(a, b), std::min(a, b)};
}

// A decimal number at the start of text (blanks and a sign allowed); 0 when there is none.
int LeadingInt(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return int(negative ? -value : value);
}

// A package name the peer may give: one plain file name, nothing that leads elsewhere.
bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name.size() > kMaxPackageName || name == u"." || name == u".." || name.contains(u".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Counts a request's work for as long as it runs (CMainFrame::IsBusyForRequests).
class RequestWork {
public:
    explicit RequestWork(int& count)
        : m_count(count)
    {
        ++m_count;
    }
    ~RequestWork() { --m_count; }
    RequestWork(const RequestWork&) = delete;
    RequestWork& operator=(const RequestWork&) = delete;

private:
    int& m_count;
};

RequestServer* RequestChannel()
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetRequestServer() : nullptr;
}

// A partner that asked over the request channel (another process) hears the answer over its own
// connection, kept open for it; 0 when the request came from inside the program.
quint64 KeepRequester()
{
    RequestServer* pServer = RequestChannel();
    return pServer ? pServer->KeepRequester() : 0;
}

CDtpDocument* ActiveDtpDocument(CFrameWnd* pFrame)
{
    CView* pView = pFrame->GetActiveView();
    return pView ? dynamic_cast<CDtpDocument*>(pView->GetDocument()) : nullptr;
}

} // namespace

std::optional<WebPrintReply> MakeWebPrintReply(int nValue, int bResized, const CString& path)
{
    bool lossy = false;
    const QByteArray ansi = CodePage::ToAnsi(path, &lossy);
    if (lossy || ansi.size() > int(sizeof(WebPrintReply::szPath)) - 1 || ansi.contains('\0'))
        return std::nullopt;
    WebPrintReply reply;
    reply.nValue = nValue;
    reply.bPagesResized = bResized;
    std::memcpy(reply.szPath, ansi.constData(), std::size_t(ansi.size()));
    return reply;
}

void CMainFrame::SleepMs(int ms)
{
    if (const auto& pause = Seam<Pause>::Get())
        pause(ms);
    else
        QThread::msleep(ulong(ms));
}

BOOL CMainFrame::OnCopyData(CWnd*, COPYDATASTRUCT* pCds)
{
    if (!pCds)
        return FALSE;
    switch (pCds->dwData) {
    case COPYDATA_OPENFILE:
        // A later start brings the running program to the front before it hands over its file;
        // another process cannot raise this window, so it comes forward here.
        if (IsWindowVisible())
            SetForegroundWindow();
        return OnOpenFileRequest(pCds);
    case COPYDATA_REFRESH:
        OnRefreshRequest(pCds);
        break;
    case COPYDATA_WEBPRINT_SIZE:
        return OnWebPrintSizeRequest(pCds);
    case COPYDATA_WEBPRINT_PACKAGE:
        OnWebPrintPackageRequest(pCds);
        break;
    case COPYDATA_WEBPRINT_END:
    case COPYDATA_WEBPRINT_CANCEL:
        return OnWebPrintEnd();
    case COPYDATA_ACTIVATE:
        OnActivateRequest(pCds);
        break;
    case COPYDATA_CLOSE: {
        const QByteArray bytes = RequestBytes(pCds);
        // Not while a presentation plays the document: it is ended by its user.
        auto* pDtpView = dynamic_cast<CDtpView*>(GetActiveView());
        if (pDtpView && pDtpView->IsPlaying())
            break;
        // Posted, so that the answer reaches the sender before the window goes.
        if (bytes.size() >= 4 && IntAt(bytes, 0) == 1)
            PostMessage(WM_CLOSE);
        break;
    }
    default:
        break;
    }
    return FALSE;
}

BOOL CMainFrame::IsBusyForRequests() const
{
    if (InModalState() || m_bFramesPlaying || m_nRequestWork > 0 || QApplication::activeModalWidget())
        return TRUE;
    // The presentation's thread draws the document's pages while it plays.
    const auto* pDtpView = dynamic_cast<const CDtpView*>(GetActiveView());
    return pDtpView && pDtpView->IsPlaying();
}

BOOL CMainFrame::OnOpenFileRequest(const COPYDATASTRUCT* pCds)
{
    // Refused while the program is busy (a dialog or message box, the banner, the presentation,
    // another request's work): the sender hears 0 and tells its user that the program is busy.
    if (IsBusyForRequests())
        return FALSE;
    CView* pView = GetActiveView();
    if (!dynamic_cast<CPreviewView*>(pView) && !dynamic_cast<CDtpView*>(pView))
        return FALSE;
    // The sender waits for this answer, and opening may ask the user things (save the current
    // document, a password, a damaged file): the file is opened once the answer is on its way.
    // At most cbData / 2 characters, up to the first zero.
    m_handedFiles.push_back(CString(CopyDataText::Decode(RequestBytes(pCds))));
    PostMessage(WM_OPEN_HANDED_FILE);
    return TRUE;
}

LRESULT CMainFrame::OnOpenHandedFile(WPARAM, LPARAM)
{
    if (m_handedFiles.empty())
        return 0;
    const CString path = m_handedFiles.front();
    m_handedFiles.pop_front();
    // Something modal may have started since the request was answered; then the window is
    // busy as it would have been for a later request, and the file is not opened.
    if (IsBusyForRequests())
        return 0;
    const RequestWork work(m_nRequestWork);
    if (dynamic_cast<CPreviewView*>(GetActiveView())) {
        SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
        SleepMs(1000);
    }
    if (!dynamic_cast<CDtpView*>(GetActiveView()))
        return 0;
    if (CWinApp* pApp = AfxGetApp())
        pApp->OpenDocumentFile(path);
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return 0;
}

void CMainFrame::OnRefreshRequest(const COPYDATASTRUCT* pCds)
{
    const QByteArray bytes = RequestBytes(pCds);
    if (bytes.size() < int(sizeof(REFRESHINFO)))
        return;
    REFRESHINFO info;
    std::memcpy(&info, bytes.constData(), sizeof info);
    if (info.bTemplates || info.bPictures) {
        if (CProgramProfiles* pProfiles = CProgramProfiles::Get())
            pProfiles->ReloadProfiles();
    }
    // The open choosers read again what they list.
    if (info.bPictures && g_pImageDlg)
        g_pImageDlg->RefreshCategories();
    if (info.bPictures && g_pBackdropDlg)
        g_pBackdropDlg->RefreshCategories();
    if (info.bTemplates && g_pDocReadyDlg)
        g_pDocReadyDlg->RefreshTemplates();
    if (info.bSkins && g_pSkinSelDlg)
        g_pSkinSelDlg->FillSkinList();
}

BOOL CMainFrame::OnWebPrintSizeRequest(const COPYDATASTRUCT* pCds)
{
    const QByteArray bytes = RequestBytes(pCds);
    const std::optional<QString> sides = Utf16TextAt8(bytes);
    if (!sides)
        return FALSE;
    CDtpDocument* pDoc = ActiveDtpDocument(this);
    // The pages are fitted to the print size: not under a dialog or the presentation that uses
    // them, nor inside another request's work. The partner hears 0 and nothing follows.
    if (!pDoc || IsBusyForRequests())
        return FALSE;
    const RequestWork work(m_nRequestWork);
    const WPARAM requester = KeepRequester();
    const std::optional<std::pair<int, int>> size = PrintSizeInPageUnits(IntAt(bytes, 0), IntAt(bytes, 4));
    if (!size) {
        // No page can be that size: the document stays as it is and the partner hears that
        // nothing was prepared.
        PostMessage(WM_WEBPRINT_RESULT, requester, COPYDATA_WEBPRINT_EXPORT_FAILED);
        return TRUE;
    }
    const auto [nLong, nShort] = *size;
    // The print size keeps the paper's orientation.
    const bool landscape = pDoc->m_nPageWidth > pDoc->m_nPageHeight;
    pDoc->SetWebPrintSize(landscape ? nLong : nShort, landscape ? nShort : nLong);
    pDoc->m_nWebPrintSides = LeadingInt(*sides);
    const BOOL ok = pDoc->ExportForWebPrint(m_strWebPrintResult, m_nWebPrintCount, 380);
    PostMessage(WM_WEBPRINT_RESULT, requester, ok ? COPYDATA_WEBPRINT_EXPORTED : COPYDATA_WEBPRINT_EXPORT_FAILED);
    return TRUE;
}

void CMainFrame::OnWebPrintPackageRequest(const COPYDATASTRUCT* pCds)
{
    const std::optional<QString> name = AnsiTextAt8(RequestBytes(pCds));
    if (!name)
        return;
    const WPARAM requester = KeepRequester();
    const RequestWork work(m_nRequestWork);
    CDtpDocument* pDoc = ActiveDtpDocument(this);
    BOOL ok = FALSE;
    // The name becomes a file name: only a plain one is taken.
    if (pDoc && IsPlainFileName(*name)) {
        pDoc->m_strWebPrintName = CString(*name);
        ok = pDoc->MakeWebPrintPackage(m_strWebPrintResult);
    }
    PostMessage(WM_WEBPRINT_RESULT, requester, ok ? COPYDATA_WEBPRINT_PACKED : COPYDATA_WEBPRINT_PACK_FAILED);
}

BOOL CMainFrame::OnWebPrintEnd()
{
    // The pages are given back their own sizes: not while anything uses them (as for the print
    // size); the partner hears 0 and may send the end again.
    if (IsBusyForRequests())
        return FALSE;
    if (!m_strCompanionTitle.isEmpty()) {
        // The document goes back to what it was before the print size came (once: a later end
        // finds nothing to give back).
        if (CDtpDocument* pDoc = ActiveDtpDocument(this)) {
            pDoc->RestoreWebPrintFitting();
            pDoc->m_bWebPrintPackaged = FALSE;
        }
    }
    EndModalState();
    m_companion.Release();
    m_strCompanionTitle.Empty();
    return TRUE;
}

void CMainFrame::OnActivateRequest(const COPYDATASTRUCT* pCds)
{
    const std::optional<QString> title = Utf16TextAt8(RequestBytes(pCds));
    if (!title)
        return;
    m_strCompanionTitle = CString(*title);
    // The program comes forward with the companion's window above it, which stays above it
    // until the exchange ends.
    if (CompanionWindow::Exists(m_strCompanionTitle)) {
        SetForegroundWindow();
        m_companion.BringAbove(m_strCompanionTitle, this);
    }
}

LRESULT CMainFrame::OnWebPrintResult(WPARAM wParam, LPARAM lParam)
{
    UINT nTitle = 0;
    bool withRecord = false;
    switch (DWORD(lParam)) {
    case COPYDATA_WEBPRINT_EXPORTED:
        nTitle = IDS_WEBPRINT_PAPER_TITLE;
        withRecord = true;
        break;
    case COPYDATA_WEBPRINT_EXPORT_FAILED:
        nTitle = IDS_WEBPRINT_PAPER_TITLE;
        break;
    case COPYDATA_WEBPRINT_PACKED:
        nTitle = IDS_WEBPRINT_BUY_TITLE;
        withRecord = true;
        break;
    case COPYDATA_WEBPRINT_PACK_FAILED:
        nTitle = IDS_WEBPRINT_BUY_TITLE;
        break;
    default:
        return 0;
    }
    // wParam names a partner waiting on the request channel; without one the partner is a
    // window of the program, found by its title.
    CWnd* pPartner = nullptr;
    if (wParam == 0) {
        const CString title = LoadText(nTitle);
        pPartner = CWnd::FindWindow(nullptr, reinterpret_cast<LPCTSTR>(title.utf16()));
        if (!pPartner)
            return 0;
    }
    DWORD code = DWORD(lParam);
    std::optional<WebPrintReply> reply;
    if (withRecord) {
        const bool exported = code == COPYDATA_WEBPRINT_EXPORTED;
        CDtpDocument* pDoc = ActiveDtpDocument(this);
        reply = MakeWebPrintReply(exported ? m_nWebPrintCount : 0,
                                  exported && pDoc ? pDoc->m_bWebPrintResized : 0, m_strWebPrintResult);
        // A path the record cannot carry whole is a failure, never a cut path.
        if (!reply)
            code = exported ? COPYDATA_WEBPRINT_EXPORT_FAILED : COPYDATA_WEBPRINT_PACK_FAILED;
    }
    if (wParam != 0) {
        // A partner that hung up in the meantime hears nothing, as a closed window would.
        if (RequestServer* pServer = RequestChannel()) {
            const QByteArray bytes = reply ? QByteArray(reinterpret_cast<const char*>(&*reply), int(sizeof(WebPrintReply)))
                                           : QByteArray();
            pServer->SendMessageTo(quint64(wParam), code, bytes);
        }
        return 0;
    }
    COPYDATASTRUCT cds;
    cds.dwData = code;
    cds.cbData = reply ? DWORD(sizeof(WebPrintReply)) : 0;
    cds.lpData = reply ? &*reply : nullptr;
    pPartner->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    return 0;
}
