#pragma once
// A dialog template: the dialog's id, caption, style, font and size in dialog units, and its
// controls in tab and z order, each named by its registered window-class name ("Button",
// "Edit", "Static", "ListBox", "ComboBox", "ScrollBar", "msctls_trackbar32" ... or any class
// registered through WindowClassRegistry).
//
// Dialog units: the dialog font's base units are the average width of the 52 Latin letters
// (rounded) and the font's tmHeight, both from the same font metrics the device contexts use;
// a horizontal unit is baseX/4 pixels and a vertical one baseY/8 (MulDiv, rounded).
//
// The resources library registers every template at start-up (Register); dialogs and dialog
// bars find them by id (Find). Registry calls are for the UI thread.
#include "framework/core/CRect.h"
#include "framework/core/CSize.h"
#include "framework/strings/CString.h"
#include "framework/wnd/WinMessages.h"
#include "framework/dialog/DialogStyles.h"

#include <vector>

class CFont;
class CWnd;
class QFont;

// One control of a template.
struct DialogItemTemplate {
    UINT nID = 0;
    CString className;      // registered window class
    DWORD dwStyle = 0;      // as given; WS_CHILD is always added when the control is created
    DWORD dwExStyle = 0;
    UINT nTextID = 0;       // string-table id of the text; 0: `text` is used
    CString text;
    CRect rect;             // left, top, right, bottom in dialog units

    // The text: the string table's for nTextID (when it has one), else `text`.
    CString GetText() const;
};

class DialogTemplate {
public:
    static constexpr DWORD kDefaultStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;

    UINT nID = 0;
    UINT nCaptionID = 0;     // string-table id of the caption; 0: `caption` is used
    CString caption;
    DWORD dwStyle = kDefaultStyle;
    DWORD dwExStyle = 0;
    CString fontFace = CString(u"新細明體");
    int nPointSize = 9;
    bool bBold = false;
    CSize size;              // client size in dialog units
    std::vector<DialogItemTemplate> items;

    // Appends a control given as x, y, width, height in dialog units (the order of a resource
    // script) with WS_CHILD | WS_VISIBLE added to the style, as a resource script does (clear
    // WS_VISIBLE in items.back().dwStyle for a hidden control); returns the template.
    DialogTemplate& Add(UINT id, const CString& className, const CString& text, DWORD style, int x, int y, int cx,
                        int cy, DWORD exStyle = 0);
    // The same for a control that starts hidden (no WS_VISIBLE).
    DialogTemplate& AddHidden(UINT id, const CString& className, const CString& text, DWORD style, int x, int y,
                              int cx, int cy, DWORD exStyle = 0);
    DialogTemplate& AddWithTextId(UINT id, const CString& className, UINT textId, DWORD style, int x, int y,
                                  int cx, int cy, DWORD exStyle = 0);

    CString GetCaption() const;
    // The dialog font (face and point size at 96 pixels per inch).
    QFont GetFont() const;
    // The font's dialog base units in pixels (cx: average letter width, cy: tmHeight).
    static CSize GetBaseUnits(const QFont& font);
    CSize GetBaseUnits() const;
    // Dialog units to pixels with the font's base units.
    static CRect MapRect(const CRect& dlgUnits, const QFont& font);
    CRect MapRect(const CRect& dlgUnits) const;
    // The client size in pixels.
    CSize GetPixelSize() const;
    // The font object given to a dialog and its controls (one per font, alive for the run).
    static CFont* GetDialogFont(const QFont& font);

    // Creates every control as a child of pParent through CWnd::CreateEx with its class name
    // at its mapped rectangle, with its id, style (plus WS_CHILD), ex-style and text, in
    // template order (= tab and z order), and gives each the dialog font. A control whose
    // class is unknown is left out. The CWnd objects are owned by the framework and deleted
    // when their windows are destroyed; reach them with pParent->GetDlgItem(id).
    void CreateControls(CWnd* pParent) const;

    // The registry by dialog id. Register replaces a template with the same id.
    static void Register(const DialogTemplate& dlgTemplate);
    static const DialogTemplate* Find(UINT id);
    // For tests: a dialog still using the template must be gone first.
    static bool Unregister(UINT id);
};
