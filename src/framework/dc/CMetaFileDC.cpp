// CMetaFileDC: the recording device context (creation, mapping, modes, state and clip records), and the
// metafile handle table.
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/CMetaFileDCImpl.h"

#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"
#include "framework/dc/WmfRecordWriter.h"
#include "framework/dc/WmfRecords.h"

#include <QFile>
#include <QRegion>

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// Metafile files read by GetMetaFile are limited to this size.
constexpr qint64 kMaxFileBytes = 256LL << 20;

// The reference screen the DC answers for.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

} // namespace

// ---- metafile handles ----------------------------------------------------------------------------

namespace {

// Maps handle ids to metafile bytes for the handle functions below. The bytes are const and
// shared, so a reader that has looked them up can go on using them after the mutex is released,
// even if another thread deletes or replaces the entry meanwhile.
struct MetaFileTable {
    std::mutex mutex;
    std::unordered_map<quintptr, std::shared_ptr<const QByteArray>> files;
    quintptr next = 0x4D46; // ids never repeat, so a stale handle stays unknown
};

MetaFileTable& metaFiles()
{
    // Left on the heap so that a static object whose destructor closes or deletes a metafile at
    // exit still finds a live mutex and map.
    static MetaFileTable* t = new MetaFileTable; // never destroyed
    return *t;
}

HMETAFILE registerMetaFile(QByteArray bytes)
{
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Incremented before use, so the first id is 0x4D47 and 0 stays free to mean no metafile.
    const quintptr id = ++t.next;
    t.files[id] = std::make_shared<const QByteArray>(std::move(bytes));
    return reinterpret_cast<HMETAFILE>(id);
}

// The lock covers the search alone. The caller gets shared ownership, not a pointer into the map,
// so copying or writing large bytes happens without holding up other threads.
std::shared_ptr<const QByteArray> lookupMetaFile(HMETAFILE hmf)
{
    if (!hmf)
        return nullptr;
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hmf));
    return it == t.files.end() ? nullptr : it->second;
}

// The same metafile with the header's type word changed.
QByteArray withType(const QByteArray& bytes, WORD type)
{
    // QByteArray shares its data until it is written to, so the assignments below change a private
    // copy and the source metafile keeps its own type. The low byte goes first: a type of 2
    // becomes the bytes 02 00.
    QByteArray out = bytes;
    if (out.size() >= 2) {
        out[0] = char(type & 0xFF);
        out[1] = char(type >> 8);
    }
    return out;
}

// Replaces the file with prefix followed by bytes. An existing file is emptied on opening, so a
// failure further on leaves it truncated or partly written.
bool writeFile(const QString& fileName, const QByteArray& prefix, const QByteArray& bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = true;
    if (!prefix.isEmpty())
        ok = f.write(prefix) == prefix.size();
    ok = ok && f.write(bytes) == bytes.size();
    // QFile buffers its writes, so a full disk may show up only here. The flush stands first in
    // the expression so that it runs even after a failed write.
    ok = f.flush() && ok;
    f.close();
    // Read after close, so that an error raised while closing also counts as a failed write.
    return ok && f.error() == QFileDevice::NoError;
}

} // namespace

HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData)
{
    if (!lpData || !WmfRecordWriter::IsWellFormed(lpData, nSize))
        return nullptr;
    // QByteArray copies the buffer, so the caller may free or reuse lpData as soon as this
    // returns.
    return registerMetaFile(QByteArray(reinterpret_cast<const char*>(lpData), qsizetype(nSize)));
}

UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, void* lpData)
{
    const std::shared_ptr<const QByteArray> bytes = lookupMetaFile(hmf);
    if (!bytes)
        return 0;
    const UINT size = UINT(bytes->size());
    if (!lpData)
        return size;
    // There is no partial copy: with 100 bytes held, a buffer of 99 gets nothing and the result is
    // 0.
    if (nSize < size)
        return 0;
    std::memcpy(lpData, bytes->constData(), size);
    return size;
}

