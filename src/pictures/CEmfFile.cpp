/*
 * Loads enhanced metafiles, from a file or from the clip-art packs, and draws or exports them
 * recoloured, with optional backing and shadow. A loaded handle belongs either to a cache entry
 * that counts its users or to one source alone. SetSize notes the target size, SetRotation derives
 * a working handle from the loaded one, and Draw and Export play copies of that handle, one per
 * pass, through a procedure that rewrites colour records on the way. The passes steer the
 * procedures through m_nColourMode and m_nShadowPass, which are set for a pass and put back
 * afterwards.
 */
#include "pictures/CEmfFile.h"

#include "adapters/metafile/EmfPlayback.h"
#include "adapters/metafile/EmfPlayer.h"
#include "settings/ProgramFolders.h"
#include "pictures/CColorValue.h"
#include "framework/dc/CDC.h"
#include "framework/dc/CEnhMetaFileDC.h"
#include "framework/dc/CPen.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/gdiplus/Matrix.h"
#include "pictures/CEnhMetaQObj.h"
#include "controls/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>

IMPLEMENT_DYNAMIC(CEmfFile, CImage)

namespace {

// The cache: one list of entries and the number of living sources, made with the first
// source and emptied with the last. Every change happens under s_cacheLock.
std::mutex s_cacheLock;
std::list<CEnhMetaQObj*>* s_pCache = nullptr;
int s_nInstances = 0;

// The caller holds s_cacheLock; the mutex is not recursive, so neither this nor FindLocked may
// lock it again.
void CountUpLocked()
{
    if (s_nInstances++ == 0 && !s_pCache)
        s_pCache = new std::list<CEnhMetaQObj*>;
}

// Names match without regard to case. The entry found stays valid after the lock is released only
// if its use count was raised under that lock.
CEnhMetaQObj* FindLocked(const CString& name)
{
    if (!s_pCache)
        return nullptr;
    for (CEnhMetaQObj* pEntry : *s_pCache) {
        if (pEntry->m_strFileName.CompareNoCase(name) == 0)
            return pEntry;
    }
    return nullptr;
}

DWORD ReadDword(const BYTE* p)
{
    // Copying the bytes spares the caller any alignment: p may point anywhere in a record.
    DWORD v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

void WriteDword(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr DWORD kPenStyleMask = 0x0000000F;

// The bytes of the record an enumeration handed out, no more than it really has.
std::size_t RecordBytes(const HANDLETABLE* lpht, const ENHMETARECORD* lpmr)
{
    // The size a record claims stands in its second four bytes; where an EmfPlayer owns the table,
    // its answer replaces the claim, so that a damaged size does not lead the writers past the
    // data.
    std::size_t size = ReadDword(reinterpret_cast<const BYTE*>(lpmr) + 4);
    if (const EmfPlayer* player = EmfPlayer::FromTable(lpht))
        size = player->AvailableBytes(lpmr, size);
    return size;
}

// Where a pen, brush or extended pen record keeps its colour; 0 for other records.
std::size_t ColourOffset(DWORD type)
{
    // Offsets count from the start of the record. A pen has type, size and handle index in bytes 0
    // to 11, then its style at 12 and its width point at 16, which puts the colour at 24.
    switch (type) {
    case emf::EMR_CREATEPEN: return 24;
    case emf::EMR_CREATEBRUSHINDIRECT: return 16;
    case emf::EMR_EXTCREATEPEN: return 40;
    default: return 0;
    }
}

void SetColour(BYTE* rec, std::size_t size, DWORD type, COLORREF cr)
{
    // Offset 0 stands for "no colour", and a record too short to hold the whole colour is left as
    // it is.
    const std::size_t at = ColourOffset(type);
    if (at && at + 4 <= size)
        WriteDword(rec + at, cr);
}

void Play(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles)
{
    if (hdc)
        PlayEnhMetaFileRecord(hdc, lpht, lpmr, UINT(nHandles));
}

int Clamp255(int v) { return std::clamp(v, 0, 255); }

} // namespace

// ---- life -------------------------------------------------------------------------------------

CEmfFile::CEmfFile()
{
    // Each constructor counts up because the destructor always counts down; the cache is emptied
    // when the count returns to zero.
    std::lock_guard lock(s_cacheLock);
    CountUpLocked();
}

CEmfFile::CEmfFile(const CString& path, int bLighten, int bShare, int nColourMode, COLORREF crTint, int nFade,
                   int nHue, int nSaturation, int nBrightness, int nContrast, int bShadow, int bBacking,
                   int nSoftening)
{
    m_bLighten = bLighten;
    m_nColourMode = nColourMode;
    m_crTint = crTint;
    m_nFade = nFade;
    m_nBrightness = nBrightness;
    m_nContrast = nContrast;
    m_nHue = nHue;
    m_nSaturation = nSaturation;
    m_nSoftening = nSoftening;
    m_bShadow = bShadow;
    m_bBacking = bBacking;
    m_bFlip = 0;
    m_bShare = bShare;
    m_strFileName = path;

    // Held from the lookup to the insertion, so that two sources of the same path cannot both add
    // an entry.
    std::lock_guard lock(s_cacheLock);
    CountUpLocked();
    // An entry already there is used whatever bShare says. Its frame size is taken over too, since
    // the file is not read again.
    if (CEnhMetaQObj* pEntry = FindLocked(path)) {
        m_pEntry = pEntry;
        m_pShared = &pEntry->m_hEmf;
        m_nFrameWidth = pEntry->m_nWidth;
        m_nFrameHeight = pEntry->m_nHeight;
        ++pEntry->m_nUseCount;
        m_nDrawState = 5;
        return;
    }

    HENHMETAFILE hEmf = nullptr;
    if (!QFileInfo(path).isFile()) {
        // A clip-art item: the library's pack first, then the user's add-in pack.
        for (const CString* folder : {&g_strLibsDir, &g_strAddInLibsDir}) {
            if (folder->IsEmpty())
                continue;
            ClipPackReader reader(ClipPackIndex::PackFile(*folder, QStringLiteral("PACKPEM.DAT")),
                                  ClipPackIndex::PackFile(*folder, QStringLiteral("PEMIDX.DAT")));
            hEmf = reader.LoadEmf(path);
            if (hEmf)
                break;
        }
    } else {
        hEmf = ReadEmfFile(path);
    }
    // A failed load leaves m_pShared alone, which IsLoaded reports; the instance has been counted
    // by now, so the destructor still balances.
    if (!hEmf)
        return;
    if (bShare) {
        // The entry keeps the frame size for later sources of this path, so it has to be made
        // after ReadEmfFile has set the members.
        auto* pEntry = new CEnhMetaQObj(path, hEmf, m_nFrameWidth, m_nFrameHeight);
        s_pCache->push_front(pEntry);
        m_pEntry = pEntry;
        m_pShared = &pEntry->m_hEmf;
    } else {
        // An unshared handle never enters the cache; the destructor deletes it.
        m_hOwn = hEmf;
        m_pShared = &m_hOwn;
    }
    m_nDrawState = 5;
}

// The working handle is not taken over: it may be the other source's private copy, and both
// destructors would then delete it.
CEmfFile::CEmfFile(const CEmfFile& other)
{
    m_bLighten = other.m_bLighten;
    m_nColourMode = other.m_nColourMode;
    m_crTint = other.m_crTint;
    m_nFade = other.m_nFade;
    m_nBrightness = other.m_nBrightness;
    m_nContrast = other.m_nContrast;
    m_nHue = other.m_nHue;
    m_nSaturation = other.m_nSaturation;
    m_nSoftening = other.m_nSoftening;
    m_bShadow = other.m_bShadow;
    m_bBacking = other.m_bBacking;
    m_bFlip = other.m_bFlip;
    m_bStretch = other.m_bStretch;
    m_nTargetWidth = other.m_nTargetWidth;
    m_nTargetHeight = other.m_nTargetHeight;
    m_strFileName = other.m_strFileName;
    m_nFrameWidth = other.m_nFrameWidth;
    m_nFrameHeight = other.m_nFrameHeight;
    m_bShare = other.m_bShare;
    m_nDrawState = other.m_nDrawState;

    std::lock_guard lock(s_cacheLock);
    CountUpLocked();
    // A cached handle is shared by raising the use count, while an owned one is duplicated,
    // because each source deletes its own m_hOwn.
    if (other.m_pEntry) {
        m_pEntry = other.m_pEntry;
        m_pShared = &m_pEntry->m_hEmf;
        ++m_pEntry->m_nUseCount;
    } else if (other.m_hOwn) {
        m_hOwn = ::CopyEnhMetaFile(other.m_hOwn, QString());
        if (m_hOwn)
            m_pShared = &m_hOwn;
    }
}

CEmfFile::~CEmfFile()
{
    // The working handle goes first, as it may be only an alias of the loaded handle given up
    // below.
    ReleaseWorking();
    std::lock_guard lock(s_cacheLock);
    // The last source deletes all entries whatever their use counts say, its own included, so
    // m_pEntry is not counted down on this path.
    if (--s_nInstances <= 0) {
        s_nInstances = 0;
        if (s_pCache) {
            for (CEnhMetaQObj* pEntry : *s_pCache)
                delete pEntry;
            delete s_pCache;
            s_pCache = nullptr;
        }
    } else if (m_pEntry && s_pCache) {
        // While other sources live, an entry goes with its last user; it leaves the list before it
        // is deleted, so that no lookup can meet a dead pointer.
        if (--m_pEntry->m_nUseCount <= 0) {
            s_pCache->remove(m_pEntry);
            delete m_pEntry;
        }
    }
    m_pEntry = nullptr;
    if (m_hOwn)
        ::DeleteEnhMetaFile(m_hOwn);
}

// Sets the frame size as a side effect and returns null after a message box when the file cannot
// be used.
HENHMETAFILE CEmfFile::ReadEmfFile(const CString& path)
{
    QFile file(path);
    ENHMETAHEADER header{};
    const bool opened = file.open(QIODevice::ReadOnly);
    // A file that did not open counts as zero bytes read, so it ends in the same message as a
    // short or foreign one.
    const qint64 got = opened ? file.read(reinterpret_cast<char*>(&header), sizeof header) : 0;
    if (got < qint64(sizeof header) || header.iType != emf::EMR_HEADER) {
        AfxMessageBox(CString(QStringLiteral("This file not standard placeable metafile! \n Or file format error!")),
                      MB_ICONERROR);
        return nullptr;
    }
    // The frame is the header's bounds rectangle: bounds from 10 to 210 give a width of 200.
    m_nFrameWidth = int(header.rclBounds.right - header.rclBounds.left);
    m_nFrameHeight = int(header.rclBounds.bottom - header.rclBounds.top);
    HENHMETAFILE hEmf = nullptr;
    // The length the header claims is held against the real file size before that many bytes are
    // read. The seek is needed because reading the header moved the position; anything after
    // nBytes is ignored.
    if (header.nBytes > 0 && qint64(header.nBytes) <= file.size() && file.seek(0)) {
        const QByteArray bits = file.read(qint64(header.nBytes));
        if (bits.size() == qsizetype(header.nBytes))
            hEmf = ::SetEnhMetaFileBits(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
    }
    if (!hEmf)
        AfxMessageBox(CString(QStringLiteral("Unable to read metafile bits")), MB_ICONERROR);
    return hEmf;
}

// ---- state ------------------------------------------------------------------------------------

BOOL CEmfFile::IsLoaded() const { return m_pShared != nullptr && *m_pShared != nullptr; }
int CEmfFile::GetWidth() const { return m_nFrameWidth; }
int CEmfFile::GetHeight() const { return m_nFrameHeight; }

bool CEmfFile::CacheExists()
{
    std::lock_guard lock(s_cacheLock);
    return s_pCache != nullptr;
}

int CEmfFile::CacheEntryCount()
{
    std::lock_guard lock(s_cacheLock);
    return s_pCache ? int(s_pCache->size()) : 0;
}

int CEmfFile::InstanceCount()
{
    std::lock_guard lock(s_cacheLock);
    return s_nInstances;
}

int CEmfFile::UseCountOf(const CString& name)
{
    std::lock_guard lock(s_cacheLock);
    const CEnhMetaQObj* pEntry = FindLocked(name);
    return pEntry ? pEntry->m_nUseCount : 0;
}

// Passes 1 to 3 give their grey level; any other number, such as the 0 set between draws, gives
// black.
int CEmfFile::ShadowGrey(int nPass)
{
    static constexpr int kGrey[] = {210, 110, 100};
    return (nPass >= 1 && nPass <= 3) ? kGrey[nPass - 1] : 0;
}

void CEmfFile::ReleaseWorking()
{
    // Only a private copy is deleted here; an alias still belongs to the cache entry or to m_hOwn.
    if (m_hWorking && m_bWorkingPrivate)
        ::DeleteEnhMetaFile(m_hWorking);
    m_hWorking = nullptr;
    m_bWorkingPrivate = false;
}

// Notes the angle and the target size that Render works with; the records themselves are not
// turned. Call it after SetSize, since a new target size reaches the drawing only through here.
void CEmfFile::SetRotation(int nDegrees)
{
    if (!IsLoaded())
        return;
    const bool sizeSame = m_nPreparedWidth == m_nTargetWidth && m_nPreparedHeight == m_nTargetHeight;
    if (m_bPrepared && nDegrees == m_nPreparedAngle && sizeSame)
        return;
    // A new size alone keeps the working handle at multiples of 90 degrees: prepared at 90 and
    // resized, only the sizes below are updated, whereas at 45 the handle is made again.
    if (!m_bPrepared || nDegrees != m_nPreparedAngle || (!sizeSame && nDegrees % 90 != 0) || !m_hWorking) {
        ReleaseWorking();
        // Unturned and unflipped, the loaded handle serves directly. That works because the passes
        // enumerate copies and never change m_hWorking itself.
        if (nDegrees % 360 == 0 && m_bFlip == 0) {
            m_hWorking = *m_pShared;
        } else {
            m_hWorking = ::CopyEnhMetaFile(*m_pShared, QString());
            m_bWorkingPrivate = m_hWorking != nullptr;
        }
    }
    m_nPreparedAngle = nDegrees;
    m_nPreparedWidth = m_nTargetWidth;
    m_nPreparedHeight = m_nTargetHeight;
    m_bPrepared = true;
}

void CEmfFile::KeepProportions(int& w, int& h) const
{
    // Without a usable frame size the box stays as given, which also avoids dividing by zero.
    if (m_nFrameWidth <= 0 || m_nFrameHeight <= 0)
        return;
    // The smaller ratio wins, so both sides fit: a 200 by 100 frame in a 300 by 300 box has ratios
    // 1.5 and 3 and becomes 300 by 150.
    const double scale = std::min(double(h) / m_nFrameHeight, double(w) / m_nFrameWidth);
    w = int(m_nFrameWidth * scale);
    h = int(m_nFrameHeight * scale);
}

void CEmfFile::SetSize(const CRect& rect)
{
    int w = rect.Width(), h = rect.Height();
    if (!m_bStretch)
        KeepProportions(w, h);
    m_nTargetWidth = w;
    m_nTargetHeight = h;
}

// ---- colours ----------------------------------------------------------------------------------

void CEmfFile::RecolourRgb(int& nRed, int& nGreen, int& nBlue) const
{
    // A COLORREF keeps red in its lowest byte. The steps below build on each other in a fixed
    // order: grey, tint, hue to contrast, then fade.
    const int tr = int(m_crTint & 0xFF), tg = int((m_crTint >> 8) & 0xFF), tb = int((m_crTint >> 16) & 0xFF);
    if (m_nColourMode == 1 || m_nColourMode == 5) {
        // Weights of 3, 6 and 1 tenths, with 5 added to round: pure red gives (765 + 5) / 10 = 77.
        const int grey = (3 * nRed + 6 * nGreen + nBlue + 5) / 10;
        if (m_nColourMode == 5) {
            // Maps black to 50, 54, 38 and white to 226, 226, 176.
            nRed = grey * 176 / 255 + 50;
            nGreen = grey * 172 / 255 + 54;
            nBlue = grey * 138 / 255 + 38;
        } else {
            // Grey runs from the tint at black up to white, so a black tint gives plain grey.
            nRed = tr + (255 - tr) * grey / 255;
            nGreen = tg + (255 - tg) * grey / 255;
            nBlue = tb + (255 - tb) * grey / 255;
        }
    }
    if (m_crTint != 0) {
        // A screen blend, which only lightens: 100 with a tint of 200 gives 300 - 78 = 222. A
        // black tint changes nothing and is skipped.
        nRed = nRed + tr - nRed * tr / 255;
        nGreen = nGreen + tg - nGreen * tg / 255;
        nBlue = nBlue + tb - nBlue * tb / 255;
    }
    if (m_nHue != 0 || m_nSaturation != 0 || m_nBrightness != 0 || m_nContrast != 0) {
        CColorValue colour;
        colour.SetRGB(Clamp255(nRed), Clamp255(nGreen), Clamp255(nBlue));
        if (m_nHue != 0 || m_nSaturation != 0) {
            double hue = 0, lightness = 0, saturation = 0;
            colour.GetHSL(hue, lightness, saturation);
            hue += m_nHue;
            if (m_nSaturation != 0) {
                const double s = m_nSaturation / 100.0;
                // Negative values scale the saturation down, positive ones move it towards 1: at
                // -50, 0.4 becomes 0.2, and at +50 it becomes 0.7.
                saturation = m_nSaturation < 0 ? (s + 1) * saturation : saturation + s * (1 - saturation);
            }
            colour.SetHSL(hue, lightness, saturation);
        }
        if (m_nBrightness != 0)
            colour.Brighten(m_nBrightness / 100.0);
        if (m_nContrast != 0)
            colour.Contrast(m_nContrast / 100.0);
        colour.GetRGB(nRed, nGreen, nBlue);
    }
    if (m_nFade < 0) {
        // A negative fade darkens and a positive one moves towards white: at -25, 200 becomes 150,
        // and at +20, 100 becomes 131.
        nRed = nRed * (m_nFade + 100) / 100;
        nGreen = nGreen * (m_nFade + 100) / 100;
        nBlue = nBlue * (m_nFade + 100) / 100;
    } else if (m_nFade > 0) {
        nRed = nRed + (255 - nRed) * m_nFade / 100;
        nGreen = nGreen + (255 - nGreen) * m_nFade / 100;
        nBlue = nBlue + (255 - nBlue) * m_nFade / 100;
    }
    // RecolourAt shifts these values into one number, so anything outside 0 to 255, as from a fade
    // below -100, would spill into the neighbouring channels.
    nRed = Clamp255(nRed);
    nGreen = Clamp255(nGreen);
    nBlue = Clamp255(nBlue);
}

// Shadow, backing and softening do not count here: they leave the records of the main pass
// unchanged, which can then be played as they are.
bool CEmfFile::HasColourSettings() const
{
    return m_nColourMode != 0 || m_crTint != 0 || m_nFade != 0 || m_nBrightness != 0 || m_nContrast != 0
        || m_nHue != 0 || m_nSaturation != 0;
}

void CEmfFile::RecolourAt(BYTE* rec, std::size_t size, std::size_t at) const
{
    // Offset 0 means the record has no colour; the other test keeps the four bytes inside the
    // record.
    if (!at || at + 4 > size)
        return;
    const DWORD cr = ReadDword(rec + at);
    int r = int(cr & 0xFF), g = int((cr >> 8) & 0xFF), b = int((cr >> 16) & 0xFF);
    RecolourRgb(r, g, b);
    // Written back palette-relative, as the system keeps recoloured colours.
    WriteDword(rec + at, 0x02000000u | DWORD(b) << 16 | DWORD(g) << 8 | DWORD(r));
}

// Rewrites a record for colour modes 2 to 4, before RecolourAt applies tint and the rest to the
// result. Each branch first requires the record to reach the end of its colour, for example 16 + 4
// = 20 bytes for a brush.
void CEmfFile::ApplyModeRules(BYTE* rec, std::size_t size, bool bShadow) const
{
    const DWORD type = ReadDword(rec);
    const int mode = m_nColourMode;
    if (type == emf::EMR_CREATEBRUSHINDIRECT) {
        if (size < 20)
            return;
        // The top byte holds flags, not colour, and is masked off so that a flagged black still
        // counts as black. Mode 2 whitens every brush, modes 3 and 4 all but the black ones.
        const COLORREF cr = ReadDword(rec + 16) & 0xFFFFFF;
        if (mode == 2 || ((mode == 3 || mode == 4) && cr != kBlack))
            WriteDword(rec + 16, kWhite);
    } else if (type == emf::EMR_CREATEPEN) {
        if (size < 28 || mode < 2 || mode > 4)
            return;
        // Mode 2 makes pens solid and one unit wide, mode 3 only solid, and mode 4 keeps both.
        // Shadow passes change the colour alone.
        if (!bShadow && (mode == 2 || mode == 3))
            WriteDword(rec + 12, PS_SOLID);
        if (!bShadow && mode == 2)
            WriteDword(rec + 16, 1);
        WriteDword(rec + 24, kBlack);
    } else if (type == emf::EMR_EXTCREATEPEN && !bShadow) {
        if (size < 44)
            return;
        if (mode == 2 || mode == 3) {
            // Only the line style in the low four bits is replaced; the pen type, end caps and
            // joins in the other bits survive.
            WriteDword(rec + 28, (ReadDword(rec + 28) & ~kPenStyleMask) | PS_SOLID);
            WriteDword(rec + 36, BS_SOLID);
            if (mode == 2 || ReadDword(rec + 32) == 0)
                WriteDword(rec + 32, 1);
        }
        if (mode >= 2 && mode <= 4)
            WriteDword(rec + 40, kBlack);
    }
}

// Enumeration procedure of the main pass; data is the CEmfFile. It changes records in place, hence
// the copies, and returns 1 so that the enumeration goes on.
int CEmfFile::EmfRecolourRecordProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data)
{
    const auto* self = reinterpret_cast<const CEmfFile*>(data);
    if (!lpmr || !self || !self->HasColourSettings()) {
        if (lpmr)
            Play(hdc, lpht, lpmr, nHandles);
        return 1;
    }
    auto* rec = reinterpret_cast<BYTE*>(lpmr);
    const std::size_t size = RecordBytes(lpht, lpmr);
    const DWORD type = lpmr->iType;
    if (ColourOffset(type)) {
        // The mode's rules come first, because RecolourAt reads the colour back from the record
        // and so works on the black or white they left.
        self->ApplyModeRules(rec, size, false);
        self->RecolourAt(rec, size, ColourOffset(type));
    } else if (type == emf::EMR_FILLPATH && (self->m_nColourMode == 2 || self->m_nColourMode == 3)) {
        // Filled paths become their thin black outlines.
        if (CDC* pDC = hdc ? CDC::FromHandle(hdc) : nullptr) {
            // This pen bypasses RecolourAt, so the outline stays black under any tint or fade. The
            // old pen is selected again before this one is destroyed.
            CPen pen;
            pen.CreatePen(PS_SOLID, 1, kBlack);
            CPen* pOld = pDC->SelectObject(&pen);
            pDC->StrokePath();
            pDC->SelectObject(pOld);
        }
        // The fill record itself is not played, which leaves the shape hollow.
        return 1;
    }
    Play(hdc, lpht, lpmr, nHandles);
    return 1;
}

int CEmfFile::EmfBackingRecordProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data)
{
    const auto* self = reinterpret_cast<const CEmfFile*>(data);
    if (!lpmr)
        return 1;
    if (self && ColourOffset(lpmr->iType)) {
        auto* rec = reinterpret_cast<BYTE*>(lpmr);
        const std::size_t size = RecordBytes(lpht, lpmr);
        // White still passes through the colour settings, so a fade of -20 gives a backing of 204
        // in each channel.
        SetColour(rec, size, lpmr->iType, kWhite);
        self->RecolourAt(rec, size, ColourOffset(lpmr->iType));
    }
    Play(hdc, lpht, lpmr, nHandles);
    return 1;
}

int CEmfFile::EmfShadowRecordProc(HDC hdc, HANDLETABLE* lpht, ENHMETARECORD* lpmr, int nHandles, LPARAM data)
{
    const auto* self = reinterpret_cast<const CEmfFile*>(data);
    if (!lpmr)
        return 1;
    const DWORD type = lpmr->iType;
    if (self && (type == emf::EMR_CREATEPEN || type == emf::EMR_CREATEBRUSHINDIRECT)) {
        auto* rec = reinterpret_cast<BYTE*>(lpmr);
        const std::size_t size = RecordBytes(lpht, lpmr);
        self->ApplyModeRules(rec, size, true);
        const DWORD grey = DWORD(ShadowGrey(self->m_nShadowPass));
        // The same level in all three channels: pass 1 writes 210 three times, which the picture's
        // colour settings may still shift.
        SetColour(rec, size, type, grey | grey << 8 | grey << 16);
        self->RecolourAt(rec, size, ColourOffset(type));
    }
    Play(hdc, lpht, lpmr, nHandles);
    return 1;
}

// ---- drawing ----------------------------------------------------------------------------------

void CEmfFile::DrawSmooth(CDC* pDC, const CRect& rect) { Draw(pDC, rect); }

void CEmfFile::Draw(CDC* pDC, const CRect& rect)
{
    if (!pDC || !IsLoaded())
        return;
    m_pDC = pDC;
    CRect r(rect);
    r.NormalizeRect();
    if (!m_bStretch) {
        int w = r.Width(), h = r.Height();
        KeepProportions(w, h);
        // Centres the fitted picture: 300 by 150 in a 300 by 300 rectangle starts 75 below the
        // top.
        const int left = r.left + (r.Width() - w) / 2, top = r.top + (r.Height() - h) / 2;
        r = CRect(left, top, left + w, top + h);
    }
    // Covers callers that never called SetRotation; without a working handle RenderPass draws
    // nothing.
    if (!m_hWorking)
        SetRotation(m_nPreparedAngle);
    Render(pDC, r);
}

// Plays the metafile once through proc. The point cx, cy is the centre to turn about, and x, y, w,
// h give the box relative to it.
void CEmfFile::RenderPass(CDC* pDC, ENHMFENUMPROC proc, double cx, double cy, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0 || !m_hWorking)
        return;
    if (!pDC->GetSurface()) {
        // A context without pixels (a recording or a printer's) gets the records themselves,
        // placed unturned.
        const HENHMETAFILE hCopy = ::CopyEnhMetaFile(m_hWorking, QString());
        if (!hCopy)
            return;
        const int left = int(std::lround(cx)) + x, top = int(std::lround(cy)) + y;
        const RECT place{left, top, left + w, top + h};
        ::EnumEnhMetaFile(pDC, hCopy, proc, this, &place);
        ::DeleteEnhMetaFile(hCopy);
        return;
    }
    // The copy is drawn at the context's own resolution, then placed turned and flipped.
    CSize unit(1000, 1000);
    // Mapping 1000 logical units shows the context's scale: 2000 device units give a factor of 2,
    // so a box 300 wide is drawn 600 pixels wide.
    pDC->LPtoDP(&unit);
    const double sx = std::clamp(std::abs(unit.cx) / 1000.0, 0.01, 16.0);
    const double sy = std::clamp(std::abs(unit.cy) / 1000.0, 0.01, 16.0);
    constexpr int kMaxSide = 8192;
    // At least one pixel, and at most kMaxSide to bound the memory; an image cut down this way is
    // stretched to the full box when it is placed.
    const int iw = std::clamp(int(std::ceil(w * sx)), 1, kMaxSide);
    const int ih = std::clamp(int(std::ceil(h * sy)), 1, kMaxSide);

