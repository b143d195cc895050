// The editing view's clipboard, the parts other programs see or send: the picture of the
// selection put beside the objects, and pastes of plain text and of pictures.
#include "view/CDtpView.h"

#include "settings/ProgramFolders.h"
#include "document/CDrawGroup.h"
#include "document/CDrawLine.h"
#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CDtpPage.h"
#include "document/CGraphObj.h"
#include "document/Geometry.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CPen.h"
#include "framework/paths/DataPath.h"
#include "framework/wnd/CClientDC.h"
#include "framework/wnd/WinApi.h"
#include "pictures/CDrawImage.h"
#include "text/CDrawTable.h"
#include "text/CDrawText.h"
#include "document/CCommandProcessor.h"
#include "view/InsDelCommand.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr UINT IDS_PASTE = 33188;
// A text pasted from another program lands in a box of this size at the mouse.
constexpr int kPastedTextWidth = 150;
constexpr int kPastedTextHeight = 100;
// The largest picture of the selection offered to other programs (64 MiB at 32 bits a pixel).
constexpr long long kMaxPicturePixels = 16LL * 1024 * 1024;

// The bounds of an object as the copy group counts them: a line's end points, a graphic
// object's turned rectangle, any other object's position.
CRect JoinBounds(CDtpObj* pObj)
{
    CRect rect = pObj->m_position;
    if (dynamic_cast<CDrawLine*>(pObj)) {
        rect.NormalizeRect();
    } else if (auto* pGraph = dynamic_cast<CGraphObj*>(pObj)) {
        pGraph->GetRotatedBounds(&rect);
    }
    return rect;
}

// A line's border width as an index of the width list: its width up to 20, then one step
// for every 4 units more; 0 without a border.
int LineWidthIndex(const CDtpObj* pLine)
{
    if (pLine->m_border.pen.lopnStyle == PS_NULL)
        return 0;
    const int w = pLine->m_border.pen.lopnWidth.x;
    return w <= 20 ? w : (w - 20) / 4 + 20;
}

// Line breaks from other programs (LF, or lone CR) become the stored text's CR LF.
CString StoredLineBreaks(const CString& text)
{
    QString s(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return CString(s);
}

} // namespace

// ---- the copy group -------------------------------------------------------------------------------

CDrawGroup* CDtpView::MakeCopyGroup(const CObList& selection)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pPage || selection.GetCount() < 2)
        return nullptr;
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
        if (static_cast<CDtpObj*>(selection.GetNext(pos))->IsFixedInPlace())
            return nullptr;
    }
    auto* pGroup = new CDrawGroup(CRect());
    CRect bounds;
    bool bFirst = true;
    // Top of the page first, each put in front: the members keep their stacking order.
    for (POSITION pos = pPage->m_objects.GetTailPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(pPage->m_objects.GetPrev(pos));
        if (!selection.Find(pObj) || pObj->IsFixedInPlace())
            continue;
        pGroup->m_members.AddHead(pObj);
        const CRect rect = JoinBounds(pObj);
        if (bFirst)
            bounds = rect;
        else
            bounds.UnionRect(bounds, rect);
        bFirst = false;
    }
    if (pGroup->m_members.IsEmpty()) {
        delete pGroup;
        return nullptr;
    }
    pGroup->m_pDocument = GetDocument();
    pGroup->m_position = bounds;
    pGroup->m_rectTracking = bounds;
    pGroup->m_ptCenter = bounds.CenterPoint();
    return pGroup;
}

void CDtpView::ReleaseCopyGroup(CDrawGroup* pGroup)
{
    if (!pGroup)
        return;
    // The members are the page's: only the group goes.
    pGroup->m_members.RemoveAll();
    delete pGroup;
}

// ---- the selection's picture ----------------------------------------------------------------------

