/*
 * Turns dialog templates into child windows and keeps the templates in one table keyed by dialog
 * id. A template is filled through the Add calls, copied into the table by Register and looked up
 * with Find. CreateControls takes the template's font, derives the base units from it, scales each
 * item's rectangle to pixels and creates the controls in item order. Font objects come from a
 * second table, shared between templates that ask for the same font.
 */
#include "framework/dialog/DialogTemplate.h"

#include "framework/core/WinTypes.h"
#include "framework/dc/CFont.h"
#include "framework/ctrl/ControlFactory.h"
#include "framework/dialog/AutoDeleteWnd.h"
#include "framework/font/GdiFont.h"
#include "framework/strings/StringTable.h"
#include "framework/wnd/CWnd.h"

#include <QFont>

#include <map>
#include <memory>
#include <tuple>

namespace {

// A map keeps each template at one address, so pointers from Find stay valid.
std::map<UINT, DialogTemplate>& registry()
{
    // Built on the first call, so a registration that runs during static initialisation finds the
    // table ready.
    static std::map<UINT, DialogTemplate> table;
    return table;
}

// Id 0 and an id the string table lacks both end in the fallback.
CString textOf(UINT id, const CString& fallback)
{
    if (id) {
        if (const char16_t* s = StringTable::Lookup(id))
            return CString(QString::fromUtf16(s));
    }
    return fallback;
}

// The LOGFONTW of a widget font at 96 pixels per inch.
LOGFONTW logFontOf(const QFont& font)
{
    LOGFONTW lf{};
    // A negative height means character height without internal leading. 9 points give MulDiv(90,
    // 96, 720) = 12, so lfHeight is -12. A QFont set in pixels reports a point size of -1 and
    // takes the other branch, where at least 1 is kept because a height of 0 would ask for a
    // default size.
    if (font.pointSizeF() > 0)
        lf.lfHeight = -MulDiv(qRound(font.pointSizeF() * 10), 96, 720);
    else
        lf.lfHeight = -std::max(1, font.pixelSize());
    lf.lfWeight = font.bold() ? 700 : 400;
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfCharSet = 1; // DEFAULT_CHARSET
    CFont::SetFaceName(lf, font.family());
    return lf;
}

// The dialog fonts live for the whole run: controls keep their handles.
CFont* sharedFont(const QFont& font)
{
    static std::map<std::tuple<QString, int, int, bool>, std::unique_ptr<CFont>> fonts;
    const LOGFONTW lf = logFontOf(font);
    // Fonts that differ in anything outside this key, such as underline, share the CFont made for
    // the first of them.
    const auto key = std::make_tuple(font.family(), int(lf.lfHeight), int(lf.lfWeight), lf.lfItalic != 0);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        auto f = std::make_unique<CFont>();
        f->CreateFontIndirect(&lf);
        it = fonts.emplace(key, std::move(f)).first;
    }
    return it->second.get();
}

} // namespace

CString DialogItemTemplate::GetText() const { return textOf(nTextID, text); }

DialogTemplate& DialogTemplate::Add(UINT id, const CString& className, const CString& itemText, DWORD style, int x,
                                    int y, int cx, int cy, DWORD exStyle)
{
    DialogItemTemplate item;
    item.nID = id;
    item.className = className;
    item.text = itemText;
    item.dwStyle = style | WS_CHILD | WS_VISIBLE;
    item.dwExStyle = exStyle;
    // Callers give width and height, but the item stores edges: x 7 with cx 50 becomes left 7,
    // right 57.
    item.rect = CRect(x, y, x + cx, y + cy);
    items.push_back(item);
    return *this;
}

DialogTemplate& DialogTemplate::AddHidden(UINT id, const CString& className, const CString& itemText, DWORD style,
                                          int x, int y, int cx, int cy, DWORD exStyle)
{
    Add(id, className, itemText, style, x, y, cx, cy, exStyle);
    // Relies on Add having just appended the item, so back() is the new control.
    items.back().dwStyle &= ~WS_VISIBLE;
    return *this;
}

DialogTemplate& DialogTemplate::AddWithTextId(UINT id, const CString& className, UINT textId, DWORD style, int x,
                                              int y, int cx, int cy, DWORD exStyle)
{
    Add(id, className, CString(), style, x, y, cx, cy, exStyle);
    items.back().nTextID = textId;
    return *this;
}