HMETAFILE CopyMetaFile(HMETAFILE hmfSrc, const QString& fileName)
{
    const std::shared_ptr<const QByteArray> bytes = lookupMetaFile(hmfSrc);
    if (!bytes)
        return nullptr;
    if (fileName.isEmpty())
        return registerMetaFile(withType(*bytes, wmf::kMemoryMetafile));
    // The copy is marked as a disk metafile both in the file and in the new handle. The file is
    // written before anything is registered, so a failed write leaves no handle behind.
    const QByteArray disk = withType(*bytes, wmf::kDiskMetafile);
    if (!writeFile(fileName, QByteArray(), disk))
        return nullptr;
    return registerMetaFile(disk);
}

HMETAFILE GetMetaFile(const QString& fileName)
{
    QFile f(fileName);
    // The size is checked before readAll, so an oversized file is turned down without being loaded
    // into memory.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes)
        return nullptr;
    const QByteArray bytes = f.readAll();
    if (!WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size())))
        return nullptr;
    return registerMetaFile(bytes);
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    std::shared_ptr<const QByteArray> keep; // freed outside the lock
    MetaFileTable& t = metaFiles();
    // Declared after keep: locals are destroyed in reverse order, so the mutex is released first
    // and the bytes are freed after it. Swapping the two declarations would free them under the
    // lock.
    std::lock_guard<std::mutex> lock(t.mutex);
    // A null handle needs no test of its own, because id 0 is not in the table and the search
    // fails.
    auto it = t.files.find(reinterpret_cast<quintptr>(hmf));
    if (it == t.files.end())
        return FALSE;
    keep = std::move(it->second);
    t.files.erase(it);
    return TRUE;
}

QByteArray MetaFileBits(HMETAFILE hmf)
{
    const std::shared_ptr<const QByteArray> bytes = lookupMetaFile(hmf);
    return bytes ? *bytes : QByteArray();
}

BOOL ReplaceMetaFileBits(HMETAFILE hmf, const QByteArray& bytes)
{
    if (!hmf || !WmfRecordWriter::IsWellFormed(reinterpret_cast<const BYTE*>(bytes.constData()), size_t(bytes.size())))
        return FALSE;
    // A new array takes the place of the old one and the old bytes are not edited, so a thread
    // still reading them sees one consistent metafile. It is also allocated before the lock is
    // taken.
    auto fresh = std::make_shared<const QByteArray>(bytes);
    std::shared_ptr<const QByteArray> keep; // freed outside the lock
    MetaFileTable& t = metaFiles();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.files.find(reinterpret_cast<quintptr>(hmf));
    if (it == t.files.end())
        return FALSE;
    keep = std::move(it->second);
    it->second = std::move(fresh);
    return TRUE;
}

// ---- construction ------------------------------------------------------------------------------------

CMetaFileDC::CMetaFileDC() : d(std::make_unique<Impl>(*this))
{
}

// Going through Close is what completes a disk file. If that write fails Close returns null, which
// DeleteMetaFile does not find and ignores.
CMetaFileDC::~CMetaFileDC()
{
    if (d->recording)
        DeleteMetaFile(Close());
}

bool CMetaFileDC::IsRecording() const
{
    return d->recording;
}

// The file is opened first and held in a local, so a path that cannot be opened leaves the DC's
// state untouched. Only then is the state reset, and the recording flag is set last.
BOOL CMetaFileDC::Create(const QString& fileName)
{
    if (d->recording)
        return FALSE;
    std::unique_ptr<QFile> file;
    if (!fileName.isEmpty()) {
        file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return FALSE;
    }
    // A DC used again starts from the default state.
    while (CDC::RestoreDC(-1)) {
    }
    // The CDC:: prefix calls the base versions directly, bypassing the recording overrides, so
    // these resets put no records into the new metafile. The loop above has emptied the base's
    // state stack, to match the clearing of d->saved below.
    CDC::SetMapMode(MM_TEXT);
    CDC::SetWindowOrg(0, 0);
    CDC::SetViewportOrg(0, 0);
    CDC::SelectData(gdi::stockObject(BLACK_PEN));
    CDC::SelectData(gdi::stockObject(WHITE_BRUSH));
    CDC::SelectData(gdi::stockObject(SYSTEM_FONT));
    CDC::SetTextColor(0x000000);
    CDC::SetBkColor(0xFFFFFF);
    CDC::SetBkMode(OPAQUE);
    CDC::SetROP2(R2_COPYPEN);
    CDC::SetPolyFillMode(ALTERNATE);
    CDC::SetStretchBltMode(BLACKONWHITE);
    CDC::SetArcDirection(AD_COUNTERCLOCKWISE);
    CDC::SetTextAlign(TA_LEFT | TA_TOP | TA_NOUPDATECP);
    CDC::SetTextCharacterExtra(0);
    CDC::SetBrushOrg(0, 0);
    CDC::SelectClipRgn(nullptr, RGN_COPY);
    CDC::MoveTo(0, 0);

    d->file = std::move(file);
    d->w.Clear();
    d->objects.clear();
    d->tableSize = 0;
    d->hasClip = false;
    d->clip = QRegion();
    d->dropPath();
    d->saved.clear();
    d->recording = true;
    return TRUE;
}

