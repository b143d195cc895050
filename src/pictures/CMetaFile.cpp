/*
 * Loads a Windows metafile from disk or a clip-art pack, shares it through a process-wide cache,
 * and plays it with recolouring, white backing and shadow to a screen, a recording or a bitmap. A
 * loaded metafile is first shifted to origin 0,0; SetRotation then makes the working metafile,
 * which is the loaded one itself or a copy scaled, mirrored and turned in place. Two kinds of
 * record procedure do the work: TransformMetaProc rewrites records by the value of m_nPass, while
 * the recolour, backing and shadow procedures play them. These procedures take their parameters
 * from the object, so m_nPass, m_pDC, m_nShadowLayer and m_nColourMode must be set before an
 * enumeration starts. SetSize comes before SetRotation, and SetRotation before drawing; DrawInto
 * and Export prepare a missing working metafile themselves.
 */
#include "pictures/CMetaFile.h"

#include "settings/ProgramFolders.h"
#include "pictures/CColorValue.h"
#include "document/Geometry.h"
#include "framework/dc/CPen.h"
#include "framework/dialog/AfxMessageBox.h"
#include "framework/gdiplus/Bitmap.h"
#include "framework/gdiplus/Graphics.h"
#include "framework/printloop/CPreviewDC.h"
#include "pictures/CMetaQObj.h"
#include "controls/ClipPackIndex.h"
#include "pictures/ClipPackReader.h"
#include "pictures/PictureSourceCache.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <memory>
#include <vector>

IMPLEMENT_DYNAMIC(CMetaFile, CImage)

namespace {

// Record functions the procedures look at.
constexpr WORD kSetMapMode = 0x0103;
// Window and viewport records store y before x: rdParm[0] is the vertical value and rdParm[1] the
// horizontal one.
constexpr WORD kSetWindowOrg = 0x020B;
constexpr WORD kSetWindowExt = 0x020C;
constexpr WORD kSetViewportOrg = 0x020D;
constexpr WORD kSetViewportExt = 0x020E;
constexpr WORD kIntersectClipRect = 0x0416;
constexpr WORD kEllipse = 0x0418;
constexpr WORD kRectangle = 0x041B;
// Pen parameters are the style, the width as an x and a y word, then the colour in two words, so
// the colour starts at rdParm[3]. A brush has its style first and its colour from rdParm[1].
constexpr WORD kCreatePen = 0x02FA;
constexpr WORD kCreateBrush = 0x02FC;
constexpr WORD kPolygon = 0x0324;
constexpr WORD kPolyline = 0x0325;
// Holds the number of polygons, then one point count for each polygon, then the points of all of
// them in one run.
constexpr WORD kPolyPolygon = 0x0538;
constexpr WORD kSelectObject = 0x012D;

// Records that draw bitmaps or text: such a metafile is shown as a raster picture.
constexpr WORD kBitmapOrTextRecords[] = {0x0521, 0x061D, 0x0922, 0x0940, 0x0A32, 0x0B23, 0x0B41, 0x0F43};

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
// The placeable header goes before the standard one: the key in bytes 0 to 3, and the bounding box
// as four signed 16-bit values from byte 6 in the order left, top, right, bottom.
constexpr int kPlaceableSize = 22;
constexpr int kHeaderSize = 18;

const char* const kNotStandardText = "This file not standard placeable metafile! \n Or file format error!";
const char* const kUnreadableText = "Unable to read metafile bits";

// The cache of loaded metafiles. Never destroyed: a source may still go after the program's
// statics.
PictureSourceCache<CMetaQObj>& MetafileCache()
{
    static auto* pCache = new PictureSourceCache<CMetaQObj>;
    return *pCache;
}

// Finds the entry of a shared source's loaded metafile: the entry whose handle phLoaded points
// at. Finds none for a source that keeps its metafile to itself or has none.
auto SharedMetafileEntry(int bShare, const HMETAFILE* phLoaded)
{
    // Compares the address of the handle field, not the handle's value, so a source finds exactly
    // the entry it points into. The captures are copies because the predicate outlives this call.
    return [=](const CMetaQObj& entry) { return bShare && &entry.m_hMetaFile == phLoaded && entry.m_hMetaFile; };
}

// The parameter words a record holds (0 for one too short to have a header).
int ParamCount(const METARECORD* lpMR)
{
    // rdSize counts 16-bit words and includes the three of the header. A polygon of 4 points has
    // rdSize 12 and so 9 parameters: the count and 8 coordinates. The upper bound keeps the result
    // a positive int for a corrupt size.
    return lpMR->rdSize >= 3 && lpMR->rdSize < 0x40000000u ? int(lpMR->rdSize - 3) : 0;
}

// Limits to the signed 16-bit range before the cast and drops the fraction: 40000 becomes 32767
// instead of wrapping to a negative coordinate.
SHORT Clamp16(double v)
{
    return SHORT(std::clamp(v, -32768.0, 32767.0));
}

// A coordinate read as unsigned 16 bits times a factor, truncated.
WORD ScaleWord(WORD v, double f)
{
    // Expects a coordinate of 0 or more, since the word is read unsigned: 301 times 0.5 gives 150.
    return WORD(std::clamp(double(v) * f, 0.0, 65535.0));
}

COLORREF ReadColour(const WORD* p)
{
    // The low word comes first and holds red in its low byte and green in its high byte; blue is
    // in the low byte of the second word. Words 0x2010 and 0x0030 give red 0x10, green 0x20, blue
    // 0x30.
    return COLORREF(p[0]) | (COLORREF(p[1]) << 16);
}

void WriteColour(WORD* p, COLORREF c)
{
    p[0] = WORD(c & 0xFFFF);
    p[1] = WORD(c >> 16);
}

COLORREF PaletteRelative(COLORREF c)
{
    // The top byte 2 marks a palette-relative colour, which GDI matches to the selected palette.
    // Code that reads a colour back must mask this byte off before comparing or calculating.
    return 0x02000000u | (c & 0x00FFFFFFu);
}

// The POINTS array of a polygon or polyline record, with its count; null when the count does
// not fit the record.
POINTS* PolyPoints(METARECORD* lpMR, int* pCount)
{
    const int n = ParamCount(lpMR);
    if (n < 1)
        return nullptr;
    const int count = SHORT(lpMR->rdParm[0]);
    // The count word and two words for each point must lie inside the record: 4 points need 9
    // parameter words. A null return leaves *pCount untouched.
    if (count < 0 || 1 + 2 * count > n)
        return nullptr;
    *pCount = count;
    // The result points into the record itself, so writing to the points changes the metafile
    // being enumerated.
    return reinterpret_cast<POINTS*>(&lpMR->rdParm[1]);
}

// The points of a poly-polygon record and their total; null when the counts do not fit.
POINTS* PolyPolygonPoints(METARECORD* lpMR, int* pTotal)
{
    const int n = ParamCount(lpMR);
    if (n < 1)
        return nullptr;
    const int polygons = lpMR->rdParm[0];
    if (1 + polygons > n)
        return nullptr;
    // Summed in 64 bits because up to 65535 counts of up to 65535 points would overflow an int
    // before the size check could reject them.
    long long total = 0;
    for (int i = 0; i < polygons; ++i)
        total += lpMR->rdParm[1 + i];
    if (1 + polygons + 2 * total > n)
        return nullptr;
    *pTotal = int(total);
    // The points start behind the counts. Two polygons of 3 and 4 points hold 2, 3, 4 in the first
    // three words and then 14 words of coordinates from rdParm[3].
    return reinterpret_cast<POINTS*>(&lpMR->rdParm[1 + polygons]);
}

bool IsBitmapOrText(WORD fn)
{
    return std::find(std::begin(kBitmapOrTextRecords), std::end(kBitmapOrTextRecords), fn) !=
           std::end(kBitmapOrTextRecords);
}

// A writable copy of a record (rdSize words).
std::vector<WORD> CopyRecord(const METARECORD* lpMR)
{
    // Recolouring while drawing must not reach the metafile, which other sources may share, so it
    // is done on this copy. The vector has to stay alive while the copied record is played.
    std::vector<WORD> words(std::size_t(lpMR->rdSize));
    std::memcpy(words.data(), lpMR, words.size() * sizeof(WORD));
    return words;
}

void ShowError(const char* text)
{
    MessageBox(nullptr, CString(QString::fromLatin1(text)), CString(), MB_OK | MB_ICONERROR);
}

} // namespace

