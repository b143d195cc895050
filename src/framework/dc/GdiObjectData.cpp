/*
 * Maps GDI handles to shared object data and builds the stock objects. A handle is the data's own
 * address, but it is only used as a lookup key here, so an unknown one can be tested without being
 * dereferenced. The table holds one strong reference per registered object, and lookups hand out
 * further ones. Stock objects are made on the first stockObject call, go through the same
 * registration, and stay in the table when unregistered.
 */
#include "framework/dc/GdiObjectData.h"

#include "framework/dc/CBitmap.h"
#include "framework/dc/CBrush.h"
#include "framework/dc/CFont.h"
#include "framework/dc/CPen.h"

#include <array>
#include <mutex>
#include <unordered_map>

namespace gdi {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<GdiObjectData*, std::shared_ptr<GdiObjectData>> objects;
};

// Never destroyed: wrappers and DCs may still release objects while statics are torn down.
HandleTable& table()
{
    static HandleTable* t = new HandleTable;
    return *t;
}

// Gives 22 slots, indexed directly by stock id; 9, 15 and 20 are left empty.
constexpr int kStockCount = STOCK_DEFAULT_BITMAP + 1;

struct StockSet {
    std::array<std::shared_ptr<GdiObjectData>, kStockCount> data;
    std::array<CGdiObject*, kStockCount> wrappers{};
};

// The stock greys have equal red, green and blue bytes, so COLORREF's byte order makes no
// difference to them.
std::shared_ptr<GdiObjectData> solidBrush(COLORREF c, UINT style = BS_SOLID)
{
    auto b = std::make_shared<GdiBrushData>();
    b->style = style;
    b->color = c;
    return b;
}

std::shared_ptr<GdiObjectData> pen(UINT style, COLORREF c)
{
    auto p = std::make_shared<GdiPenData>(false);
    p->style = style;
    p->width = 0;
    p->color = c;
    return p;
}

std::shared_ptr<GdiObjectData> font(LONG height, LONG width, LONG weight, BYTE charset, BYTE pitch, const char16_t* face)
{
    auto f = std::make_shared<GdiFontData>();
    f->logfont.lfHeight = height;
    f->logfont.lfWidth = width;
    f->logfont.lfWeight = weight;
    f->logfont.lfCharSet = charset;
    f->logfont.lfPitchAndFamily = pitch;
    // Stops at LF_FACESIZE - 1 so the last element is never overwritten and remains for the
    // terminator; longer names are cut.
    for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
        f->logfont.lfFaceName[i] = face[i];
    return f;
}

StockSet* makeStocks()
{
    auto* s = new StockSet;
    s->data[WHITE_BRUSH] = solidBrush(0xFFFFFF);
    s->data[LTGRAY_BRUSH] = solidBrush(0xC0C0C0);
    s->data[GRAY_BRUSH] = solidBrush(0x808080);
    s->data[DKGRAY_BRUSH] = solidBrush(0x404040);
    s->data[BLACK_BRUSH] = solidBrush(0x000000);
    s->data[NULL_BRUSH] = solidBrush(0x000000, BS_NULL);
    s->data[DC_BRUSH] = solidBrush(0xFFFFFF);
    s->data[WHITE_PEN] = pen(PS_SOLID, 0xFFFFFF);
    s->data[BLACK_PEN] = pen(PS_SOLID, 0x000000);
    s->data[NULL_PEN] = pen(PS_NULL, 0x000000);
    s->data[DC_PEN] = pen(PS_SOLID, 0x000000);
    // The stock fonts of a Traditional Chinese system.
    s->data[OEM_FIXED_FONT] = font(12, 8, FW_NORMAL, OEM_CHARSET, 0x31, u"Terminal");
    s->data[ANSI_FIXED_FONT] = font(12, 9, FW_NORMAL, ANSI_CHARSET, 0x31, u"Courier");
    s->data[ANSI_VAR_FONT] = font(12, 0, FW_NORMAL, ANSI_CHARSET, 0x22, u"MS Sans Serif");
    s->data[SYSTEM_FONT] = font(16, 8, FW_BOLD, CHINESEBIG5_CHARSET, 0x22, u"System");
    s->data[DEVICE_DEFAULT_FONT] = font(16, 8, FW_BOLD, CHINESEBIG5_CHARSET, 0x22, u"System");
    s->data[SYSTEM_FIXED_FONT] = font(16, 8, FW_NORMAL, CHINESEBIG5_CHARSET, 0x31, u"Fixedsys");
    s->data[DEFAULT_GUI_FONT] = font(-12, 0, FW_NORMAL, CHINESEBIG5_CHARSET, 0, u"\u65B0\u7D30\u660E\u9AD4");
    {
        auto b = std::make_shared<GdiBitmapData>();
        // Pixels are stored as 32-bit opaque black, while bitsPixel records the bitmap as
        // monochrome.
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(0xFF000000u);
        b->bitsPixel = 1;
        s->data[STOCK_DEFAULT_BITMAP] = b;
    }
    for (int i = 0; i < kStockCount; ++i) {
        if (!s->data[i])
            continue;
        // The flag is set before registration, so the object is never in the table in a state
        // where unregisterObject would drop it. Registration in turn precedes Attach, which
        // receives a handle the table already knows.
        s->data[i]->stock = true;
        registerObject(s->data[i]);
        CGdiObject* w = nullptr;
        switch (s->data[i]->type) {
        case OBJ_PEN: w = new CPen; break;
        case OBJ_BRUSH: w = new CBrush; break;
        case OBJ_FONT: w = new CFont; break;
        case OBJ_BITMAP: w = new CBitmap; break;
        default: break;
        }
        if (w) {
            w->Attach(s->data[i].get());
            s->wrappers[i] = w;
        }
    }
    return s;
}

} // namespace

HGDIOBJ registerObject(std::shared_ptr<GdiObjectData> data)
{
    if (!data)
        return nullptr;
    // The address must be taken before the move below, which leaves data empty.
    HGDIOBJ h = data.get();
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.objects[h] = std::move(data);
    return h;
}

std::shared_ptr<GdiObjectData> lookupObject(HGDIOBJ h)
{
    if (!h)
        return nullptr;
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(h);
    // Returns a strong reference copied under the lock, so the object outlives a later
    // unregisterObject for as long as the caller holds it.
    return it == t.objects.end() ? nullptr : it->second;
}

bool unregisterObject(HGDIOBJ h)
{
    // Declared ahead of the lock guard so it is destroyed after the unlock. The mutex is not
    // recursive, so a destructor that came back to this table under the lock would deadlock.
    std::shared_ptr<GdiObjectData> keep; // released outside the lock
    HandleTable& t = table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.objects.find(h);
    if (it == t.objects.end())
        return false;
    // Deleting a stock object reports success but leaves it registered, so its handle keeps
    // working.
    if (it->second->stock)
        return true;
    keep = std::move(it->second);
    t.objects.erase(it);
    return true;
}

std::shared_ptr<GdiObjectData> stockObject(int index)
{
    // Building the set takes the table mutex, so never call this with that mutex held. Nothing
    // makeStocks runs may call stockObject either, since re-entering a local static's
    // initialization is undefined.
    static StockSet* stocks = makeStocks(); // thread-safe once
    if (index < 0 || index >= kStockCount)
        return nullptr;
    // An empty slot, such as index 9, yields null just as an index out of range does.
    return stocks->data[index];
}

} // namespace gdi
