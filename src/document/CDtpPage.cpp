/*
 * Holds one page of a document: an ordered list of objects, an optional bitmap, and four pointers
 * to diary header objects. List order is stacking order: drawing runs from head to tail and hit
 * testing from tail to head. The header pointers own nothing. They point into the list, so they
 * are found again after a read and cleared before their objects go. Serialize depends on the
 * document's kind, save level and file version, so these must be known before a page is read or
 * written. Drawing changes the DC's mapping and clip, not the objects, while rescaling rewrites
 * the objects themselves.
 */
#include "document/CDtpPage.h"

#include "document/CDtpDocument.h"
#include "document/CDtpObj.h"
#include "document/CGraphObj.h"
#include "document/CDrawGroup.h"
#include "document/CDrawPoly.h"
#include "document/CDrawRect.h"
#include "document/DiaryNode.h"
#include "document/Geometry.h"
#include "document/SerializeDocString.h"
#include "framework/archive/CArchive.h"
#include "framework/dc/CBitmap.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CRgn.h"
#include "framework/dib/PackedDib.h"
#include "framework/docview/CWinApp.h"
#include "framework/except/CArchiveException.h"
#include "framework/print/CPrinterDC.h"
#include "framework/wnd/CClientDC.h"
#include "pictures/CDrawImage.h"
#include "pictures/CEmfFile.h"
#include "pictures/CMetaFile.h"
#include "text/CDrawText.h"
#include "text/CDrawTitle.h"
#include "document/CCommandProcessor.h"
#include "view/CDtpView.h"

#include <QSaveFile>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

// The schema number stays 0: differences between record layouts are handled in Serialize through
// the document's file version.
IMPLEMENT_SERIAL(CDtpPage, CObject, 0)

namespace {

// The memory a BMP file's picture takes once decoded and made a bitmap: its rows at 32 bits,
// twice (the decoded rows and the bitmap's image), from the sizes in its header. 0 when the
// bytes hold no header; the decoder refuses those.
ULONGLONG DecodedBitmapBytes(const QByteArray& file)
{
    // Going through quint8 keeps bytes of 0x80 and above from being sign-extended. The two readers
    // below build little-endian values, so bytes 34 12 give 0x1234.
    const auto at = [&](qsizetype i) { return quint32(quint8(file[i])); };
    const auto le16 = [&](qsizetype i) { return at(i) | (at(i + 1) << 8); };
    const auto le32 = [&](qsizetype i) { return le16(i) | (le16(i + 2) << 16); };
    constexpr qsizetype kInfoAt = 14; // after the file header
    // The reads below reach byte 25 at most, so requiring 30 bytes keeps them inside the array.
    if (file.size() < kInfoAt + 16)
        return 0;
    ULONGLONG width = 0, height = 0;
    if (le32(kInfoAt) == 12) { // the core header: 16-bit sides
        width = le16(kInfoAt + 4);
        height = le16(kInfoAt + 6);
    } else {
        // A BMP height may be negative, meaning rows stored top down, so the magnitude is what
        // counts. Widening to 64 bits first gives even the smallest 32-bit value a valid absolute
        // value.
        width = ULONGLONG(std::abs(qint64(qint32(le32(kInfoAt + 4)))));
        height = ULONGLONG(std::abs(qint64(qint32(le32(kInfoAt + 8)))));
    }
    // A 100 by 50 picture counts as 100 * 50 * 4 * 2 = 40000 bytes, however short its file is.
    return width * height * 4 * 2;
}

// Draws the objects, in list order, that meet the DC's clip box.
void DrawInClip(CObList& objects, CDC* pDC, CDtpView* pView)
{
    // The clip box comes back in logical units, the same units as the object positions. Under a
    // mapping with negative extents, as on an upside-down page, its sides arrive swapped, and
    // without normalizing them the intersection tests would go wrong.
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    rcClip.NormalizeRect();
    for (POSITION pos = objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(objects.GetNext(pos));
        if (pObj->Intersects(rcClip))
            pObj->Draw(pDC, pView, 0);
    }
}

// Rounds half away from zero into the int range.
int RoundAway(double v)
{
    // NaN and infinities become 0. Other values are clamped before lround, whose result is
    // unspecified when it does not fit a long. So 2.5 gives 3, -2.5 gives -3 and 1e12 gives
    // INT_MAX.
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, double(INT_MIN), double(INT_MAX));
    return int(std::lround(v));
}