QImage CDtpView::RenderSelectionPicture(CDtpObj* pObj)
{
    CDtpPage* pPage = GetCurrentPage();
    if (!pObj || !pPage)
        return {};
    const CRect& pos = pObj->m_position;
    // An object larger than any page would be gets no picture (nor do its turned corners need
    // working out).
    if (std::llabs((long long)pos.right - pos.left) > CDtpDocument::kMaxPageSide ||
        std::llabs((long long)pos.bottom - pos.top) > CDtpDocument::kMaxPageSide)
        return {};
    const CPoint c(int(((long long)pos.left + pos.right) / 2), int(((long long)pos.top + pos.bottom) / 2));
    auto* pGraph = dynamic_cast<CGraphObj*>(pObj);
    POINT corners[4] = {{pos.left, pos.top}, {pos.right, pos.top}, {pos.right, pos.bottom}, {pos.left, pos.bottom}};
    RotatePoints(corners, 4, c, pGraph ? pGraph->m_nAngle : 0);
    long long minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const POINT& p : corners) {
        minX = std::min<long long>(minX, p.x);
        maxX = std::max<long long>(maxX, p.x);
        minY = std::min<long long>(minY, p.y);
        maxY = std::max<long long>(maxY, p.y);
    }
    long long W = maxX - minX, H = maxY - minY;
    if (dynamic_cast<CDrawLine*>(pObj)) {
        const long long grow = 4LL * LineWidthIndex(pObj) + 6;
        W += grow;
        H += grow;
    }
    // Nor does a picture larger than other programs would sensibly take.
    if (W + 2 > CDtpDocument::kMaxPageSide || H + 2 > CDtpDocument::kMaxPageSide ||
        (W + 2) * (H + 2) > kMaxPicturePixels)
        return {};
    const int w = int(W), h = int(H);
    const CPoint origin(c.x - w / 2, c.y - h / 2);

    QImage image(w + 2, h + 2, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    const bool bTable = dynamic_cast<CDrawTable*>(pObj) != nullptr;
    const bool bGroup = dynamic_cast<CDrawGroup*>(pObj) != nullptr;
    {
        CDC dc(&image);
        // White ground; a table's picture keeps a black edge.
        CPen pen(PS_SOLID, 1, bTable ? RGB(0, 0, 0) : RGB(255, 255, 255));
        CPen* pOldPen = dc.SelectObject(&pen);
        dc.SelectStockObject(WHITE_BRUSH);
        dc.Rectangle(0, 0, w + 2, h + 2);
        dc.SelectObject(pOldPen);
        if (!bTable)
            dc.SetMapMode(MM_ANISOTROPIC);

        // A copy of the object, moved so that its picture's corner is the origin, draws itself.
        CDtpObj* pCopy = pObj->Clone(pPage);
        if (pCopy) {
            pCopy->Offset(-origin.x, -origin.y);
            if (auto* pCopyGraph = dynamic_cast<CGraphObj*>(pCopy))
                pCopyGraph->m_ptCenter = CPoint((w + 2) / 2, (h + 2) / 2);
            if (bGroup)
                pPage->ReformatTexts(&dc);
            pCopy->Draw(&dc, this, 0);
            pCopy->FreeMembers();
            pPage->RemoveObject(pCopy);
            delete pCopy;
        }
    }
    // The texts were measured on the picture: measure them for the window again.
    if (bGroup)
        RemeasureTexts();
    return image;
}

// ---- text and pictures from other programs --------------------------------------------------------

void CDtpView::PasteText(const CString& text)
{
    auto* pText = static_cast<CDrawText*>(CreateNewObject(RUNTIME_CLASS(CDrawText), TRUE));
    if (!pText)
        return;
    const CRect rect = GetNewObjectRect();
    pText->m_position = rect;
    pText->m_rectTracking = rect;
    pText->Refresh(this, TRUE);
    Select(pText, FALSE);
    RemeasureTexts();

    // The box goes where the mouse is.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    ClientToDoc(point);
    const CRect placed(point.x, point.y, point.x + kPastedTextWidth, point.y + kPastedTextHeight);
    pText->MoveTo(placed, nullptr, 1);
    pText->m_ptCenter = placed.CenterPoint();
    pText->m_strText = StoredLineBreaks(text);
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        pText->Reformat(&dc);
    }
    InvalidateObject(pText);
}

BOOL CDtpView::PastePicture(const QImage& image)
{
    CDtpDocument* pDoc = GetDocument();
    CDtpPage* pPage = GetCurrentPage();
    if (!pDoc || !pPage || image.isNull() || g_strAddInLibsDir.IsEmpty())
        return FALSE;

    // Filed among the imported pictures under a name made from its content, so that the same
    // picture pasted again is the same file.
    QByteArray png;
    {
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
            return FALSE;
    }
    const QString folder = DataPath::Join(g_strAddInLibsDir, QStringLiteral("Import"));
    if (!QDir().mkpath(folder))
        return FALSE;
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex().left(16));
    const QString path = DataPath::Join(folder, QStringLiteral("Paste") + hash.toUpper() + QStringLiteral(".PNG"));
    bool bHave = false;
    if (QFileInfo(path).isFile()) {
        QFile existing(path);
        bHave = existing.size() == png.size() && existing.open(QIODevice::ReadOnly) && existing.readAll() == png;
    }
    if (!bHave) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
            return FALSE;
    }

    const CRect rect = GetNewObjectRect();
    auto* pPicture = new CDrawImage(rect, FALSE, 0);
    pPicture->m_pDocument = pDoc;
    pPicture->m_nSourceKind = 3;
    pPicture->m_strCategory = CString(u"IMPORT");
    pPicture->m_strFileName = CString(path);
    if (!pPicture->ReloadSource()) {
        delete pPicture;
        return FALSE;
    }
    pPicture->FitToFrame();
    pPicture->m_ptCenter = pPicture->m_position.CenterPoint();
    pPicture->m_rectTracking = pPicture->m_position;

    CString name;
    name.LoadString(IDS_PASTE);
    pPage->AddObject(pPicture);
    pDoc->GetCommandProcessor()->Submit(new InsDelCommand(name, &pPage->m_objects, pPicture, -1, FALSE, 0), TRUE);
    Select(pPicture, FALSE);
    InvalidateObject(pPicture);
    return TRUE;
}