// ---- construction and the cache --------------------------------------------------------------

CMetaFile::CMetaFile()
{
    // Counts this instance in the cache; the destructor's CountDown is the counterpart, so a new
    // constructor has to do the same.
    MetafileCache().CountUp();
}

// The colour settings are only stored here and take effect while records are played. That lets
// sources with different colours use one cached metafile. They are set before Load, which reads
// m_bShare.
CMetaFile::CMetaFile(const CString& path, int bLighten, int bShare, int nColourMode, COLORREF crTint, int nFade,
                     int nHue, int nSaturation, int nBrightness, int nContrast, int bShadow, int bBacking,
                     int nSoftening)
{
    m_bLighten = bLighten;
    m_bShare = bShare;
    m_nColourMode = nColourMode;
    m_crTint = crTint;
    m_nFade = nFade;
    m_nHue = nHue;
    m_nSaturation = nSaturation;
    m_nBrightness = nBrightness;
    m_nContrast = nContrast;
    m_bShadow = bShadow;
    m_bBacking = bBacking;
    m_nSoftening = nSoftening;
    m_bFlip = 0;
    m_strFileName = path;
    MetafileCache().CountUp();
    const auto samePath = [&path](const CMetaQObj& entry) {
        return entry.m_hMetaFile && entry.m_strName.compare(path, Qt::CaseInsensitive) == 0;
    };
    // An entry already in the cache is used even when bShare is 0. m_bShare then becomes 1,
    // because SharedMetafileEntry finds nothing for a source without it and the destructor could
    // not release the entry.
    if (CMetaQObj* pEntry = MetafileCache().Share(samePath)) {
        m_phLoaded = &pEntry->m_hMetaFile;
        m_nMetaWidth = pEntry->m_nWidth;
        m_nMetaHeight = pEntry->m_nHeight;
        m_bShare = 1;
        return;
    }
    Load(path);
}

void CMetaFile::Load(const CString& path)
{
    HMETAFILE hmf = nullptr;
    // A relative name is a clip-art item, never a file of the working folder.
    QFile file(path);
    // Opening the file is only a test, as ReadMetafileFile opens it again. An absolute path that
    // cannot be opened goes on to the clip-art packs without a message.
    if (QDir::isAbsolutePath(path) && file.open(QIODevice::ReadOnly)) {
        file.close();
        hmf = ReadMetafileFile(path);
    } else {
        // The main library folder is searched before the add-in one, and the first pack that
        // yields the item wins.
        for (const CString* folder : {&g_strLibsDir, &g_strAddInLibsDir}) {
            if (folder->IsEmpty())
                continue;
            ClipPackReader reader(ClipPackIndex::PackFile(*folder, QStringLiteral("PACKVMM.DAT")),
                                  ClipPackIndex::PackFile(*folder, QStringLiteral("VMMIDX.DAT")));
            hmf = reader.LoadWmf(path);
            if (hmf)
                break;
        }
    }
    if (!hmf)
        return;
    // Must come before the metafile is cached: it rewrites the records in place and may replace
    // the size, and the entry has to hold both in their final state for the sources that share it
    // later.
    Normalise(hmf);
    if (m_bShare) {
        auto pEntry = std::make_unique<CMetaQObj>();
        pEntry->m_strName = path;
        pEntry->m_hMetaFile = hmf;
        pEntry->m_nWidth = m_nMetaWidth;
        pEntry->m_nHeight = m_nMetaHeight;
        // Points at the handle field inside the entry rather than at a copy of the handle, because
        // that address is how the entry is recognised later.
        m_phLoaded = &MetafileCache().Add(std::move(pEntry))->m_hMetaFile;
    } else {
        // A private metafile belongs to this object and is deleted in the destructor.
        m_hOwnMetaFile = hmf;
        m_phLoaded = &m_hOwnMetaFile;
        m_nTargetWidth = m_nMetaWidth;
        m_nTargetHeight = m_nMetaHeight;
    }
}

// The base class is default-constructed here, so only what is assigned below comes along. The
// working metafile and the prepared angle are not taken over; the copy prepares its own on
// SetRotation or at its first Draw.
CMetaFile::CMetaFile(const CMetaFile& other)
{
    m_nColourMode = other.m_nColourMode;
    m_crTint = other.m_crTint;
    m_nFade = other.m_nFade;
    m_nHue = other.m_nHue;
    m_nSaturation = other.m_nSaturation;
    m_nBrightness = other.m_nBrightness;
    m_nContrast = other.m_nContrast;
    m_bLighten = other.m_bLighten;
    m_bFlip = other.m_bFlip;
    m_bShadow = other.m_bShadow;
    m_bBacking = other.m_bBacking;
    m_nSoftening = other.m_nSoftening;
    m_nMetaWidth = other.m_nMetaWidth;
    m_nMetaHeight = other.m_nMetaHeight;
    m_nTargetWidth = other.m_nTargetWidth;
    m_nTargetHeight = other.m_nTargetHeight;
    m_nExtentSignX = other.m_nExtentSignX;
    m_nExtentSignY = other.m_nExtentSignY;
    m_bHasBitmapsOrText = other.m_bHasBitmapsOrText;
    m_strFileName = other.m_strFileName;

    MetafileCache().CountUp();
    if (!other.m_phLoaded || !*other.m_phLoaded)
        return;
    // Succeeds only when the other source shares a cache entry, as the predicate rejects a private
    // metafile.
    if (MetafileCache().Share(SharedMetafileEntry(other.m_bShare, other.m_phLoaded))) {
        m_phLoaded = other.m_phLoaded;
        m_bShare = 1;
    } else {
        // The other source keeps its metafile to itself: take a copy of our own rather than
        // point at a handle the other may delete first.
        m_hOwnMetaFile = CopyMetaFile(*other.m_phLoaded, QString());
        // Stays null when the copy failed, which makes IsLoaded false for this source.
        m_phLoaded = m_hOwnMetaFile ? &m_hOwnMetaFile : nullptr;
        m_bShare = 0;
    }
}

void CMetaFile::ReleaseWorking()
{
    // For an unturned, unmirrored picture the working handle is the loaded one itself. Deleting it
    // would pull the metafile away from this source and from others sharing it.
    if (m_hWorking && m_hWorking != GetLoadedMetaFile())
        DeleteMetaFile(m_hWorking);
    m_hWorking = nullptr;
}

CMetaFile::~CMetaFile()
{
    // Goes first, because it compares the working handle with the loaded one, and the cache entry
    // holding that may be gone after CountDown.
    ReleaseWorking();
    MetafileCache().CountDown(SharedMetafileEntry(m_bShare, m_phLoaded));
    if (m_hOwnMetaFile)
        DeleteMetaFile(m_hOwnMetaFile);
    m_hOwnMetaFile = nullptr;
    m_phLoaded = nullptr;
}