// Stores v low byte first, as BMP headers need, whatever the byte order of the machine. The caller
// makes sure that offset + 1 lies inside b.
void PutWord(QByteArray& b, int offset, WORD v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

// The 32-bit counterpart of PutWord: 54 is stored as 36 00 00 00 in hexadecimal.
void PutDword(QByteArray& b, int offset, DWORD v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

CDtpPage::CDtpPage() = default;

CDtpPage::CDtpPage(int nWidth, int nHeight, int x, int y, BOOL bUpsideDown)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nX(x), m_nY(y), m_bUpsideDown(bUpsideDown)
{
    // The centre is derived from the size and is what an upside-down page is turned about, so it
    // is brought up to date here and wherever Serialize sets the size.
    UpdateCenter();
}

// Only the bitmap is freed here. The objects in the list are deleted by RemoveAllObjects, or by
// Serialize when a read fails.
CDtpPage::~CDtpPage() { FreeBitmap(); }

// ---- record -------------------------------------------------------------------------------------

void CDtpPage::Serialize(CArchive& ar)
{
    // The order and width of the fields are the file format. The storing half writes the current
    // layout, and the loading half also accepts older ones, so a field added to one half needs its
    // counterpart, with a version test, in the other.
    CObject::Serialize(ar);
    // A page being read may not have been given its document yet, so it takes the archive's. If
    // that is no CDtpDocument the pointer stays null and the defaults below apply.
    if (!m_pDocument)
        m_pDocument = dynamic_cast<CDtpDocument*>(ar.m_pDocument);
    const int nKind = m_pDocument ? m_pDocument->m_nDocKind : 0;

    if (ar.IsStoring()) {
        const int nLevel = m_pDocument ? m_pDocument->m_nSaveLevel : 0;
        ar << m_wAttribute;
        ar << m_nWidth << m_nHeight;
        ar << m_nX << m_nY;
        // The flags are BOOLs in memory but 16-bit words in the record.
        ar << WORD(m_bUpsideDown);
        ar << WORD(m_bEntryStart);
        SerializeDocString(ar, nLevel, m_strCaption);
        if (nKind == CDtpDocument::kindComicBook)
            ar << m_nCover;
        // Older readers read no frame data, so only the current level writes it.
        if (nKind == CDtpDocument::kindGifBanner && nLevel == 0) {
            ar << m_fFrameDelay;
            const QByteArray bmp = BitmapFileBytes(m_pBitmap);
            // The length is written even when there is no bitmap. A 0 then tells the reader that
            // no picture bytes follow.
            ar << int(bmp.size());
            if (!bmp.isEmpty())
                ar.Write(bmp.constData(), UINT(bmp.size()));
        }
        CDtpObj::WriteOwnedObjects(ar, m_objects);
        return;
    }

    // Without a document the record is taken to be of version 0x901, which passes each version
    // test below and so means the current layout.
    const WORD wVersion = m_pDocument ? m_pDocument->m_wFileVersion : WORD(0x901);
    ar >> m_wAttribute;
    if (wVersion >= 0x200) {
        ar >> m_nWidth >> m_nHeight;
        ar >> m_nX >> m_nY;
    } else {
        // Before version 0x200 these fields were 16 bits wide. The size is read unsigned and the
        // position signed, so the stored word 0xFFFF means 65535 as a width but -1 as an x.
        WORD w = 0, h = 0;
        short x = 0, y = 0;
        ar >> w >> h;
        ar >> x >> y;
        m_nWidth = w;
        m_nHeight = h;
        m_nX = x;
        m_nY = y;
    }
    WORD wFlag = 0;
    ar >> wFlag;
    m_bUpsideDown = wFlag;
    // This flag is not in the record; it follows from the document's kind and version. With it
    // set, ApplyDiaryHeader fills the header objects that were read instead of creating new ones.
    if (wVersion >= 0x600 && nKind == CDtpDocument::kindEDiary)
        m_bDiaryPage = 1;
    if (wVersion >= 0x600) {
        ar >> wFlag;
        m_bEntryStart = wFlag;
        m_strCaption = SerializeDocString(ar, 0, CString());
    } else {
        // Records before 0x600 hold neither field, so such a page counts as the start of an entry
        // and has no caption.
        m_bEntryStart = 1;
        m_strCaption.Empty();
    }
    if (nKind == CDtpDocument::kindComicBook)
        ar >> m_nCover;
    UpdateCenter();
    if (nKind == CDtpDocument::kindGifBanner && wVersion >= 0x901) {
        ar >> m_fFrameDelay;
        int nLength = 0;
        ar >> nLength;
        // The length comes from the file, so it is tested before it sizes a buffer. A negative one
        // is reported as a truncated file.
        if (nLength < 0)
            throw CArchiveException(CArchiveException::endOfFile);
        ar.EnsureAvailable(ULONGLONG(nLength));
        FreeBitmap();
        if (nLength > 0) {
            QByteArray bytes(nLength, Qt::Uninitialized);
            if (ar.Read(bytes.data(), UINT(nLength)) != UINT(nLength))
                throw CArchiveException(CArchiveException::endOfFile);
            // A few bytes of header (or of run-length rows) can stand for a large picture.
            ar.ChargeLoad(DecodedBitmapBytes(bytes));
            // A picture that cannot be decoded gives null and the page loads without a bitmap. All
            // nLength bytes have been consumed by then, so the objects that follow are still read
            // from the right place.
            m_pBitmap = BitmapFromFileBytes(bytes);
        }
    }

    // ReadOwnedObjects leaves the objects read before an error in the list, and the destructor
    // does not delete them, so they would leak without this handler.
    try {
        CDtpObj::ReadOwnedObjects(ar, m_objects, m_pDocument, nullptr);
    } catch (...) {
        // The page is dropped by the failing read; its objects go with it.
        ClearHeaderReferences();
        CDtpObj::DeleteObjects(m_objects);
        throw;
    }

    // The header pointers are not stored. They are found again from the roles of the objects,
    // which must have been read by now.
    FindHeaderObjects();

    // Greeting cards before 0x800 get a new page size of about half the sheet each way, and their
    // objects are scaled from the stored size to it. For a sheet of 2101 by 2971, an upright page
    // becomes 1050 by 1485 and any other 1485 by 1050. The document's page size must therefore be
    // read before its pages.
    if (nKind == CDtpDocument::kindGreetingCard && wVersion < 0x800 && m_pDocument) {
        const int W = m_pDocument->m_nPageWidth, H = m_pDocument->m_nPageHeight;
        const int nOldWidth = m_nWidth, nOldHeight = m_nHeight;
        if (m_nHeight > m_nWidth) {
            m_nWidth = (W - 1) / 2;
            m_nHeight = (H - 1) / 2;
        } else {
            m_nWidth = (H - 1) / 2;
            m_nHeight = (W - 1) / 2;
        }
        UpdateCenter();
        RescaleObjects(nOldWidth, nOldHeight, m_nWidth, m_nHeight);
    }
}

// Sets the header pointers from objects that are fixed in place and carry header role 1 or 2.
// Members of groups are not searched. If two objects share a role, the one later in the list wins.
// Pointers with no matching object keep their old value, so a caller that needs a fresh start
// clears them first.
void CDtpPage::FindHeaderObjects()
{
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_objects.GetNext(pos));
        if (!pObj->IsFixedInPlace())
            continue;
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            if (pText->m_nHeaderRole == 2)
                m_pHeaderText2 = pText;
            else if (pText->m_nHeaderRole == 1)
                m_pHeaderText1 = pText;
        } else if (auto* pImage = dynamic_cast<CDrawImage*>(pObj)) {
            if (pImage->m_nHeaderRole == 1)
                m_pHeaderPicture1 = pImage;
            else if (pImage->m_nHeaderRole == 2)
                m_pHeaderPicture2 = pImage;
        }
    }
}