QByteArray CMetaFileDC::PeekBits() const
{
    if (!d->recording)
        return {};
    // The type word follows from whether Create opened a file, the same test Close makes.
    return d->w.Finish(d->file ? wmf::kDiskMetafile : wmf::kMemoryMetafile, WORD(d->tableSize));
}

HDC CMetaFileDC::GetSafeHdc() const
{
    // The handle is this object's own address used as an opaque value, and it becomes null again
    // once the recording ends.
    return IsRecording() ? reinterpret_cast<HDC>(const_cast<CMetaFileDC*>(this)) : nullptr;
}

// Builds the bytes, drops the recording state, then writes the file. Because the state goes first,
// a failed write still ends the recording: the result is null and Create can be called again.
HMETAFILE CMetaFileDC::Close()
{
    if (!d->recording)
        return nullptr;
    // Must come before Finish, so that deletions still waiting get their records into the
    // metafile. The writer is cleared only after Finish has produced the bytes.
    d->flushDeleted();
    const bool disk = d->file != nullptr;
    const QByteArray bytes = d->w.Finish(disk ? wmf::kDiskMetafile : wmf::kMemoryMetafile, WORD(d->tableSize));
    d->recording = false;
    d->w.Clear();
    d->objects.clear();
    d->saved.clear();
    d->dropPath();
    bool ok = true;
    if (disk) {
        QFile& f = *d->file;
        // The placeable header goes into the file alone. The handle returned below holds the plain
        // metafile, which is the form GetMetaFile and SetMetaFileBitsEx accept.
        if (d->placeable) {
            const QByteArray head = WmfRecordWriter::PlaceableHeader(d->placeBox, d->placeInch);
            ok = f.write(head) == head.size();
        }
        ok = ok && f.write(bytes) == bytes.size();
        ok = f.flush() && ok;
        f.close();
        ok = ok && f.error() == QFileDevice::NoError;
        d->file.reset();
    }
    // A request for a placeable header lasts for one recording, so the next one has to ask again.
    d->placeable = false;
    return ok ? registerMetaFile(bytes) : nullptr;
}

// Just stores the request for Close to use. Create does not reset it, so the call may come before
// Create or at any time up to Close. A zero nInch is replaced by 1440, since a header with no
// units per inch would give the picture no size.
void CMetaFileDC::SetPlaceableHeader(const RECT& rcBounds, WORD nInch)
{
    d->placeable = true;
    d->placeBox = rcBounds;
    d->placeInch = nInch ? nInch : 1440;
}

BOOL CMetaFileDC::CreateCompatibleDC(CDC*)
{
    return FALSE;
}

BOOL CMetaFileDC::DeleteDC()
{
    // With no recording open this is an ordinary DC deletion. Otherwise the records are thrown
    // away, and since Create has already emptied the file and nothing is written before Close, the
    // file stays at zero length.
    if (!d->recording)
        return CDC::DeleteDC();
    if (d->file) {
        d->file->close();
        d->file.reset();
    }
    d->recording = false;
    d->w.Clear();
    d->objects.clear();
    d->saved.clear();
    d->dropPath();
    d->placeable = false;
    return TRUE;
}

int CMetaFileDC::GetDeviceCaps(int nIndex) const
{
    switch (nIndex) {
    case TECHNOLOGY: return DT_METAFILE;
    case HORZRES:
    case DESKTOPHORZRES: return kScreenWidth;
    case VERTRES:
    case DESKTOPVERTRES: return kScreenHeight;
    // Millimetres are pixels times 25.4 over dpi, kept in integers by scaling both sides by ten.
    // At 96 dpi the width is 1920 * 254 / 960 = 508, and the height is 285.75, which MulDiv rounds
    // to 286.
    case HORZSIZE: return MulDiv(kScreenWidth, 254, CDC::GetDeviceCaps(LOGPIXELSX) * 10);
    case VERTSIZE: return MulDiv(kScreenHeight, 254, CDC::GetDeviceCaps(LOGPIXELSY) * 10);
    case BITSPIXEL: return 32;
    default: return CDC::GetDeviceCaps(nIndex);
    }
}