    const HENHMETAFILE hCopy = ::CopyEnhMetaFile(m_hWorking, QString());
    if (!hCopy)
        return;
    QImage image(iw, ih, QImage::Format_ARGB32_Premultiplied);
    // Places the records leave unpainted stay transparent, so earlier passes and the page show
    // through.
    image.fill(Qt::transparent);
    {
        // The scope ends imageDC before the image is handed on as a bitmap.
        CDC imageDC(&image);
        const RECT whole{0, 0, iw, ih};
        ::EnumEnhMetaFile(&imageDC, hCopy, proc, this, &whole);
    }
    ::DeleteEnhMetaFile(hCopy);

    QTransform place;
    if (m_bFlip == 1)
        place = QTransform(1, 0, 0, -1, 0, 0);
    QTransform turn;
    // A positive rotation runs clockwise in Qt where y points down, so the minus sign turns the
    // picture counter-clockwise for positive angles.
    turn.rotate(-m_nPreparedAngle);
    // Qt applies the leftmost matrix first: flip and turn happen about the origin, which is the
    // centre of the picture, and only then is it moved to cx, cy.
    const QTransform world = place * turn * QTransform::fromTranslate(cx, cy);

    Gdiplus::Bitmap bitmap(image);
    Gdiplus::Graphics graphics(pDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetPageUnit(Gdiplus::UnitPixel);
    Gdiplus::Matrix matrix(world);
    graphics.SetTransform(&matrix);
    graphics.DrawImage(&bitmap, Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(w), Gdiplus::REAL(h));
}

void CEmfFile::Render(CDC* pDC, const CRect& rect)
{
    // A prepared size outranks the rectangle, which then supplies only the centre.
    const int w = m_nPreparedWidth > 0 ? m_nPreparedWidth : rect.Width();
    const int h = m_nPreparedHeight > 0 ? m_nPreparedHeight : rect.Height();
    const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
    int wp = w, hp = h;
    if (m_bShadow || m_bBacking) {
        // Shadow and backing need room, so the picture shrinks by a fifteenth of the width, at
        // least 10: a width of 300 loses 20, a width of 100 loses 10.
        const int margin = std::max(w * 10 / 150, 10);
        wp -= margin;
        hp -= margin;
    }
    const int nMode = m_nColourMode;
    if (m_bBacking) {
        m_nColourMode = 4;
        // The backing fills the whole box while the smaller picture is centred on it. Mode 4 keeps
        // the picture's own mode, such as grey, out of this pass.
        RenderPass(pDC, EmfBackingRecordProc, cx, cy, -w / 2, -h / 2, w, h);
        m_nColourMode = nMode;
    }
    if (m_bShadow) {
        // The three passes share the picture's top left corner and grow by one step each: at a
        // width of 300 the picture is 280 wide and the shadows 282, 284 and 286, so they show at
        // the right and bottom before turning.
        const int step = std::max(w / 150, 1);
        for (int i = 1; i <= 3; ++i) {
            m_nColourMode = 4;
            m_nShadowPass = i;
            RenderPass(pDC, EmfShadowRecordProc, cx, cy, -wp / 2, -hp / 2, wp + i * step, hp + i * step);
        }
        m_nShadowPass = 0;
        m_nColourMode = nMode;
    }
    // Drawn last, to lie on top, and with the picture's own colour mode restored.
    RenderPass(pDC, EmfRecolourRecordProc, cx, cy, -wp / 2, -hp / 2, wp, hp);
}

// ---- export -----------------------------------------------------------------------------------

int CEmfFile::Export(const CString&, const CString& targetPath)
{
    if (!IsLoaded())
        return 0;
    if (!m_hWorking)
        SetRotation(m_nPreparedAngle);
    CEnhMetaFileDC dc;
    if (!dc.Create(QString(targetPath)))
        return 0;
    // The export uses the metafile's own frame size, not the size prepared for drawing.
    const int W = m_nFrameWidth, H = m_nFrameHeight;
    int Wp = W, Hp = H;
    if (m_bShadow || m_bBacking) {
        const int margin = std::max(W * 10 / 150, 10);
        Wp -= margin;
        Hp -= margin;
    }
    const int e = std::max(W / 150, 1);
    const bool turned = m_nPreparedAngle == 180;
    if (m_bFlip == 1 || turned) {
        // A world transform is accepted only in advanced graphics mode.
        dc.SetGraphicsMode(GM_ADVANCED);
        XFORM xf{1, 0, 0, 1, 0, 0};
        // A half turn negates both axes. With a flip as well, the vertical sign changes back, and
        // a left-to-right mirror remains.
        if (turned)
            xf = XFORM{-1, 0, 0, -1, 0, 0};
        if (m_bFlip == 1) {
            // The top-to-bottom flip multiplied on the left.
            xf.eM21 = -xf.eM21;
            xf.eM22 = -xf.eM22;
        }
        dc.SetWorldTransform(&xf);
    }
    // Each pass enumerates its own copy: the procedures change the records they are handed.
    auto pass = [&](ENHMFENUMPROC proc, const RECT& bounds) {
        const HENHMETAFILE hCopy = ::CopyEnhMetaFile(m_hWorking, QString());
        if (!hCopy)
            return 0;
        const int done = ::EnumEnhMetaFile(&dc, hCopy, proc, this, &bounds);
        ::DeleteEnhMetaFile(hCopy);
        return done;
    };
    int result = 0;
    const int nMode = m_nColourMode;
    if (m_bBacking) {
        m_nColourMode = 4;
        const RECT bounds{0, 0, W, H};
        result = pass(EmfBackingRecordProc, bounds);
        m_nColourMode = nMode;
        // Moves the later passes off the backing's corner: a width of 300 gives e = 2 and a shift
        // of 8. The viewport lies behind the world transform, so the signs follow the turn and the
        // flip; for dy the two cancel out.
        const int dx = (turned ? -4 : 4) * e;
        const int dy = ((turned != (m_bFlip == 1)) ? -4 : 4) * e;
        dc.OffsetViewportOrg(dx, dy);
    }
    if (m_bShadow) {
        m_nColourMode = 4;
        for (int i = 1; i <= 3; ++i) {
            m_nShadowPass = i;
            // Grows from the shared origin by e per pass, as the shadow in Render does.
            const RECT bounds{0, 0, Wp + i * e, Hp + i * e};
            result = pass(EmfShadowRecordProc, bounds);
        }
        m_nShadowPass = 0;
        m_nColourMode = nMode;
    }
    const RECT bounds{0, 0, Wp, Hp};
    // The result of the main pass replaces those of the backing and shadow passes.
    result = pass(EmfRecolourRecordProc, bounds);
    // Closing finishes the file; deleting the handle frees only the handle and leaves the file on
    // disk.
    if (const HENHMETAFILE hDone = dc.Close())
        ::DeleteEnhMetaFile(hDone);
    return result;
}