// With null, forgets all four header objects; with an object, forgets only the pointer that refers
// to it. Only addresses are compared and nothing is deleted.
void CDtpPage::ClearHeaderReferences(const CDtpObj* pObj)
{
    if (!pObj || static_cast<const CDtpObj*>(m_pHeaderText1) == pObj)
        m_pHeaderText1 = nullptr;
    if (!pObj || static_cast<const CDtpObj*>(m_pHeaderText2) == pObj)
        m_pHeaderText2 = nullptr;
    if (!pObj || static_cast<const CDtpObj*>(m_pHeaderPicture1) == pObj)
        m_pHeaderPicture1 = nullptr;
    if (!pObj || static_cast<const CDtpObj*>(m_pHeaderPicture2) == pObj)
        m_pHeaderPicture2 = nullptr;
}

// ---- object list ----------------------------------------------------------------------------------

void CDtpPage::AddObject(CDtpObj* pObj)
{
    if (!pObj)
        return;
    // The page takes ownership, and the object must not already be in a list that owns it. Added
    // at the tail, it is drawn on top of the others. The header pointers are not updated here.
    pObj->m_pDocument = m_pDocument;
    m_objects.AddTail(pObj);
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

void CDtpPage::RemoveObject(CDtpObj* pObj)
{
    // Takes the object off the page without deleting it, so ownership passes to the caller. An
    // object that is not on this page leaves the list and the modified flag alone.
    if (!pObj)
        return;
    // The object leaves the selection of each view first, even if the search below does not find
    // it, so that no view keeps it selected after it has left the page.
    if (m_pDocument) {
        for (POSITION pos = m_pDocument->GetFirstViewPosition(); pos;) {
            if (auto* pView = dynamic_cast<CDtpView*>(m_pDocument->GetNextView(pos)))
                pView->Deselect(pObj);
        }
    }
    POSITION pos = m_objects.Find(pObj);
    if (!pos)
        return;
    m_objects.RemoveAt(pos);
    ClearHeaderReferences(pObj);
    if (m_pDocument)
        m_pDocument->SetModifiedFlag();
}

void CDtpPage::RemoveAllObjects()
{
    // The header pointers refer to objects about to be deleted, so they are cleared first. Unlike
    // RemoveObject, this destroys the objects and does not set the document's modified flag.
    ClearHeaderReferences();
    CDtpObj::DeleteObjects(m_objects);
    if (!m_pDocument)
        return;
    // The command history is emptied along with the page, since its earlier commands belong to
    // objects that are now gone.
    if (CCommandProcessor* pHistory = m_pDocument->GetCommandProcessor()) {
        if (AfxGetMainWnd())
            pHistory->Reset();
        else
            pHistory->ClearAll();
    }
}

CDtpObj* CDtpPage::ObjectAt(CPoint point)
{
    // The point becomes a box one unit wide and high because Intersects takes a rectangle. The
    // search runs from the tail, so the topmost object wins. Locked objects are passed over, which
    // lets one beneath them be found.
    const CRect rcPoint(point.x, point.y, point.x + 1, point.y + 1);
    for (POSITION pos = m_objects.GetTailPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_objects.GetPrev(pos));
        if (!pObj->Intersects(rcPoint) || pObj->IsLocked())
            continue;
        // A picture can reject a point inside its box through HitTestPicture; the search then goes
        // on to the objects below it.
        if (auto* pImage = dynamic_cast<CDrawImage*>(pObj)) {
            if (!pImage->HitTestPicture(pImage->m_position, point))
                continue;
        }
        return pObj;
    }
    return nullptr;
}

// ---- e-diary ------------------------------------------------------------------------------------

BOOL CDtpPage::SetDiaryEntryStart(BOOL bStart)
{
    m_bEntryStart = bStart;
    return TRUE;
}

