/*
 * Ties CGdiObject wrappers to shared GdiObjectData records, whose address serves as the handle.
 * AttachNew registers a new record and makes the wrapper its owner; FromHandle goes the other way,
 * from a handle to the owner or else to a temporary wrapper cached per thread. The record's owner
 * pointer, m_ref and m_hObject have to change together, which Attach, AttachNew and Detach see to.
 * GetObject copies a record out as the matching Windows structure.
 */
#include "framework/dc/CGdiObject.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"
#include "framework/dc/CRgn.h"
#include "framework/dc/GdiObjectData.h"

#include <cstring>
#include <unordered_map>

namespace {
// Temporary wrappers made by FromHandle, one map per thread.
std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>>& tempMap()
{
    thread_local std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    return map;
}
} // namespace

CGdiObject::~CGdiObject()
{
    // A temporary wrapper only borrows the object, so it must not unregister the handle. It still
    // clears an owner pointer to itself, which would otherwise dangle.
    if (m_bTemporary) {
        if (m_ref && m_ref->owner == this)
            m_ref->owner = nullptr;
        return;
    }
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return FromData(gdi::lookupObject(hObject));
}

CGdiObject* CGdiObject::FromData(const std::shared_ptr<GdiObjectData>& data)
{
    if (!data)
        return nullptr;
    HGDIOBJ hObject = data.get();
    if (data->owner)
        return data->owner;
    auto& map = tempMap();
    auto it = map.find(hObject);
    // The wrapper may have been detached or given another object since it was cached, so a
    // matching key is not enough. A stale entry is replaced below.
    if (it != map.end() && it->second->m_ref == data)
        return it->second.get();
    std::unique_ptr<CGdiObject> w;
    switch (data->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: w = std::make_unique<CPen>(); break;
    case OBJ_BRUSH: w = std::make_unique<CBrush>(); break;
    case OBJ_FONT: w = std::make_unique<CFont>(); break;
    case OBJ_BITMAP: w = std::make_unique<CBitmap>(); break;
    case OBJ_REGION: w = std::make_unique<CRgn>(); break;
    default: w = std::make_unique<CGdiObject>(); break;
    }
    w->m_hObject = hObject;
    w->m_ref = data;
    // Set so that dropping the wrapper from the map leaves the object alive. The owner field stays
    // null, and later calls on this thread find the wrapper through the map.
    w->m_bTemporary = true;
    CGdiObject* raw = w.get();
    map[hObject] = std::move(w);
    return raw;
}

void CGdiObject::DeleteTempMap()
{
    auto& map = tempMap();
    // The wrappers are destroyed when old leaves scope, after the map itself is empty, so their
    // destructors never run against a half-cleared map. Pointers that FromHandle took from the map
    // are invalid afterwards.
    auto old = std::move(map);
    map.clear();
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    std::shared_ptr<GdiObjectData> data = gdi::lookupObject(hObject);
    if (!data)
        return FALSE;
    // The lookup comes first, so an unknown handle leaves the current object in place.
    if (m_hObject)
        DeleteObject();
    m_ref = std::move(data);
    m_hObject = hObject;
    // The first owner is kept: a second wrapper attached to the same record shares it, but
    // FromHandle goes on returning the first.
    if (!m_ref->owner)
        m_ref->owner = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    // Without this, FromData would still hand out this wrapper for a record it no longer holds.
    // The handle stays registered and passes to the caller.
    if (m_ref && m_ref->owner == this)
        m_ref->owner = nullptr;
    m_ref.reset();
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::AttachNew(std::shared_ptr<GdiObjectData> data)
{
    if (!data)
        return FALSE;
    if (m_hObject)
        DeleteObject();
    HGDIOBJ h = gdi::registerObject(data);
    m_ref = std::move(data);
    m_hObject = h;
    m_ref->owner = this;
    return TRUE;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach clears the members before the handle is unregistered, so a second call finds no
    // handle and returns FALSE.
    HGDIOBJ h = Detach();
    gdi::unregisterObject(h);
    return TRUE;
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    std::shared_ptr<GdiObjectData> data = gdi::stockObject(nIndex);
    if (!data)
        return FALSE;
    return Attach(data.get());
}

UINT CGdiObject::GetObjectType() const
{
    return m_ref ? m_ref->type : 0;
}

int CGdiObject::GetObject(int nCount, void* lpObject) const
{
    if (!m_ref || nCount < 0)
        return 0;
    // A null buffer asks for the size needed, whatever nCount is. Otherwise at most nCount bytes
    // are copied, so a short buffer gets a truncated structure and the return value tells how
    // much.
    auto put = [&](const void* rec, int size) -> int {
        if (!lpObject)
            return size;
        const int n = nCount < size ? nCount : size;
        std::memcpy(lpObject, rec, size_t(n));
        return n;
    };
    switch (m_ref->type) {
    case OBJ_PEN: {
        const auto* p = static_cast<const GdiPenData*>(m_ref.get());
        LOGPEN lp{p->style, {p->width, 0}, p->color};
        return put(&lp, int(sizeof lp));
    }
    case OBJ_EXTPEN: {
        const auto* p = static_cast<const GdiPenData*>(m_ref.get());
        EXTLOGPEN ep{};
        ep.elpPenStyle = p->style;
        ep.elpWidth = DWORD(p->width);
        ep.elpBrushStyle = p->brushStyle;
        ep.elpColor = p->color;
        ep.elpHatch = p->hatch;
        ep.elpNumEntries = DWORD(p->userStyle.size());
        for (size_t i = 0; i < p->userStyle.size() && i < 16; ++i)
            ep.elpStyleEntry[i] = p->userStyle[i];
        const int size = int(offsetof(EXTLOGPEN, elpStyleEntry) + sizeof(DWORD) * p->userStyle.size());
        return put(&ep, size);
    }
    case OBJ_BRUSH: {
        const auto* b = static_cast<const GdiBrushData*>(m_ref.get());
        LOGBRUSH lb{b->style, b->color, DWORD(b->style == BS_HATCHED ? b->hatch : 0)};
        return put(&lb, int(sizeof lb));
    }
    case OBJ_FONT: {
        const auto* f = static_cast<const GdiFontData*>(m_ref.get());
        return put(&f->logfont, int(sizeof f->logfont));
    }
    case OBJ_BITMAP: {
        const auto* b = static_cast<const GdiBitmapData*>(m_ref.get());
        BITMAP bm{};
        bm.bmWidth = b->image.width();
        bm.bmHeight = b->image.height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = WORD(b->bitsPixel);
        // Monochrome rows are padded to 16 bits: 17 pixels take (17 + 15) / 16 * 2 = 4 bytes.
        // Every other depth is reported at 4 bytes a pixel, so 17 pixels give 68.
        bm.bmWidthBytes = b->bitsPixel == 1 ? ((bm.bmWidth + 15) / 16) * 2 : bm.bmWidth * 4;
        return put(&bm, int(sizeof bm));
    }
    default:
        return 0;
    }
}

HGDIOBJ GetStockObject(int nIndex)
{
    if (nIndex == STOCK_DEFAULT_BITMAP)
        return nullptr; // internal, not a public stock id
    return gdi::stockObject(nIndex).get();
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    return gdi::unregisterObject(hObject) ? TRUE : FALSE;
}

UINT GetObjectType(HGDIOBJ hObject)
{
    std::shared_ptr<GdiObjectData> data = gdi::lookupObject(hObject);
    return data ? data->type : 0;
}