// ---- objects ---------------------------------------------------------------------------------------------

std::shared_ptr<GdiObjectData> CMetaFileDC::SelectData(const std::shared_ptr<GdiObjectData>& data)
{
    // The base selects first, and a null result returns before data is dereferenced or anything is
    // recorded. Pens, brushes and fonts then get a slot in the metafile's object table and a
    // select record; other object types leave no record here.
    std::shared_ptr<GdiObjectData> prev = CDC::SelectData(data);
    if (!prev || !d->recording)
        return prev;
    if (data->type == OBJ_PEN || data->type == OBJ_EXTPEN || data->type == OBJ_BRUSH || data->type == OBJ_FONT)
        d->select(d->ensureObject(data));
    return prev;
}

// ---- mapping ------------------------------------------------------------------------------------------------

int CMetaFileDC::SetMapMode(int nMapMode)
{
    // A mode outside the valid range is kept out of the metafile, but the base is still called and
    // its answer is what the caller sees. The other mode setters follow the same pattern.
    if (d->recording && nMapMode >= MM_TEXT && nMapMode <= MM_ANISOTROPIC) {
        WmfRecordWriter& r = d->rec();
        r.Begin(wmf::META_SETMAPMODE);
        r.Word(WORD(nMapMode));
        r.End();
    }
    return CDC::SetMapMode(nMapMode);
}

CPoint CMetaFileDC::SetWindowOrg(int x, int y)
{
    // Metafile records store their parameters in reverse of the call's order, so SetWindowOrg(10,
    // 20) writes 20 and then 10. The same holds for the other mapping and clip records.
    if (d->recording)
        d->rec().Record(wmf::META_SETWINDOWORG, {y, x});
    return CDC::SetWindowOrg(x, y);
}

CPoint CMetaFileDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    if (d->recording)
        d->rec().Record(wmf::META_OFFSETWINDOWORG, {nHeight, nWidth});
    return CDC::OffsetWindowOrg(nWidth, nHeight);
}

CSize CMetaFileDC::SetWindowExt(int cx, int cy)
{
    // Recorded whatever the mapping mode: the player applies it when the mode takes extents.
    if (d->recording && cx && cy)
        d->rec().Record(wmf::META_SETWINDOWEXT, {cy, cx});
    return CDC::SetWindowExt(cx, cy);
}

CSize CMetaFileDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    // A zero numerator would shrink the extent to nothing and a zero denominator cannot be divided
    // by, so a call with either is not recorded. Each denominator precedes its numerator, y before
    // x.
    if (d->recording && xNum && xDenom && yNum && yDenom)
        d->rec().Record(wmf::META_SCALEWINDOWEXT, {yDenom, yNum, xDenom, xNum});
    return CDC::ScaleWindowExt(xNum, xDenom, yNum, yDenom);
}

CPoint CMetaFileDC::SetViewportOrg(int x, int y)
{
    if (d->recording)
        d->rec().Record(wmf::META_SETVIEWPORTORG, {y, x});
    return CDC::SetViewportOrg(x, y);
}

CPoint CMetaFileDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    if (d->recording)
        d->rec().Record(wmf::META_OFFSETVIEWPORTORG, {nHeight, nWidth});
    return CDC::OffsetViewportOrg(nWidth, nHeight);
}

CSize CMetaFileDC::SetViewportExt(int cx, int cy)
{
    if (d->recording && cx && cy)
        d->rec().Record(wmf::META_SETVIEWPORTEXT, {cy, cx});
    return CDC::SetViewportExt(cx, cy);
}

CSize CMetaFileDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (d->recording && xNum && xDenom && yNum && yDenom)
        d->rec().Record(wmf::META_SCALEVIEWPORTEXT, {yDenom, yNum, xDenom, xNum});
    return CDC::ScaleViewportExt(xNum, xDenom, yNum, yDenom);
}