BOOL CDtpPage::CopyDiaryHeaderTo(DiaryNode* pNode)
{
    // Copies from the page to the diary entry, the reverse of ApplyDiaryHeader: text 1 is the
    // date, text 2 the title, picture 1 the mood and picture 2 the weather.
    if (!pNode || !m_bDiaryPage)
        return FALSE;
    // The entry's text objects are created on first use and reused afterwards. Where the page
    // lacks a header object, the entry keeps what it had.
    if (m_pHeaderText1) {
        if (!pNode->m_pDateText)
            pNode->m_pDateText = new CDrawText;
        DiaryNode::CopyText(pNode->m_pDateText, m_pHeaderText1);
    }
    if (m_pHeaderText2) {
        if (!pNode->m_pTitleText)
            pNode->m_pTitleText = new CDrawText;
        DiaryNode::CopyText(pNode->m_pTitleText, m_pHeaderText2);
    }
    if (m_pHeaderPicture1)
        pNode->m_strMoodIcon = m_pHeaderPicture1->m_strFileName;
    if (m_pHeaderPicture2)
        pNode->m_strWeatherIcon = m_pHeaderPicture2->m_strFileName;
    // TRUE means that all four parts were present. After FALSE from this line the parts that do
    // exist have still been copied.
    return m_pHeaderText1 && m_pHeaderText2 && m_pHeaderPicture1 && m_pHeaderPicture2;
}

BOOL CDtpPage::ApplyDiaryHeader(DiaryNode* pNode)
{
    // Puts the entry's header on the page in four steps: create missing objects, fill them, align
    // them under the title, then lay out texts and reload pictures. It needs a view because moved
    // objects are refreshed there, and without one nothing changes.
    CDtpView* pView = m_pDocument ? m_pDocument->GetFirstDtpView() : nullptr;
    if (!pNode || !pView)
        return FALSE;

    BOOL bLayout = FALSE;
    BOOL bPicturesChanged = FALSE;
    // A new header: the missing objects go beneath everything else on the page.
    if (!m_bDiaryPage) {
        // Drawing starts at the head of the list, so inserting there puts the object below the
        // rest. AddObject would put it on top and also mark the document modified.
        auto addFront = [this](CDtpObj* pObj) {
            pObj->m_pDocument = m_pDocument;
            m_objects.AddHead(pObj);
        };
        // The position is set again after CopyFrom so that the new text surely stands where the
        // entry's text does. The fixed flag and the role are what FindHeaderObjects looks for when
        // the page is next read.
        auto newHeaderText = [&](CDrawText* pSource, int nRole) {
            auto* pText = new CDrawText(pSource->m_position);
            pText->CopyFrom(pSource);
            pText->m_position = pSource->m_position;
            pText->m_bFixed = TRUE;
            pText->m_nHeaderRole = nRole;
            addFront(pText);
            return pText;
        };
        // A new picture starts with an empty box and no loaded icon. The flag is raised here
        // because fillPicture raises it only when the file name differs.
        auto newHeaderPicture = [&](int nRole) {
            auto* pImage = new CDrawImage(CRect(), TRUE, 0);
            pImage->m_nHeaderRole = nRole;
            addFront(pImage);
            bPicturesChanged = TRUE;
            return pImage;
        };
        if (!m_pHeaderText1 && pNode->m_pDateText)
            m_pHeaderText1 = newHeaderText(pNode->m_pDateText, 1);
        if (!m_pHeaderText2 && pNode->m_pTitleText) {
            m_pHeaderText2 = newHeaderText(pNode->m_pTitleText, 2);
            m_pHeaderText2->Refresh(pView, TRUE);
        }
        if (!m_pHeaderPicture2)
            m_pHeaderPicture2 = newHeaderPicture(2);
        if (!m_pHeaderPicture1)
            m_pHeaderPicture1 = newHeaderPicture(1);
        // Objects are created only on the first call for a page. Later calls fill the header
        // objects that exist and do not add missing ones.
        m_bDiaryPage = 1;
        bLayout = TRUE;
    }

    // Fill: the entry's texts keep the places the page gave them.
    auto fillText = [](CDrawText* pText, CDrawText* pSource, int nRole) {
        // CopyFrom may replace the position, so the place on the page is saved before it and put
        // back after. The role and fixed flag are set again for the same reason.
        const CRect rcKeep = pText->m_position;
        pText->CopyFrom(pSource);
        pText->m_position = rcKeep;
        pText->m_nHeaderRole = nRole;
        pText->m_bFixed = TRUE;
    };
    auto fillPicture = [&bPicturesChanged](CDrawImage* pImage, const CString& strIcon) {
        // The names must be compared before the assignment, or a change of icon would go unnoticed
        // and the old picture would stay loaded.
        if (pImage->m_strFileName != strIcon)
            bPicturesChanged = TRUE;
        pImage->m_strFileName = strIcon;
    };
    if (m_pHeaderText1 && pNode->m_pDateText)
        fillText(m_pHeaderText1, pNode->m_pDateText, 1);
    if (m_pHeaderText2 && pNode->m_pTitleText) {
        // fillText overwrites the alignment, so the old and new values are compared before it
        // runs. A change means that the date and icons must be lined up again.
        if (m_pHeaderText2->m_nAlign != pNode->m_pTitleText->m_nAlign)
            bLayout = TRUE;
        fillText(m_pHeaderText2, pNode->m_pTitleText, 2);
    }
    if (m_pHeaderPicture2)
        fillPicture(m_pHeaderPicture2, pNode->m_strWeatherIcon);
    if (m_pHeaderPicture1)
        fillPicture(m_pHeaderPicture1, pNode->m_strMoodIcon);

    // Layout, horizontal only.
    if (bLayout && m_pHeaderText2 && m_pHeaderText1) {
        CRect& T = m_pHeaderText2->m_position;
        CRect& D = m_pHeaderText1->m_position;
        CDrawImage* pW = m_pHeaderPicture2;
        CDrawImage* pM = m_pHeaderPicture1;
        // The NoneSel.png icon counts as no weather picture. The group to be aligned then ends at
        // the right side of the date instead of the right side of the picture.
        const bool bWeatherShown =
            pW && pW->m_strFileName.compare(QStringLiteral("NoneSel.png"), Qt::CaseInsensitive) != 0;
        const int nGroupRight = bWeatherShown ? pW->m_position.right : D.right;
        int dx = 0;
        int dxMood = 0;
        // Date and weather are aligned to the title as one group and the mood picture on its own.
        // Alignment 0 matches left sides, 2 matches right sides and other values match centres.
        // With a title from 100 to 500 and a group from 120 to 400, the shifts are -20, 100 and
        // 300 - 260 = 40.
        switch (m_pHeaderText2->m_nAlign) {
        case 0:
            dx = T.left - D.left;
            if (pM)
                dxMood = T.left - pM->m_position.left;
            break;
        case 2:
            dx = T.right - nGroupRight;
            if (pM)
                dxMood = T.right - pM->m_position.right;
            break;
        default:
            dx = (T.left + T.right) / 2 - (D.left + nGroupRight) / 2;
            if (pM)
                dxMood = (T.left + T.right) / 2 - (pM->m_position.left + pM->m_position.right) / 2;
            break;
        }
        D.OffsetRect(dx, 0);
        m_pHeaderText1->Refresh(pView, FALSE);
        // The weather picture moves by the same amount as the date, shown or not, which keeps the
        // gap between them.
        if (pW) {
            pW->m_position.OffsetRect(dx, 0);
            pW->Refresh(pView, FALSE);
        }
        if (pM) {
            pM->m_position.OffsetRect(dxMood, 0);
            pM->Refresh(pView, FALSE);
        }
    }

    // The texts are laid out again and changed icons loaded.
    CDC measureDC;
    // The texts have new content, so they are measured again on a memory DC compatible with the
    // screen. This comes after the fill step, whose results it measures.
    measureDC.CreateCompatibleDC(nullptr);
    ReformatTexts(&measureDC);
    if (bPicturesChanged)
        ReloadPictures();
    return TRUE;
}