bool CMetaFile::CacheExists() { return MetafileCache().Exists(); }

int CMetaFile::CacheEntryCount() { return MetafileCache().EntryCount(); }

int CMetaFile::InstanceCount() { return MetafileCache().InstanceCount(); }

int CMetaFile::UseCountOf(const CMetaFile& source)
{
    return MetafileCache().UseCount(SharedMetafileEntry(source.m_bShare, source.m_phLoaded));
}

// ---- reading -----------------------------------------------------------------------------------

HMETAFILE CMetaFile::ReadMetafileFile(const CString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(kUnreadableText);
        return nullptr;
    }
    // Files shorter than a placeable header are turned away even if they carry none. Nothing valid
    // is lost: the 18-byte standard header and the 6-byte end record already make 24 bytes.
    const QByteArray head = file.read(kPlaceableSize);
    if (head.size() < kPlaceableSize) {
        ShowError(kNotStandardText);
        return nullptr;
    }
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    qint64 start = 0;
    // The bounding box gives a first size: left 200 and right 1200 make a width of 1000. Normalise
    // replaces it when the metafile sets a window extent with both sides non-zero. Without the key
    // the file is read from its first byte.
    if (qFromLittleEndian<quint32>(b) == kPlaceableKey) {
        const int left = qFromLittleEndian<qint16>(b + 6), top = qFromLittleEndian<qint16>(b + 8);
        const int right = qFromLittleEndian<qint16>(b + 10), bottom = qFromLittleEndian<qint16>(b + 12);
        m_nMetaWidth = right - left;
        m_nMetaHeight = bottom - top;
        start = kPlaceableSize;
    }
    QByteArray bits;
    if (file.seek(start)) {
        const QByteArray header = file.read(kHeaderSize);
        if (header.size() == kHeaderSize) {
            // The size at byte 6 of the standard header counts words. One word more is asked for,
            // so a claim of 500 words reads up to 1002 bytes. The sum is done in 64 bits, so the
            // largest claim cannot overflow.
            const quint32 words = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(header.constData()) + 6);
            // Never more than the file holds, whatever the header claims.
            const qint64 wanted = std::min<qint64>((qint64(words) + 1) * 2, file.size() - start);
            // Seeks back because reading the header moved the position, and the bits handed to GDI
            // must include that header.
            if (wanted >= kHeaderSize && file.seek(start))
                bits = file.read(wanted);
        }
    }
    HMETAFILE hmf = bits.isEmpty() ? nullptr
                                   : SetMetaFileBitsEx(UINT(bits.size()), reinterpret_cast<const BYTE*>(bits.constData()));
    // A short header, an impossible size, a failed read and a refusal by GDI all end here with one
    // message and a null result, which leaves the source not loaded.
    if (!hmf)
        ShowError(kUnreadableText);
    return hmf;
}

// ---- rewriting records ------------------------------------------------------------------------

void CMetaFile::RunTransform(HMETAFILE hmf)
{
    // The recording context only serves to run the enumeration. TransformMetaProc plays nothing
    // into it; the result is the edits made to hmf's own records, and the recording is thrown
    // away.
    CMetaFileDC scratch;
    scratch.Create();
    EnumMetaFile(&scratch, hmf, &CMetaFile::TransformMetaProc, reinterpret_cast<LPARAM>(this));
    if (HMETAFILE done = scratch.Close())
        DeleteMetaFile(done);
}

void CMetaFile::Normalise(HMETAFILE hmf)
{
    m_nPass = kPassNormalise;
    // Origin and extent signs are collected from the records as they go by, so they start neutral
    // here. Only shapes that follow a window record in the metafile are affected by it.
    m_nWindowOrgX = m_nWindowOrgY = 0;
    m_nExtentSignX = m_nExtentSignY = 1;
    RunTransform(hmf);
}

// Edits one record in place for the current pass. It returns 1 on every path, since 0 would end
// the enumeration and leave the later records unchanged.
int CMetaFile::TransformMetaProc(HDC, HANDLETABLE*, METARECORD* lpMR, int, LPARAM lParam)
{
    auto* self = reinterpret_cast<CMetaFile*>(lParam);
    if (!self || !lpMR)
        return 1;
    const WORD fn = lpMR->rdFunction;
    WORD* p = lpMR->rdParm;
    const int nParams = ParamCount(lpMR);
    if (IsBitmapOrText(fn))
        self->m_bHasBitmapsOrText = 1;
    const int pass = self->m_nPass;

    // Moves points so that the window origin becomes 0,0. With origin 100, x 350 becomes 250, and
    // x 50 would be -50 and is held at 0. With a negative extent the axis runs backwards and is
    // reversed: origin 500 turns x 300 into 200.
    auto normalise = [self](POINTS* pts, int count) {
        for (int i = 0; i < count; ++i) {
            if (self->m_nWindowOrgX != 0) {
                const int x = self->m_nExtentSignX < 0 ? self->m_nWindowOrgX - pts[i].x : pts[i].x - self->m_nWindowOrgX;
                pts[i].x = Clamp16(std::max(0, x));
            }
            if (self->m_nWindowOrgY != 0) {
                const int y = self->m_nExtentSignY < 0 ? self->m_nWindowOrgY - pts[i].y : pts[i].y - self->m_nWindowOrgY;
                pts[i].y = Clamp16(std::max(0, y));
            }
        }
    };
    auto scale = [self](POINTS* pts, int count) {
        for (int i = 0; i < count; ++i) {
            auto* w = reinterpret_cast<WORD*>(&pts[i]);
            // When stretching, ScaleWorkingCopy leaves at least one factor at 1, so one axis at
            // most needs work.
            if (self->m_bStretch) {
                if (self->m_dScaleX != 1.0)
                    w[0] = ScaleWord(w[0], self->m_dScaleX);
                else
                    w[1] = ScaleWord(w[1], self->m_dScaleY);
            } else {
                w[0] = ScaleWord(w[0], self->m_dScaleX);
                w[1] = ScaleWord(w[1], self->m_dScaleY);
            }
        }
        // Mirrored after scaling, because m_ptCentre is the centre of the scaled rectangle.
        if (self->m_bFlip)
            MirrorPointsShort(pts, count, self->m_ptCentre, FALSE);
    };
    auto turn = [self](POINTS* pts, int count) { RotatePointsShort(pts, count, self->m_ptCentre, self->m_nTurnAngle); };
    auto points = [&](POINTS* pts, int count) {
        if (!pts)
            return;
        if (pass == kPassNormalise)
            normalise(pts, count);
        else if (pass == kPassScale)
            scale(pts, count);
        else if (pass == kPassTurn)
            turn(pts, count);
    };

    switch (fn) {
    case kSetWindowOrg:
        if (nParams < 2)
            break;
        // The origin is remembered for the shapes that follow and then zeroed in the record, as
        // those points are shifted by it.
        if (pass == kPassNormalise) {
            self->m_nWindowOrgX = SHORT(p[1]);
            self->m_nWindowOrgY = SHORT(p[0]);
            p[0] = p[1] = 0;
        } else if (pass == kPassScale) {
            p[0] = p[1] = 0;
        } else if (pass == kPassTurn) {
            // A turned picture may reach left of or above 0, so its window starts at the turned
            // bounds. A picture of 400 x 200 turned by 90 degrees about (200, 100) covers x 100 to
            // 300 and y -100 to 300.
            p[0] = WORD(Clamp16(self->m_rcTurned.top));
            p[1] = WORD(Clamp16(self->m_rcTurned.left));
        }
        break;
    case kSetWindowExt:
        if (nParams < 2)
            break;
        if (pass == kPassNormalise) {
            const int y = SHORT(p[0]), x = SHORT(p[1]);
            // The signs are kept because the extents become positive here, while normalise still
            // has to know which way each axis ran.
            self->m_nExtentSignX = x > 0 ? 1 : -1;
            self->m_nExtentSignY = y > 0 ? 1 : -1;
            p[0] = WORD(Clamp16(std::abs(y)));
            p[1] = WORD(Clamp16(std::abs(x)));
            // An extent of no size gives no size: the metafile keeps the one it has.
            if (x != 0 && y != 0) {
                self->m_nMetaWidth = std::abs(x);
                self->m_nMetaHeight = std::abs(y);
            }
        } else if (pass == kPassScale) {
            p[0] = WORD(Clamp16(self->m_rcScaled.Height()));
            p[1] = WORD(Clamp16(self->m_rcScaled.Width()));
        } else if (pass == kPassTurn) {
            p[0] = WORD(Clamp16(self->m_rcTurned.Height()));
            p[1] = WORD(Clamp16(self->m_rcTurned.Width()));
        }
        break;
    case kCreatePen:
        if (pass == kPassScale && nParams >= 3) {
            // Width 0 is GDI's thinnest line and stays 0. Any other width is kept from shrinking
            // to nothing: 3 times 0.2 truncates to 0 and is stored as 1.
            auto scaleWidth = [](WORD& w, double f) {
                if (w == 0)
                    return;
                const int v = int(double(SHORT(w)) * f);
                w = WORD(Clamp16(v == 0 ? 1 : v));
            };
            scaleWidth(p[1], self->m_dScaleX);
            scaleWidth(p[2], self->m_dScaleY);
        }
        break;
    case kPolygon:
    case kPolyline: {
        // The count is read only after the look-up has set it (argument order is unspecified).
        int count = 0;
        POINTS* pts = PolyPoints(lpMR, &count);
        points(pts, count);
        break;
    }
    case kPolyPolygon: {
        int total = 0;
        POINTS* pts = PolyPolygonPoints(lpMR, &total);
        points(pts, total);
        break;
    }
    case kEllipse:
    case kRectangle: {
        // A rectangle or ellipse record can only describe an upright box, so the turn pass leaves
        // it alone. CommonRecord turns the shape by the prepared angle when it is drawn.
        if (nParams < 4 || pass == kPassTurn)
            break;
        // (bottom, right, top, left) as two corners (left, top) and (right, bottom).
        POINTS corners[2] = {{SHORT(p[3]), SHORT(p[2])}, {SHORT(p[1]), SHORT(p[0])}};
        if (pass == kPassNormalise) {
            normalise(corners, 2);
        } else if (pass == kPassScale) {
            for (POINTS& c : corners) {
                auto* w = reinterpret_cast<WORD*>(&c);
                w[0] = ScaleWord(w[0], self->m_dScaleX);
                w[1] = ScaleWord(w[1], self->m_dScaleY);
            }
            if (self->m_bFlip)
                MirrorPointsShort(corners, 2, self->m_ptCentre, FALSE);
        } else {
            break;
        }
        p[3] = WORD(corners[0].x);
        p[2] = WORD(corners[0].y);
        p[1] = WORD(corners[1].x);
        p[0] = WORD(corners[1].y);
        break;
    }
    default:
        break;
    }
    return 1;
}

