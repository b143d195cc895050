#pragma once
// The e-diary's weather or mood button: the drop-button face with the chosen icon in a square
// left of the drop arrow. A click opens the icon grid of the button's category below it.
#include "framework/ctrl/CButton.h"
#include "framework/strings/CString.h"

struct KitBitmap;

class CIconBtn : public CButton {
    DECLARE_DYNAMIC(CIconBtn)
public:
    // The icon that stands for no icon chosen; it lives in the skin's picture folder.
    static const CString& NoneIconName();

    CIconBtn();
    ~CIconBtn() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // The icon names listed by a category of the main CFG, in order (none without the app).
    static QStringList CategoryIcons(const CString& category);
    // The file of an icon: "NoneSel.png" from the skin's picture folder, any other from the
    // clip-art library folder (file names compared without regard to case).
    static QString IconPath(const CString& name);
    // Where the icon is drawn in a button of rectangle item: a square as high as the face less
    // 2 pixels above and below, centred left of the 11-pixel drop part.
    static CRect IconRect(const CRect& item);
    // Reads an icon file into bitmap laid over the colour back (the icons have transparent
    // parts; the kit paints opaque). FALSE, with bitmap empty, when it cannot be read.
    static BOOL LoadIcon(KitBitmap* pBitmap, const QString& path, COLORREF back);

    CString m_strIcon;       // file name of the chosen picture
    CString m_strCategory;   // "ctgy_440" weather, "ctgy_441" mood

protected:
    void OnClicked();

    DECLARE_MESSAGE_MAP()
};