// ---- sources, animation, web print ---------------------------------------------------------------

void CDtpPage::DetachMetafileDCs()
{
    // Pictures inside groups (at any depth) hold sources too.
    auto detach = [](CObList& list, auto& self) -> void {
        // Metafile sources hold a plain pointer to a DC. It is set to null here without deleting
        // the DC, so that no picture goes on using one that is about to disappear. The lambda
        // receives itself as an argument because it has no name to call itself by when it meets a
        // group.
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CObject* pObj = list.GetNext(pos);
            if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
                self(pGroup->m_members, self);
                continue;
            }
            auto* pImage = dynamic_cast<CDrawImage*>(pObj);
            if (!pImage || !pImage->m_pSource)
                continue;
            if (pImage->m_pSource->IsKindOf(RUNTIME_CLASS(CMetaFile)))
                static_cast<CMetaFile*>(pImage->m_pSource)->m_pDC = nullptr;
            else if (auto* pEmf = dynamic_cast<CEmfFile*>(pImage->m_pSource))
                pEmf->m_pDC = nullptr;
        }
    };
    detach(m_objects, detach);
}

void CDtpPage::PreRenderObjects(CDC* pDC, float fScale)
{
    for (POSITION pos = m_objects.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_objects.GetNext(pos))->PreRender(pDC, fScale);
}

UINT CDtpPage::GetAnimationLength()
{
    // The page runs as long as its longest object. An empty page gives 0.
    UINT nLongest = 0;
    for (POSITION pos = m_objects.GetHeadPosition(); pos;)
        nLongest = std::max(nLongest, static_cast<CDtpObj*>(m_objects.GetNext(pos))->GetAnimationLength());
    return nLongest;
}

BOOL CDtpPage::HasLoopingAnimation()
{
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        if (static_cast<CDtpObj*>(m_objects.GetNext(pos))->IsLoopingAnimation())
            return TRUE;
    }
    return FALSE;
}

void CDtpPage::DrawObjectsAtTime(CDC* pDC, UINT nMilliseconds)
{
    // Sets neither an origin nor a clip, so the caller prepares the DC in page coordinates.
    for (POSITION pos = m_objects.GetHeadPosition(); pos;)
        static_cast<CDtpObj*>(m_objects.GetNext(pos))->DrawFrame(pDC, nMilliseconds);
}

BOOL CDtpPage::HasAnimatedImage()
{
    // Looks only at pictures lying directly on the page, not at those inside groups.
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* pImage = dynamic_cast<CDrawImage*>(m_objects.GetNext(pos));
        if (pImage && pImage->IsAnimatedImage())
            return TRUE;
    }
    return FALSE;
}

BOOL CDtpPage::WriteWebPrintObjects(CFile* pFile, int dx, int dy)
{
    // FALSE means just that the page has no objects. If it holds some but none is a CGraphObj,
    // nothing is written and the answer is still TRUE.
    if (m_objects.IsEmpty())
        return FALSE;
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        if (auto* pGraph = dynamic_cast<CGraphObj*>(m_objects.GetNext(pos)))
            pGraph->WriteWebPrint(pFile, dx, dy);
    }
    return TRUE;
}

// ---- texts and pictures -------------------------------------------------------------------------

BOOL CDtpPage::ReformatTexts(CDC* pDC)
{
    // The loop does not stop at the first change, because each text has to be laid out for this
    // DC. The result only tells whether any layout changed.
    BOOL bChanged = FALSE;
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        CObject* pObj = m_objects.GetNext(pos);
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            if (pText->Reformat(pDC))
                bChanged = TRUE;
        } else if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
            if (pGroup->ReformatTexts(pDC))
                bChanged = TRUE;
        }
    }
    return bChanged;
}