// Brings the working copy to the target's proportions before it is turned, so that the turn
// happens in those proportions. It needs m_hWorking to be a private copy, since the records are
// rewritten.
void CMetaFile::ScaleWorkingCopy()
{
    // At least 1, because both sides are divisors below.
    const int W = std::max(1, m_nMetaWidth), H = std::max(1, m_nMetaHeight);
    // A source that was never given a size works at the metafile's own.
    const int w = m_nTargetWidth > 0 ? m_nTargetWidth : W;
    const int h = m_nTargetHeight > 0 ? m_nTargetHeight : H;
    if (m_bStretch) {
        m_dScaleX = m_dScaleY = 1.0;
        m_rcScaled = CRect(0, 0, W, H);
        // One axis keeps its coordinates and the other is adjusted. A 1000 x 1000 metafile for a
        // 200 x 100 target gets the vertical factor 0.5 and a scaled rectangle of 1000 x 500; for
        // 100 x 200 the horizontal factor is 0.5 instead.
        if (h < w) {
            m_dScaleY = (double(h) / w) * (double(W) / H);
            m_rcScaled.bottom = int(H * m_dScaleY);
        } else if (w < h) {
            m_dScaleX = (double(w) / h) * (double(H) / W);
            m_rcScaled.right = int(W * m_dScaleX);
        }
    } else {
        // The smaller factor fits both sides: 1000 x 500 for a 200 x 200 target gives 0.2, from
        // min(0.4, 0.2).
        m_dScaleX = m_dScaleY = std::min(double(h) / H, double(w) / W);
        m_rcScaled = CRect(0, 0, w, h);
    }
    // Set before the pass runs, because mirroring uses the centre. The turned bounds start out
    // equal to the scaled ones, which is right for a copy that is mirrored but not turned.
    m_ptCentre = CPoint(m_rcScaled.right / 2, m_rcScaled.bottom / 2);
    m_rcTurned = m_rcScaled;
    m_nPass = kPassScale;
    RunTransform(m_hWorking);
}

// ---- preparing -----------------------------------------------------------------------------------

BOOL CMetaFile::IsLoaded() const { return GetLoadedMetaFile() != nullptr; }
int CMetaFile::GetWidth() const { return m_nMetaWidth; }
int CMetaFile::GetHeight() const { return m_nMetaHeight; }

// Only notes the size. The working metafile changes at the next SetRotation, which compares this
// size with the one last prepared.
void CMetaFile::SetSize(const CRect& rect)
{
    m_nTargetWidth = rect.Width();
    m_nTargetHeight = rect.Height();
}

void CMetaFile::SetRotation(int nDegrees)
{
    if (!IsLoaded())
        return;
    const bool bSameSize = m_nTargetWidth == m_nPreparedWidth && m_nTargetHeight == m_nPreparedHeight;
    if (nDegrees == m_nPreparedAngle && bSameSize && m_hWorking)
        return;
    // A new size alone remakes the copy only at slanted angles, where the proportions enter the
    // turn. At 0, 90, 180 or 270 degrees the existing one is kept, and the mapping set for drawing
    // stretches it. A prepared width of 0 counts as not prepared.
    const bool bRedo = (!bSameSize && nDegrees % 90 != 0) || m_nPreparedWidth == 0 || !m_hWorking;
    if (nDegrees != m_nPreparedAngle || bRedo) {
        ReleaseWorking();
        const HMETAFILE hLoaded = GetLoadedMetaFile();
        // Unturned and unmirrored, the loaded metafile is played directly without a copy.
        // ReleaseWorking knows this case and does not delete the handle.
        if (nDegrees % 360 == 0 && !m_bFlip) {
            m_hWorking = hLoaded;
            m_rcScaled = m_rcTurned = CRect(0, 0, m_nMetaWidth, m_nMetaHeight);
            m_ptCentre = CPoint(m_nMetaWidth / 2, m_nMetaHeight / 2);
        } else {
            // The passes rewrite records in place, so they need a copy of the metafile, which may
            // be shared. If copying fails the prepared values stay as they were, and the missing
            // working handle makes the next call try again.
            m_hWorking = CopyMetaFile(hLoaded, QString());
            if (!m_hWorking)
                return;
            ScaleWorkingCopy();
            if (nDegrees != 0) {
                POINT corners[4];
                // The four turned corners give the upright box around the turned picture. It must
                // be known before the pass runs, as the window records are rewritten from it.
                RectToPoints(m_rcScaled, corners);
                RotatePoints(corners, 4, m_ptCentre, nDegrees);
                m_rcTurned = PointsBounds(corners, 4);
                m_nTurnAngle = nDegrees;
                m_nPass = kPassTurn;
                RunTransform(m_hWorking);
            }
        }
    }
    // Noted even when the existing copy was kept, because the next call compares with these values
    // and drawing derives its margins and shadow distance from the prepared width.
    m_nPreparedAngle = nDegrees;
    m_nPreparedWidth = m_nTargetWidth;
    m_nPreparedHeight = m_nTargetHeight;
}