// ---- colours and modes -------------------------------------------------------------------------------------

namespace {
void wordRecord(WmfRecordWriter& r, WORD function, WORD value)
{
    r.Begin(function);
    r.Word(value);
    r.End();
}
} // namespace

COLORREF CMetaFileDC::SetBkColor(COLORREF crColor)
{
    // A COLORREF is 32 bits wide, so it is recorded as a double word where the modes below take a
    // single word.
    if (d->recording)
        d->rec().RecordDword(wmf::META_SETBKCOLOR, crColor);
    return CDC::SetBkColor(crColor);
}

int CMetaFileDC::SetBkMode(int nBkMode)
{
    if (d->recording && (nBkMode == TRANSPARENT || nBkMode == OPAQUE))
        wordRecord(d->rec(), wmf::META_SETBKMODE, WORD(nBkMode));
    return CDC::SetBkMode(nBkMode);
}

COLORREF CMetaFileDC::SetTextColor(COLORREF crColor)
{
    if (d->recording)
        d->rec().RecordDword(wmf::META_SETTEXTCOLOR, crColor);
    return CDC::SetTextColor(crColor);
}

int CMetaFileDC::SetROP2(int nDrawMode)
{
    if (d->recording && nDrawMode >= R2_BLACK && nDrawMode <= R2_LAST)
        wordRecord(d->rec(), wmf::META_SETROP2, WORD(nDrawMode));
    return CDC::SetROP2(nDrawMode);
}

int CMetaFileDC::SetPolyFillMode(int nPolyFillMode)
{
    if (d->recording && (nPolyFillMode == ALTERNATE || nPolyFillMode == WINDING))
        wordRecord(d->rec(), wmf::META_SETPOLYFILLMODE, WORD(nPolyFillMode));
    return CDC::SetPolyFillMode(nPolyFillMode);
}

int CMetaFileDC::SetStretchBltMode(int nStretchMode)
{
    if (d->recording && nStretchMode >= BLACKONWHITE && nStretchMode <= HALFTONE)
        wordRecord(d->rec(), wmf::META_SETSTRETCHBLTMODE, WORD(nStretchMode));
    return CDC::SetStretchBltMode(nStretchMode);
}

UINT CMetaFileDC::SetTextAlign(UINT nFlags)
{
    if (d->recording)
        wordRecord(d->rec(), wmf::META_SETTEXTALIGN, WORD(nFlags & 0xFFFF));
    return CDC::SetTextAlign(nFlags);
}

int CMetaFileDC::SetTextCharacterExtra(int nCharExtra)
{
    if (d->recording)
        d->rec().Record(wmf::META_SETTEXTCHAREXTRA, {nCharExtra});
    return CDC::SetTextCharacterExtra(nCharExtra);
}

// ---- state stack -------------------------------------------------------------------------------------------

int CMetaFileDC::SaveDC()
{
    // Saved in the base first. Each successful or failed result is passed on as it is; the
    // recording then adds one SAVEDC record and one entry in d->saved, so records and entries stay
    // in step.
    const int n = CDC::SaveDC();
    if (d->recording) {
        d->rec().Record(wmf::META_SAVEDC);
        const State& s = GetState();
        Impl::SavedState v;
        // These addresses note which objects a saved level still refers to. RestoreDC does not
        // read them, since the base puts the selection itself back.
        v.pen = s.pen.get();
        v.brush = s.brush.get();
        v.font = s.font.get();
        v.hasClip = d->hasClip;
        v.clip = d->clip;
        v.pathState = d->pathState;
        v.pathNewFigure = d->pathNewFigure;
        v.path = d->path;
        d->saved.push_back(std::move(v));
    }
    return n;
}

BOOL CMetaFileDC::RestoreDC(int nSavedDC)
{
    // The base judges the level first, so a level it refuses is neither recorded nor applied to
    // the clip and path kept here.
    if (!CDC::RestoreDC(nSavedDC))
        return FALSE;
    if (d->recording) {
        const long long n = (long long)d->saved.size();
        // Turns a level into an index. With three saved states, -1 gives 3 - 1 = 2, the latest,
        // while the absolute level 1 gives 0, the oldest.
        const long long idx = nSavedDC < 0 ? n + nSavedDC : (long long)nSavedDC - 1;
        d->rec().Record(wmf::META_RESTOREDC, {nSavedDC});
        if (idx >= 0 && idx < n) {
            // The contents can be moved out because the resize below discards this entry together
            // with the later ones. Restoring level 1 of three leaves none; restoring -1 leaves
            // two.
            Impl::SavedState& v = d->saved[size_t(idx)];
            d->hasClip = v.hasClip;
            d->clip = std::move(v.clip);
            d->pathState = v.pathState;
            d->pathNewFigure = v.pathNewFigure;
            d->path = std::move(v.path);
            d->saved.resize(size_t(idx));
        }
    }
    return TRUE;
}