void CDtpPage::ReformatTextsForPrinter(CWnd* pWnd)
{
    // Lays out the texts with the best device at hand: the printer, else the given window, else a
    // memory DC. Each gets the printing flag and the same mapping mode before measuring, so the
    // texts are treated as for print even when no printer exists.
    CPrinterDC printerDC;
    if (printerDC.CreatePrinterDC()) {
        printerDC.m_bPrinting = TRUE;
        printerDC.SetMapMode(MM_ANISOTROPIC);
        ReformatTexts(&printerDC);
        return;
    }
    if (pWnd) {
        CClientDC clientDC(pWnd);
        clientDC.m_bPrinting = TRUE;
        clientDC.SetMapMode(MM_ANISOTROPIC);
        ReformatTexts(&clientDC);
        return;
    }
    CDC screenDC;
    screenDC.CreateCompatibleDC(nullptr);
    screenDC.m_bPrinting = TRUE;
    screenDC.SetMapMode(MM_ANISOTROPIC);
    ReformatTexts(&screenDC);
}

BOOL CDtpPage::ReloadPictures()
{
    // As with ReformatTexts, each picture is handled, also inside groups, and the result is TRUE
    // if at least one reload reported success.
    BOOL bAny = FALSE;
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        CObject* pObj = m_objects.GetNext(pos);
        if (auto* pImage = dynamic_cast<CDrawImage*>(pObj)) {
            if (pImage->ReloadSource())
                bAny = TRUE;
        } else if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
            if (pGroup->ReloadPictures())
                bAny = TRUE;
        }
    }
    return bAny;
}

// ---- bitmap -------------------------------------------------------------------------------------

void CDtpPage::SetBitmap(CBitmap* pBitmap)
{
    // The page takes ownership of the bitmap, and null just drops the old one. Passing the bitmap
    // it already holds must do nothing, or it would be freed and then kept.
    if (pBitmap == m_pBitmap)
        return;
    FreeBitmap();
    m_pBitmap = pBitmap;
}

void CDtpPage::TakeBitmapFrom(CDtpPage* pOther)
{
    // Moves the bitmap without copying it. The other page's pointer is cleared, since two pages
    // holding the same bitmap would both free it. If the other page has none, this one ends up
    // with none too.
    if (!pOther || pOther == this)
        return;
    FreeBitmap();
    m_pBitmap = pOther->m_pBitmap;
    pOther->m_pBitmap = nullptr;
}

void CDtpPage::FreeBitmap()
{
    // The graphics object is released before its wrapper is deleted. Clearing the pointer
    // afterwards makes a second call harmless.
    if (m_pBitmap) {
        m_pBitmap->DeleteObject();
        delete m_pBitmap;
    }
    m_pBitmap = nullptr;
}

QByteArray CDtpPage::BitmapFileBytes(CBitmap* pBitmap)
{
    // Builds a complete BMP file in memory. An empty array means that there is no picture or that
    // it is too large; Serialize then writes length 0 and WriteBitmapFile returns FALSE.
    const QImage* pImage = pBitmap ? pBitmap->GetImage() : nullptr;
    if (!pImage || pImage->isNull())
        return QByteArray();
    // The display's depth: 32 bits per pixel, one plane.
    const QImage image = pImage->convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // Rows of 4-byte pixels need no padding. The 54 bytes are the 14-byte file header and the
    // 40-byte info header, so a 3 by 2 picture takes 54 + 12 * 2 = 78 bytes. The sum is made in 64
    // bits and checked before it is narrowed to int.
    const qint64 stride = qint64(w) * 4;
    const qint64 total = 54 + stride * h;
    if (total > qint64(PackedDib::kMaxBitsBytes))
        return QByteArray();
    QByteArray b(int(total), '\0');
    b[0] = 'B';
    b[1] = 'M';
    // The fields written are the file size, the offset of the pixels, the info header size, width,
    // height, planes and bits per pixel. Those skipped stay 0, which for the compression field
    // means plain rows.
    PutDword(b, 2, DWORD(total));
    PutDword(b, 10, 54);
    PutDword(b, 14, 40);
    PutDword(b, 18, DWORD(w));
    PutDword(b, 22, DWORD(h));
    PutWord(b, 26, 1);
    PutWord(b, 28, 32);
    for (int y = 0; y < h; ++y) {
        // Bottom-up rows of BGRX pixels, the fourth byte 0.
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // The positive height in the header promises bottom-up rows. With 2 rows of 12 bytes, row
        // 0 goes to offset 66 and row 1 to offset 54.
        char* dst = b.data() + 54 + stride * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            dst[4 * x] = char(qBlue(src[x]));
            dst[4 * x + 1] = char(qGreen(src[x]));
            dst[4 * x + 2] = char(qRed(src[x]));
        }
    }
    return b;
}

CBitmap* CDtpPage::BitmapFromFileBytes(const QByteArray& bytes)
{
    // The caller owns the bitmap returned. Null stands for any failure, whether in reading the
    // file, converting it or creating the bitmap; the reason is not passed on.
    DibError error{};
    const PackedDib dib = PackedDib::FromBmpFile(bytes, &error);
    if (dib.IsNull())
        return nullptr;
    const QImage image = dib.ToQImage();
    if (image.isNull())
        return nullptr;
    auto* pBitmap = new CBitmap;
    if (!pBitmap->CreateFromImage(image)) {
        delete pBitmap;
        return nullptr;
    }
    return pBitmap;
}