CRect CMetaFile::WorkingBounds() const
{
    // The loaded metafile starts at 0,0 in its own size; a private copy has the bounds left by the
    // scale and turn passes.
    if (!m_hWorking || m_hWorking == GetLoadedMetaFile())
        return CRect(0, 0, m_nMetaWidth, m_nMetaHeight);
    return m_rcTurned;
}

// ---- recolouring ---------------------------------------------------------------------------------

BOOL CMetaFile::HasColourSettings() const
{
    // The flag byte of the tint is ignored, so a black tint means no tint.
    return m_nColourMode != 0 || (m_crTint & 0xFFFFFF) != 0 || m_nFade != 0 || m_nBrightness != 0 ||
           m_nContrast != 0 || m_nHue != 0 || m_nSaturation != 0;
}

// Applies the settings in a fixed order: mode, tint, hue, saturation, brightness, contrast, fade.
// Each step works on the result of the one before, so changing the order changes the colours.
COLORREF CMetaFile::RecolourColour(COLORREF colour) const
{
    int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    const COLORREF tint = m_crTint & 0xFFFFFF;
    const int tr = GetRValue(tint), tg = GetGValue(tint), tb = GetBValue(tint);
    if (m_nColourMode == 1 || m_nColourMode == 5) {
        // Brightness weighted 3:6:1 and rounded: pure red gives (765 + 5) / 10 = 77, pure green
        // 153 and white 255.
        const int L = (3 * r + 6 * g + b + 5) / 10;
        if (m_nColourMode == 5) {
            // Spreads the brightness over a fixed range: black becomes (50, 54, 38) and white
            // (226, 226, 176).
            r = 50 + 176 * L / 255;
            g = 54 + 172 * L / 255;
            b = 38 + 138 * L / 255;
        } else {
            // Runs from the tint at black to white at full brightness; without a tint this is
            // plain grey.
            r = tr + (255 - tr) * L / 255;
            g = tg + (255 - tg) * L / 255;
            b = tb + (255 - tb) * L / 255;
        }
    }
    if (tint != 0) {
        // Lightens towards the tint: black becomes the tint itself and white stays white. A value
        // of 100 with tint 50 gives 150 - 19 = 131.
        r = r + tr - tr * r / 255;
        g = g + tg - tg * g / 255;
        b = b + tb - tb * b / 255;
    }
    if (m_nHue != 0) {
        CColorValue cv;
        cv.SetRGB(r, g, b);
        double h = 0, l = 0, s = 0;
        cv.GetHSL(h, l, s);
        cv.SetHSL(h + m_nHue, l, s);
        cv.GetRGB(r, g, b);
    }
    if (m_nSaturation != 0) {
        CColorValue cv;
        cv.SetRGB(r, g, b);
        double h = 0, l = 0, s = 0;
        cv.GetHSL(h, l, s);
        const double f = m_nSaturation / 100.0;
        // A positive setting goes that share of the way to full saturation, a negative one takes
        // that share off. From 0.4, a setting of 50 gives 0.7 and -50 gives 0.2; -100 leaves no
        // colour.
        s = f > 0 ? s + (1.0 - s) * f : (f + 1.0) * s;
        cv.SetHSL(h, l, s);
        cv.GetRGB(r, g, b);
    }
    if (m_nBrightness != 0) {
        CColorValue cv;
        cv.SetRGB(r, g, b);
        cv.Brighten(m_nBrightness / 100.0);
        cv.GetRGB(r, g, b);
    }
    if (m_nContrast != 0) {
        CColorValue cv;
        cv.SetRGB(r, g, b);
        cv.Contrast(m_nContrast / 100.0);
        cv.GetRGB(r, g, b);
    }
    // Positive fade moves towards white, negative towards black: 100 with fade 50 becomes 100 + 77
    // = 177, and with -50 it becomes 50.
    if (m_nFade > 0) {
        r = r + (255 - r) * m_nFade / 100;
        g = g + (255 - g) * m_nFade / 100;
        b = b + (255 - b) * m_nFade / 100;
    } else if (m_nFade < 0) {
        r = r * (m_nFade + 100) / 100;
        g = g * (m_nFade + 100) / 100;
        b = b * (m_nFade + 100) / 100;
    }
    // Limited before the cast to a byte, where 300 would wrap to 44.
    auto c8 = [](int v) { return BYTE(std::clamp(v, 0, 255)); };
    return RGB(c8(r), c8(g), c8(b));
}

// Changes the record it is given, so callers pass a copy. Records too short to hold their colour
// are left as they are.
void CMetaFile::RecolourPenBrush(METARECORD* lpMR) const
{
    const int nParams = ParamCount(lpMR);
    WORD* p = lpMR->rdParm;
    if (lpMR->rdFunction == kCreateBrush && nParams >= 3) {
        COLORREF c = ReadColour(p + 1) & 0xFFFFFF;
        // Nearly black fills become exactly black, so that modes 3 and 4 below keep them as black
        // areas instead of turning them white.
        if (GetRValue(c) < kNearBlack && GetGValue(c) < kNearBlack && GetBValue(c) < kNearBlack)
            c = 0;
        // Mode 2 makes every fill white; modes 3 and 4 whiten all but the black ones. Tint, fade
        // and the other settings still apply to the result.
        if (m_nColourMode == 2 || ((m_nColourMode == 3 || m_nColourMode == 4) && c != 0))
            c = RGB(255, 255, 255);
        WriteColour(p + 1, PaletteRelative(RecolourColour(c)));
    } else if (lpMR->rdFunction == kCreatePen && nParams >= 5) {
        COLORREF c = ReadColour(p + 3) & 0xFFFFFF;
        if (m_nColourMode == 2 || m_nColourMode == 3)
            p[0] = 0;
        // Mode 2 makes all pens one unit wide, while mode 3 only raises a width of 0 to 1 and
        // keeps the others.
        if (m_nColourMode == 2) {
            p[1] = 1;
            p[2] = 1;
        } else if (m_nColourMode == 3) {
            if (p[1] == 0)
                p[1] = 1;
            if (p[2] == 0)
                p[2] = 1;
        }
        // In these modes pens start from black, so with a tint alone they end up in the tint's
        // colour.
        if (m_nColourMode >= 2 && m_nColourMode <= 4)
            c = 0;
        WriteColour(p + 3, PaletteRelative(RecolourColour(c)));
    }
}

// ---- drawing -------------------------------------------------------------------------------------