CString DialogTemplate::GetCaption() const { return textOf(nCaptionID, caption); }

QFont DialogTemplate::GetFont() const
{
    QFont f(fontFace);
    f.setPointSize(nPointSize > 0 ? nPointSize : 9);
    f.setBold(bBold);
    return f;
}

CSize DialogTemplate::GetBaseUnits(const QFont& font)
{
    const auto gdi = GdiFont::create(logFontOf(font));
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const CSize extent = gdi->GetTextExtentPoint32(letters);
    // Dividing by 26 gives twice the average, and adding 1 before halving rounds it. An extent of
    // 338 gives 13, then 14 / 2 = 7 (average 6.5); 330 gives 12, then 13 / 2 = 6.
    const int cx = (extent.cx / 26 + 1) / 2; // the average of the 52 letters, rounded
    return CSize(std::max(1, cx), std::max(1, int(gdi->textMetrics().tmHeight)));
}

CSize DialogTemplate::GetBaseUnits() const { return GetBaseUnits(GetFont()); }

CRect DialogTemplate::MapRect(const CRect& dlgUnits, const QFont& font)
{
    const CSize base = GetBaseUnits(font);
    // Edges are scaled, not sizes, so rectangles that touch in dialog units still touch in pixels.
    return CRect(MulDiv(dlgUnits.left, base.cx, 4), MulDiv(dlgUnits.top, base.cy, 8),
                 MulDiv(dlgUnits.right, base.cx, 4), MulDiv(dlgUnits.bottom, base.cy, 8));
}

CRect DialogTemplate::MapRect(const CRect& dlgUnits) const { return MapRect(dlgUnits, GetFont()); }

CFont* DialogTemplate::GetDialogFont(const QFont& font) { return sharedFont(font); }

CSize DialogTemplate::GetPixelSize() const { return MapRect(CRect(0, 0, size.cx, size.cy)).Size(); }

void DialogTemplate::CreateControls(CWnd* pParent) const
{
    if (!pParent || !pParent->GetSafeHwnd())
        return;
    // Font and base units are worked out once for the whole loop, as measuring creates a GDI font
    // each time.
    const QFont font = GetFont();
    const CSize base = GetBaseUnits(font);
    CFont* pFont = sharedFont(font);
    for (const DialogItemTemplate& item : items) {
        // The same mapping as MapRect. With base.cx 6, left 7 and right 57 become 11 and 86, so
        // the control is 75 pixels wide.
        const CRect r(MulDiv(item.rect.left, base.cx, 4), MulDiv(item.rect.top, base.cy, 8),
                      MulDiv(item.rect.right, base.cx, 4), MulDiv(item.rect.bottom, base.cy, 8));
        // The control layer's class for the name; a class known only to the window-class
        // registry gets a plain window.
        CWnd* pCtrl = ControlFactory::Make(item.className);
        if (!pCtrl)
            pCtrl = new AutoDeleteWnd<CWnd>();
        const CString itemText = item.GetText();
        // A failed creation deletes the object (PostNcDestroy).
        if (!pCtrl->CreateEx(item.dwExStyle, reinterpret_cast<LPCTSTR>(item.className.utf16()),
                             reinterpret_cast<LPCTSTR>(itemText.utf16()), item.dwStyle | WS_CHILD, r.left, r.top,
                             r.Width(), r.Height(), pParent->GetSafeHwnd(), item.nID))
            continue;
        pCtrl->SetFont(pFont, FALSE);
    }
}

void DialogTemplate::Register(const DialogTemplate& dlgTemplate)
{
    // Replacing assigns into the existing entry: a pointer from an earlier Find stays valid but
    // shows the new content, and references to its old items do not survive.
    registry().insert_or_assign(dlgTemplate.nID, dlgTemplate);
}

const DialogTemplate* DialogTemplate::Find(UINT id)
{
    const auto it = registry().find(id);
    return it == registry().end() ? nullptr : &it->second;
}

// Pointers from Find to this template dangle afterwards. The result is false when the id was not
// registered.
bool DialogTemplate::Unregister(UINT id) { return registry().erase(id) > 0; }