BOOL CDtpPage::WriteBitmapFile(CBitmap* pBitmap, const CString& path)
{
    const QByteArray bytes = BitmapFileBytes(pBitmap);
    if (bytes.isEmpty())
        return FALSE;
    // Written beside the file and renamed over it: a failed write leaves an existing file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FALSE;
    // A short write counts as a failure. Cancelling discards the temporary file, and only commit
    // puts the new content in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return FALSE;
    }
    return file.commit() ? TRUE : FALSE;
}

// ---- drawing ------------------------------------------------------------------------------------

void CDtpPage::DrawObjects(CDC* pDC, CDtpView* pView)
{
    if (!pDC)
        return;
    // The DC's origin must already be at the page corner. The clip is narrowed without saving the
    // DC, so it stays narrowed after the call, and the upside-down flag is not applied here.
    pDC->IntersectClipRect(0, 0, m_nWidth, m_nHeight);
    DrawInClip(m_objects, pDC, pView);
}

void CDtpPage::DrawForWebPrint(CDC* pDC, CDtpView* pView, BOOL bOuterHalf)
{
    if (!pDC)
        return;
    // Unlike Draw, this sends objects to the DC without testing them against the clip box. Saving
    // the DC first lets one restore at the end undo the origin, clip and turn.
    const int nSaved = pDC->SaveDC();
    const int nLayout = m_pDocument ? m_pDocument->m_nLayoutVariant : 0;
    // Moving the window origin by minus the page position puts the page at its place on the sheet.
    // For an outer half, layouts 1 and 3 use no shift, and otherwise an upright page keeps only
    // its x shift and a wide one only its y shift. An upright page at (1050, 1485) is thus drawn
    // at (1050, 0).
    if (!bOuterHalf)
        pDC->OffsetWindowOrg(-m_nX, -m_nY);
    else if (nLayout != 1 && nLayout != 3)
        pDC->OffsetWindowOrg(m_nHeight > m_nWidth ? -m_nX : 0, m_nHeight > m_nWidth ? 0 : -m_nY);
    pDC->IntersectClipRect(0, 0, m_nWidth, m_nHeight);
    if (m_bUpsideDown)
        TurnMappingAboutCentre(pDC);
    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_objects.GetNext(pos));
        // Empty text boxes and titles are left out of web print. An empty text with a calendar
        // role is still drawn.
        if (auto* pText = dynamic_cast<CDrawText*>(pObj); pText && pText->m_strText.IsEmpty() && pText->m_nCalendarRole == CAL_ROLE_NONE)
            continue;
        if (auto* pTitle = dynamic_cast<CDrawTitle*>(pObj); pTitle && pTitle->m_strText.IsEmpty())
            continue;
        pObj->Draw(pDC, pView, 0);
    }
    pDC->RestoreDC(nSaved);
}

void CDtpPage::TurnMappingAboutCentre(CDC* pDC) const
{
    // Extents can only be set freely in the anisotropic mode. The old ones are read before the
    // switch and set again after it, so the scale stays the same; MM_TEXT is one to one, hence 1
    // by 1. The changes remain on the DC, so callers save it first.
    if (pDC->GetMapMode() != MM_ANISOTROPIC) {
        const CSize winExt = pDC->GetMapMode() == MM_TEXT ? CSize(1, 1) : pDC->GetWindowExt();
        const CSize vpExt = pDC->GetMapMode() == MM_TEXT ? CSize(1, 1) : pDC->GetViewportExt();
        pDC->SetMapMode(MM_ANISOTROPIC);
        pDC->SetWindowExt(winExt.cx, winExt.cy);
        pDC->SetViewportExt(vpExt.cx, vpExt.cy);
    }
    // Negating the extents mirrors both axes, and moving the origin to 2c - org puts the centre
    // back in place. With centre 50, origin 0 and extent 1, x = 10 maps to (10 - 100) / -1 = 90,
    // where x = 90 was before.
    const CPoint org = pDC->GetWindowOrg();
    const CSize ext = pDC->GetWindowExt();
    pDC->SetWindowOrg(2 * m_nCenterX - org.x, 2 * m_nCenterY - org.y);
    pDC->SetWindowExt(-ext.cx, -ext.cy);
    // Text turns with the page, as pictures and shapes do.
    pDC->SetTextTurnsWithMapping(true);
}

void CDtpPage::Draw(CDC* pDC, CDtpView* pView)
{
    if (!pDC)
        return;
    const int nSaved = pDC->SaveDC();
    pDC->OffsetWindowOrg(-m_nX, -m_nY);

    CRect rcPage(0, 0, m_nWidth, m_nHeight);
    CRect rcDevice(rcPage);
    // Clip regions are in device units, so the page box is converted with the origin already
    // moved. A flipped mapping can swap its sides, hence the normalizing. RGN_AND keeps any clip
    // the caller has set, such as the area to be repainted.
    pDC->LPtoDP(&rcDevice);
    rcDevice.NormalizeRect();
    CRgn rgnPage;
    rgnPage.CreateRectRgnIndirect(&rcDevice);
    pDC->SelectClipRgn(&rgnPage, RGN_AND);

    // An upside-down page is drawn through a mapping turned by 180 degrees about the page centre:
    // a point p lands where 2c - p would. The objects themselves never change, so the same page
    // can be drawn by two threads at once.
    const int nTurned = m_bUpsideDown ? pDC->SaveDC() : 0;
    if (m_bUpsideDown)
        TurnMappingAboutCentre(pDC);

    DrawInClip(m_objects, pDC, pView);
    // This inner restore ends the turn but keeps the page origin and clip, which the label
    // painting below relies on.
    if (m_bUpsideDown)
        pDC->RestoreDC(nTurned);

    // A CD label: the hole painted white, and everything outside the disc.
    if (m_pDocument && m_pDocument->m_nDocKind == CDtpDocument::kindCdLabel) {
        // This comes after the objects so that the white covers them. The null pen leaves no
        // outline around the hole or the disc.
        pDC->SelectStockObject(NULL_PEN);
        pDC->SelectStockObject(WHITE_BRUSH);
        if (CDrawRect* pHole = m_pDocument->GetCdHoleCircle())
            pDC->Ellipse(&pHole->m_position);
        CRgn rgnDisc;
        // Subtracting the disc from the clip leaves only the page corners, so the rectangle paints
        // around the label and not over it. It reaches 2 units past the page to cover the edges
        // fully.
        if (rgnDisc.CreateEllipticRgnIndirect(&rcDevice)
            && pDC->SelectClipRgn(&rgnDisc, RGN_DIFF) != RGN_ERROR) {
            pDC->Rectangle(-2, -2, m_nWidth + 2, m_nHeight + 2);
        }
    }

    pDC->SelectClipRgn(nullptr);
    // Brings back the caller's origin, clip, pen and brush in one step.
    pDC->RestoreDC(nSaved);
}