namespace {

// What every record procedure does with the mapping records and the axis-bound shapes; true
// when the record was dealt with.
bool CommonRecord(CMetaFile* self, METARECORD* lpMR)
{
    const WORD fn = lpMR->rdFunction;
    const int nParams = ParamCount(lpMR);
    switch (fn) {
    case kSetMapMode:
    case kSetViewportOrg:
    case kSetViewportExt:
    case kIntersectClipRect:
        return true;   // the caller's mapping stays in force
    case kSetWindowOrg:
    case kSetWindowExt:
        // For a preview the window records go through the CDC object's own methods. Otherwise
        // false is returned, and the calling procedure plays the record itself.
        if (self->m_nPass == CMetaFile::kPassPreview && self->m_pDC && nParams >= 2) {
            if (fn == kSetWindowOrg)
                self->m_pDC->SetWindowOrg(SHORT(lpMR->rdParm[1]), SHORT(lpMR->rdParm[0]));
            else
                self->m_pDC->SetWindowExt(SHORT(lpMR->rdParm[1]), SHORT(lpMR->rdParm[0]));
            return true;
        }
        return false;
    case kEllipse:
    case kRectangle: {
        // Without a target or with too few parameters the shape is dropped: true tells the caller
        // not to play it.
        if (!self->m_pDC || nParams < 4)
            return true;
        // The box is still upright in the working metafile, so it is drawn here turned about the
        // same centre as the points of the other shapes.
        RECT r{SHORT(lpMR->rdParm[3]), SHORT(lpMR->rdParm[2]), SHORT(lpMR->rdParm[1]), SHORT(lpMR->rdParm[0])};
        const POINT centre{self->m_ptCentre.x, self->m_ptCentre.y};
        if (fn == kEllipse)
            DrawRotatedEllipse(self->m_pDC, r, &centre, self->m_nPreparedAngle);
        else
            DrawRotatedRect(self->m_pDC, r, &centre, self->m_nPreparedAngle);
        return true;
    }
    default:
        return false;
    }
}

// Anything not listed counts as drawing, including record numbers this list does not know.
bool IsDrawingRecord(WORD fn)
{
    // Creation, selection, deletion, mapping and state records draw nothing.
    switch (fn) {
    case 0x02FA: case 0x02FC: case 0x02FB: case 0x00F7: case 0x01F9: case 0x0142: case 0x06FF:
    case kSelectObject: case 0x01F0: case 0x0234: case 0x0035: case 0x0037:
    case 0x0201: case 0x0209: case 0x0102: case 0x0104: case 0x0106: case 0x0107: case 0x001E:
    case 0x0127: case 0x0214: case 0x012E: case 0x0108: case 0x0231: case 0x020A:
    case kSetMapMode: case kSetWindowOrg: case kSetWindowExt: case kSetViewportOrg: case kSetViewportExt:
        return false;
    default:
        return true;
    }
}

// Layers get darker from 1 to 3, in the order they are painted.
COLORREF ShadowGrey(int nLayer)
{
    switch (nLayer) {
    case 1: return RGB(130, 130, 130);
    case 2: return RGB(110, 110, 110);
    default: return RGB(100, 100, 100);
    }
}

// Plays every record but those that set the mapping mode or the viewport.
int PlayKeepingMapping(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM)
{
    // Window records still play, because the shapes are in their units; the caller's viewport
    // decides where the picture lands.
    const WORD fn = lpMR->rdFunction;
    if (fn != kSetMapMode && fn != kSetViewportOrg && fn != kSetViewportExt)
        PlayMetaFileRecord(hdc, lpht, lpMR, UINT(nObj));
    return 1;
}

} // namespace

int CMetaFile::RecolourMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam)
{
    auto* self = reinterpret_cast<CMetaFile*>(lParam);
    if (!self || !lpMR)
        return 1;
    if (CommonRecord(self, lpMR))
        return 1;
    const WORD fn = lpMR->rdFunction;
    // Without colour settings the original record is played untouched. The mode tested here is the
    // one Enumerate has put in place for this run.
    if ((fn == kCreatePen || fn == kCreateBrush) && self->HasColourSettings()) {
        std::vector<WORD> copy = CopyRecord(lpMR);
        auto* pCopy = reinterpret_cast<METARECORD*>(copy.data());
        self->RecolourPenBrush(pCopy);
        PlayMetaFileRecord(hdc, lpht, pCopy, UINT(nObj));
        return 1;
    }
    PlayMetaFileRecord(hdc, lpht, lpMR, UINT(nObj));
    return 1;
}

// Draws the shapes with a wide white pen, so that a white border shows around the picture painted
// over it afterwards.
int CMetaFile::BackingMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam)
{
    auto* self = reinterpret_cast<CMetaFile*>(lParam);
    if (!self || !lpMR)
        return 1;
    const WORD fn = lpMR->rdFunction;
    // A sixteenth of the metafile's width: 100 units for a width of 1600. Half of the line falls
    // outside each outline.
    CPen white(PS_SOLID, self->m_nMetaWidth * 1000 / 16000, RGB(255, 255, 255));
    HGDIOBJ hOld = nullptr;
    // The white pen is selected only around drawing records and the previous one put back. Doing
    // this around a select record would undo the selection that the record has just made.
    const bool bWithPen = self->m_pDC && IsDrawingRecord(fn);
    if (bWithPen)
        hOld = self->m_pDC->SelectObject(white.GetSafeHandle());
    if (!CommonRecord(self, lpMR)) {
        if (fn == kCreatePen || fn == kCreateBrush) {
            std::vector<WORD> copy = CopyRecord(lpMR);
            auto* pCopy = reinterpret_cast<METARECORD*>(copy.data());
            const int nParams = ParamCount(pCopy);
            if (fn == kCreatePen && nParams >= 5) {
                WriteColour(pCopy->rdParm + 3, PaletteRelative(0));
            } else if (fn == kCreateBrush && nParams >= 3) {
                COLORREF c = ReadColour(pCopy->rdParm + 1) & 0xFFFFFF;
                const bool bBlack = GetRValue(c) < kNearBlack && GetGValue(c) < kNearBlack && GetBValue(c) < kNearBlack;
                // Dark fills stay black and all others turn white; the metafile itself is not
                // changed.
                WriteColour(pCopy->rdParm + 1, PaletteRelative(bBlack ? 0 : RGB(255, 255, 255)));
            }
            PlayMetaFileRecord(hdc, lpht, pCopy, UINT(nObj));
        } else {
            PlayMetaFileRecord(hdc, lpht, lpMR, UINT(nObj));
        }
    }
    if (bWithPen)
        self->m_pDC->SelectObject(hOld);
    return 1;
}

int CMetaFile::ShadowMetaProc(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam)
{
    auto* self = reinterpret_cast<CMetaFile*>(lParam);
    if (!self || !lpMR)
        return 1;
    if (CommonRecord(self, lpMR))
        return 1;
    const WORD fn = lpMR->rdFunction;
    if (fn == kCreatePen || fn == kCreateBrush) {
        std::vector<WORD> copy = CopyRecord(lpMR);
        auto* pCopy = reinterpret_cast<METARECORD*>(copy.data());
        const int nParams = ParamCount(pCopy);
        // Every pen and brush gets the same grey, which turns the picture into a silhouette. The
        // layer must be set before the enumeration starts.
        const COLORREF grey = PaletteRelative(ShadowGrey(self->m_nShadowLayer));
        if (fn == kCreatePen && nParams >= 5)
            WriteColour(pCopy->rdParm + 3, grey);
        else if (fn == kCreateBrush && nParams >= 3)
            WriteColour(pCopy->rdParm + 1, grey);
        PlayMetaFileRecord(hdc, lpht, pCopy, UINT(nObj));
        return 1;
    }
    PlayMetaFileRecord(hdc, lpht, lpMR, UINT(nObj));
    return 1;
}

BOOL CMetaFile::Enumerate(CDC* pDC, MFENUMPROC proc, int nColourMode)
{
    // The procedures read the colour mode from the object, so it is swapped for the length of the
    // enumeration and put back afterwards.
    const int nSaved = m_nColourMode;
    m_nColourMode = nColourMode;
    const BOOL bResult = EnumMetaFile(pDC, m_hWorking, proc, reinterpret_cast<LPARAM>(this));
    m_nColourMode = nSaved;
    return bResult;
}