// ---- clipping -------------------------------------------------------------------------------------------------

int CMetaFileDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!d->recording)
        return CDC::SelectClipRgn(pRgn, nMode);
    const bool haveRgn = pRgn && pRgn->GetObjectType() == OBJ_REGION;
    // Without a region the one valid mode is RGN_COPY, which removes the clip. Bad arguments
    // return before either the base or the clip kept here has changed.
    if ((!haveRgn && nMode != RGN_COPY) || nMode < RGN_AND || nMode > RGN_COPY)
        return RGN_ERROR;
    // The base is kept in step, but its result is ignored: the answer comes from the clip tracked
    // here in logical units.
    CDC::SelectClipRgn(pRgn, nMode);
    if (!haveRgn) {
        d->hasClip = false;
        d->clip = QRegion();
    } else {
        const QRegion& r = pRgn->GetRegion();
        // No clip means everything is visible, so the whole plane stands in for it. RGN_DIFF on an
        // unclipped DC then leaves all but the region, where starting from an empty region would
        // leave nothing.
        const QRegion base = d->hasClip ? d->clip : QRegion(wmf_dc::kWholePlane);
        switch (nMode) {
        case RGN_AND: d->clip = base.intersected(r); break;
        case RGN_OR: d->clip = base.united(r); break;
        case RGN_XOR: d->clip = base.xored(r); break;
        case RGN_DIFF: d->clip = base.subtracted(r); break;
        default: d->clip = r; break;
        }
        d->hasClip = true;
    }
    d->recordClip();
    // An unlimited clip counts as one rectangle, hence SIMPLEREGION.
    return d->hasClip ? wmf_dc::regionType(d->clip) : SIMPLEREGION;
}

int CMetaFileDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    if (!d->recording)
        return CDC::IntersectClipRect(x1, y1, x2, y2);
    CDC::IntersectClipRect(x1, y1, x2, y2);
    d->rec().Record(wmf::META_INTERSECTCLIPRECT, {y2, x2, y1, x1});
    // The rectangle narrows whatever clip is in force. On an unclipped DC, (0, 0, 100, 50) becomes
    // the clip itself; a following (50, 0, 200, 50) cuts it to x from 50 to 100.
    d->clip = (d->hasClip ? d->clip : QRegion(wmf_dc::kWholePlane)).intersected(wmf_dc::normalRect(x1, y1, x2, y2));
    d->hasClip = true;
    return wmf_dc::regionType(d->clip);
}

int CMetaFileDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    if (!d->recording)
        return CDC::ExcludeClipRect(x1, y1, x2, y2);
    CDC::ExcludeClipRect(x1, y1, x2, y2);
    d->rec().Record(wmf::META_EXCLUDECLIPRECT, {y2, x2, y1, x1});
    // Excluding from an unclipped DC cuts a hole in the whole plane, so a clip exists from here on
    // even if there was none before.
    d->clip = (d->hasClip ? d->clip : QRegion(wmf_dc::kWholePlane)).subtracted(wmf_dc::normalRect(x1, y1, x2, y2));
    d->hasClip = true;
    return wmf_dc::regionType(d->clip);
}

int CMetaFileDC::OffsetClipRgn(int x, int y)
{
    if (!d->recording)
        return CDC::OffsetClipRgn(x, y);
    CDC::OffsetClipRgn(x, y);
    d->rec().Record(wmf::META_OFFSETCLIPRGN, {y, x});
    // Moving an unlimited clip leaves it unlimited, so without a clip there is nothing to
    // translate, though the record is still written.
    if (d->hasClip)
        d->clip.translate(x, y);
    return d->hasClip ? wmf_dc::regionType(d->clip) : SIMPLEREGION;
}