// ---- rescaling ----------------------------------------------------------------------------------

void CDtpPage::RescaleObjects(int nOldWidth, int nOldHeight, int nNewWidth, int nNewHeight)
{
    // An old side of 0 gives no scale factor, so nothing is changed. The page's own size is not
    // set here; Serialize, for one, sets it before the call.
    if (nOldWidth == 0 || nOldHeight == 0)
        return;
    const double sx = double(nNewWidth) / double(nOldWidth);
    const double sy = double(nNewHeight) / double(nOldHeight);
    CDtpView* pView = m_pDocument ? m_pDocument->GetFirstDtpView() : nullptr;

    for (POSITION pos = m_objects.GetHeadPosition(); pos;) {
        auto* pObj = static_cast<CDtpObj*>(m_objects.GetNext(pos));
        auto* pGraph = dynamic_cast<CGraphObj*>(pObj);
        // The old box is copied because the polygon step below overwrites the position.
        const CRect rcOld = pObj->m_position;
        // A line's two points are scaled as they are; other boxes keep their turn.
        const int nAngle = pGraph && !IsLineObject(pObj) ? pGraph->m_nAngle : 0;
        const CRect rcNew = ScaleBox(rcOld, nAngle, sx, sy);
        if (pGraph)
            pGraph->m_ptCenter = RectCenter(rcNew);

        if (auto* pTitle = dynamic_cast<CDrawTitle*>(pObj))
            pTitle->m_rectOutlineBounds = ScaleBox(CRect(pTitle->m_rectOutlineBounds), pTitle->m_nAngle, sx, sy);
        if (auto* pText = dynamic_cast<CDrawText*>(pObj)) {
            // The font has a single size, so it takes the smaller factor to fit both ways: with sx
            // 0.5 and sy 0.8 it shrinks to half. Empty texts and those with calendar role 9 keep
            // their font.
            if (!pText->m_strText.IsEmpty() && pText->m_nCalendarRole != 9)
                pText->ScaleFont(std::min(sx, sy));
        }

        if (auto* pPoly = dynamic_cast<CDrawPoly*>(pObj)) {
            // Each point is scaled from the page origin and rounded on its own. With sx 1.5 and sy
            // 0.5, the point (10, 7) becomes (15, 4), as 3.5 rounds away from zero.
            for (int i = 0; i < pPoly->m_nPoints; ++i) {
                pPoly->m_points[i].x = RoundAway(pPoly->m_points[i].x * sx);
                pPoly->m_points[i].y = RoundAway(pPoly->m_points[i].y * sy);
            }
            // The box follows the scaled points, so the move below does not shift them again.
            if (pPoly->m_nPoints > 0)
                pPoly->m_position = pPoly->GetPointsBounds();
        }

        if (auto* pGroup = dynamic_cast<CDrawGroup*>(pObj)) {
            // A group takes its box directly; its members are scaled on their own.
            pGroup->m_position = rcNew;
            pGroup->RescaleMembers(nOldWidth, nOldHeight, nNewWidth, nNewHeight);
        } else if (pView) {
            // The object is invalidated before and after the move so that both the area it leaves
            // and the one it now covers are repainted.
            pView->InvalidateObject(pObj);
            pObj->MoveTo(rcNew, pView, 1);
            pObj->Refresh(pView, FALSE);
            pView->InvalidateObject(pObj);
        } else {
            // Without a view (while reading) the tracking rectangle follows the position.
            pObj->m_position = rcNew;
            pObj->m_rectTracking = rcNew;
        }

        // Pen widths are scaled for groups as well as single objects. A width of 3 at factor 0.5
        // gives 1.5, stored as 2. The value is worked on in a local copy and written back whole.
        POINT width = pObj->m_border.pen.lopnWidth;
        width.x = RoundAway(width.x * sx);
        width.y = RoundAway(width.y * sy);
        pObj->m_border.pen.lopnWidth = width;
    }
}

BOOL CDtpPage::IsLineObject(const CDtpObj* pObj)
{
    // The class is looked up by its registered name, so this file needs no header for it. If no
    // such class is registered the answer is FALSE. Classes derived from it count as lines too.
    const CRuntimeClass* pLine = CRuntimeClass::FromName("CDrawLine");
    return pLine && pObj->IsKindOf(pLine);
}