// Gives the centre of a shadow layer, or of the picture above it, in device pixels. The offset
// goes up and left and is turned with the picture. A device width of 300 for a logical 150 doubles
// the offset: 1, 1 moves a centre of (150, 100) to (148, 98) at angle 0.
CPoint CMetaFile::GetShadowPoint(CDC* pDC, const CRect& device, const CRect& logical, int dx, int dy) const
{
    const CPoint centre = RectCenter(device);
    if (!pDC || logical.Width() == 0)
        return centre;
    const double scale = double(device.Width()) / logical.Width();
    POINT pt{centre.x - int(scale * dx), centre.y - int(scale * dy)};
    RotatePoints(&pt, 1, centre, m_nPreparedAngle);
    return CPoint(pt.x, pt.y);
}

KitBitmap CMetaFile::RenderPlainBitmap(int nLongSide)
{
    KitBitmap picture;
    if (!IsLoaded() || nLongSide <= 0)
        return picture;
    // The source's own settings are cleared and not restored, so afterwards this source draws
    // plainly everywhere.
    m_nColourMode = m_nFade = m_nBrightness = m_nContrast = m_nHue = m_nSaturation = 0;
    m_crTint = 0;
    m_bShadow = m_bBacking = m_bFlip = 0;
    m_bStretch = 1;
    const int W = std::max(1, m_nMetaWidth), H = std::max(1, m_nMetaHeight);
    // The longer side becomes nLongSide and the other follows: 1000 x 500 at 600 gives 600 x 300.
    // A very thin picture keeps at least one pixel.
    const double k = double(nLongSide) / std::max(W, H);
    const int w = std::max(1, int(std::lround(W * k))), h = std::max(1, int(std::lround(H * k)));
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the drawing context before the image it paints on is moved away.
        CDC dc(&image);
        const CRect rect(0, 0, w, h);
        SetSize(rect);
        SetRotation(0);
        Draw(&dc, rect);
    }
    picture.image = std::move(image);
    picture.nBitsPerPixel = 32;
    picture.bAlpha = true;
    return picture;
}

void CMetaFile::Draw(CDC* pDC, const CRect& rect)
{
    // DrawInto narrows the rectangle it is given, so it gets a copy.
    CRect r(rect);
    DrawInto(pDC, r);
}

void CMetaFile::DrawInto(CDC* pDC, CRect& rect)
{
    // A picture object that draws before it prepared its source gets the picture unturned.
    if (!m_hWorking)
        SetRotation(m_nPreparedAngle);
    if (!pDC || !m_hWorking)
        return;
    const int W = std::max(1, m_nMetaWidth), H = std::max(1, m_nMetaHeight);
    if (!m_bStretch) {
        // Keeps the metafile's proportions and centres it: 1000 x 500 in a 200 x 200 rectangle is
        // drawn 200 x 100, 50 below the top. The caller's rectangle is changed to this.
        const double k = std::min(double(rect.Width()) / W, double(rect.Height()) / H);
        const int w = int(W * k), h = int(H * k);
        const int left = rect.left + (rect.Width() - w) / 2, top = rect.top + (rect.Height() - h) / 2;
        rect = CRect(left, top, left + w, top + h);
    }
    CRect logical(rect);
    if (m_bShadow || m_bBacking) {
        // Leaves a thirtieth of the prepared width free on each side for the backing and shadow:
        // 10 for a width of 300.
        const int margin = std::max(1, m_nPreparedWidth * 5 / 150);
        logical.DeflateRect(margin, margin);
    }
    CRect device(logical);
    // Converted while the caller's mapping is still in force; the lines below replace it.
    pDC->LPtoDP(&device);

    const int nSavedDC = pDC->SaveDC();
    const CRect bounds = WorkingBounds();
    // Maps the working bounds onto the device rectangle. The mode is set first, because GDI
    // ignores window and viewport extents in the fixed-scale modes.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowOrg(bounds.left, bounds.top);
    pDC->SetWindowExt(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
    pDC->SetViewportOrg(device.left, device.top);
    pDC->SetViewportExt(device.Width(), device.Height());
    m_pDC = pDC;
    const int nSavedPass = m_nPass;
    // Makes CommonRecord send window records through the preview context. The former pass value is
    // put back at the end.
    if (dynamic_cast<CPreviewDC*>(pDC))
        m_nPass = kPassPreview;

    // The order is the stacking: backing at the bottom, then the shadow layers, then the picture.
    if (m_bBacking)
        Enumerate(pDC, &CMetaFile::BackingMetaProc, 4);
    if (m_bShadow) {
        const int d = std::max(1, m_nPreparedWidth / 150);
        const CSize half(device.Width() / 2, device.Height() / 2);
        // Layer 1 stays in place, layers 2 and 3 move up and left by one and two steps, and the
        // picture by three, so the shadow shows at its lower right. With a prepared width of 300 a
        // step is 2.
        for (int layer = 1; layer <= 3; ++layer) {
            if (layer > 1) {
                const CPoint at = GetShadowPoint(pDC, device, logical, d * (layer - 1), d * (layer - 1));
                pDC->SetViewportOrg(at.x - half.cx, at.y - half.cy);
            }
            m_nShadowLayer = layer;
            Enumerate(pDC, &CMetaFile::ShadowMetaProc, 4);
        }
        m_nShadowLayer = 0;
        const CPoint at = GetShadowPoint(pDC, device, logical, 3 * d, 3 * d);
        pDC->SetViewportOrg(at.x - half.cx, at.y - half.cy);
    }
    Enumerate(pDC, &CMetaFile::RecolourMetaProc, m_nColourMode);

    m_nPass = nSavedPass;
    // The context belongs to the caller and must not be used once the drawing is over.
    m_pDC = nullptr;
    pDC->RestoreDC(nSavedDC);
}

// ---- export ----------------------------------------------------------------------------------------

int CMetaFile::Export(const CString&, const CString& targetPath)
{
    if (!IsLoaded())
        return 0;
    if (!m_hWorking)
        SetRotation(m_nPreparedAngle);
    if (!m_hWorking)
        return 0;
    // The name is split at its last dot so that the extra pictures get their mark before the
    // extension: a.wmf goes with a_U.wmf for the backing and a_S1.wmf to a_S3.wmf for the shadow
    // layers.
    const qsizetype dot = targetPath.lastIndexOf(QLatin1Char('.'));
    const QString base = dot >= 0 ? targetPath.left(dot) : QString(targetPath);
    const QString extension = dot >= 0 ? targetPath.mid(dot) : QString();

    auto record = [this](const QString& path, MFENUMPROC proc, int nColourMode) -> int {
        CMetaFileDC dc;
        if (!dc.Create(path))
            return 0;
        // CommonRecord draws rectangles and ellipses through this pointer; without it they would
        // be left out of the file.
        m_pDC = &dc;
        const BOOL bResult = Enumerate(&dc, proc, nColourMode);
        m_pDC = nullptr;
        // Deleting the handle of a disk metafile frees the handle only; the file stays.
        if (HMETAFILE done = dc.Close())
            DeleteMetaFile(done);
        return bResult ? 1 : 0;
    };
    if (m_bBacking)
        record(base + QStringLiteral("_U") + extension, &CMetaFile::BackingMetaProc, 4);
    if (m_bShadow) {
        for (int layer = 1; layer <= 3; ++layer) {
            m_nShadowLayer = layer;
            record(base + QStringLiteral("_S") + QString::number(layer) + extension, &CMetaFile::ShadowMetaProc, 4);
        }
        m_nShadowLayer = 0;
    }
    // Only the picture itself decides the result; a backing or shadow file that could not be
    // written does not change it.
    return record(targetPath, &CMetaFile::RecolourMetaProc, m_nColourMode);
}

// ---- smooth drawing and the animation bitmap ------------------------------------------------------

QString CMetaFile::TempPath(const char* name)
{
    // The name is appended directly, so the user folder is expected to end with a separator.
    const QString folder = g_strUserDir.IsEmpty() ? QDir::tempPath() + QLatin1Char('/') : QString(g_strUserDir);
    return folder + QLatin1String(name);
}

HMETAFILE CMetaFile::Rerecord(const QString& path, MFENUMPROC proc, int nColourMode)
{
    CMetaFileDC dc;
    if (!dc.Create(path))
        return nullptr;
    // Records the working metafile through proc, so that the result carries its colours and turned
    // shapes. The window is set to the working bounds, which DrawRecorded relies on. The caller
    // owns the returned handle and must delete it.
    const CRect bounds = WorkingBounds();
    dc.SetWindowOrg(bounds.left, bounds.top);
    dc.SetViewportOrg(0, 0);
    dc.SetWindowExt(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
    dc.SetViewportExt(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
    m_pDC = &dc;
    Enumerate(&dc, proc, nColourMode);
    m_pDC = nullptr;
    return dc.Close();
}

void CMetaFile::DrawRecorded(Gdiplus::Graphics& graphics, HMETAFILE hmf, int x, int y, int w, int h) const
{
    if (!hmf || w <= 0 || h <= 0)
        return;
    // Played at twice the size into a transparent picture, which is then drawn smoothly.
    constexpr int kOversample = 2;
    constexpr int kLargest = 4096;
    // The limit applies to each side separately: 300 pixels are played at 600, 3000 at 4096.
    // DrawImage brings the picture to the wanted size again.
    const int pw = std::min(kLargest, w * kOversample), ph = std::min(kLargest, h * kOversample);
    QImage picture(pw, ph, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        CDC dc(&picture);
        const CRect bounds = WorkingBounds();
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(bounds.left, bounds.top);
        dc.SetWindowExt(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
        dc.SetViewportOrg(0, 0);
        dc.SetViewportExt(pw, ph);
        // The recording's own viewport records are for its recording context: ours stays.
        EnumMetaFile(&dc, hmf, &PlayKeepingMapping, 0);
    }
    Gdiplus::Bitmap bitmap(picture);
    graphics.DrawImage(&bitmap, Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(w), Gdiplus::REAL(h));
}

void CMetaFile::DrawBacking(Gdiplus::Graphics& graphics, const CRect& rect)
{
    HMETAFILE hmf = Rerecord(TempPath("Temp.wmf"), &CMetaFile::BackingMetaProc, 4);
    // Five pixels larger on every side than the picture, so the backing stands out around it.
    DrawRecorded(graphics, hmf, rect.left - 5, rect.top - 5, rect.Width() + 10, rect.Height() + 10);
    if (hmf)
        DeleteMetaFile(hmf);
}

void CMetaFile::DrawShadowLayers(Gdiplus::Graphics& graphics, const CRect& rect)
{
    for (int layer = 1; layer <= 3; ++layer) {
        m_nShadowLayer = layer;
        HMETAFILE hmf = Rerecord(TempPath("Temp.wmf"), &CMetaFile::ShadowMetaProc, 4);
        // The layers share the upper left corner and are 3, 2 and 1 pixels larger than the
        // picture, which leaves a thin edge at the right and bottom.
        DrawRecorded(graphics, hmf, rect.left, rect.top, rect.Width() + 4 - layer, rect.Height() + 4 - layer);
        // Deleted before the next layer is recorded, as each layer uses the same temporary file.
        if (hmf)
            DeleteMetaFile(hmf);
    }
    m_nShadowLayer = 0;
}

void CMetaFile::DrawSmooth(CDC* pDC, const CRect& rect)
{
    // Unlike DrawInto, this does not prepare a missing working metafile: without an earlier
    // SetRotation nothing is drawn.
    if (!pDC || !m_hWorking)
        return;
    CRect area(rect);
    const int margin = std::max(1, m_nPreparedWidth * 5 / 150);
    area.DeflateRect(margin, margin);
    // Uses a file name of its own, because this recording stays open while the backing and shadow
    // are recorded to Temp.wmf.
    HMETAFILE hmf = Rerecord(TempPath("TempSrc.wmf"), &CMetaFile::RecolourMetaProc, m_nColourMode);
    if (!hmf)
        return;
    const CRect bounds = WorkingBounds();
    const int mw = std::max(1, bounds.Width()), mh = std::max(1, bounds.Height());
    // Fits the working bounds into the area with their proportions kept, whatever the stretch flag
    // says.
    const double g = std::min(double(area.Height()) / mh, double(area.Width()) / mw);
    const int w = int(mw * g), h = int(mh * g);
    CRect picture(area.left + (area.Width() - w) / 2, area.top + (area.Height() - h) / 2, 0, 0);
    picture.right = picture.left + w;
    picture.bottom = picture.top + h;

    // From here on the graphics works in the device's pixels.
    const int nSavedDC = pDC->SaveDC();
    // Converted before the mapping is reset. A mapping with y pointing up gives a reversed
    // rectangle, so it is normalised; DrawRecorded skips sizes of 0 or less.
    pDC->LPtoDP(&picture);
    picture.NormalizeRect();
    pDC->SetMapMode(MM_TEXT);
    pDC->SetWindowOrg(0, 0);
    pDC->SetViewportOrg(0, 0);
    {
        // The inner block ends the graphics object before the context it draws on is restored.
        Gdiplus::Graphics graphics(pDC);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        if (m_bBacking)
            DrawBacking(graphics, picture);
        if (m_bShadow)
            DrawShadowLayers(graphics, picture);
        DrawRecorded(graphics, hmf, picture.left, picture.top, picture.Width(), picture.Height());
    }
    pDC->RestoreDC(nSavedDC);
    DeleteMetaFile(hmf);
}

void CMetaFile::RenderForAnimation(CDC*, const CRect& rect)
{
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // The animation bitmap holds the unturned picture, so the angle is set to 0 for the recording
    // and restored at the end.
    const int nAngle = m_nPreparedAngle;
    SetRotation(0);
    // The bitmap belongs to this object and the previous one goes here, so a pointer to it kept
    // elsewhere is no longer valid after this call. An empty rectangle returns earlier and keeps
    // the old one.
    delete m_pAnimation;
    m_pAnimation = new Gdiplus::Bitmap(rect.Width(), rect.Height(), Gdiplus::PixelFormat32bppARGB);
    if (HMETAFILE hmf = m_hWorking ? Rerecord(TempPath("TempSrc.wmf"), &CMetaFile::RecolourMetaProc, m_nColourMode)
                                   : nullptr) {
        Gdiplus::Graphics graphics(m_pAnimation);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
        graphics.SetPageUnit(Gdiplus::UnitPixel);
        const CRect box(0, 0, rect.Width(), rect.Height());
        if (m_bBacking)
            DrawBacking(graphics, box);
        if (m_bShadow)
            DrawShadowLayers(graphics, box);
        // Fills the whole bitmap without margin or fitting, so the picture takes on the
        // proportions of rect.
        DrawRecorded(graphics, hmf, 0, 0, box.Width(), box.Height());
        DeleteMetaFile(hmf);
    }
    SetRotation(nAngle);
}
