#pragma once
// A list box that can show the ".GIF" preview of an entry, fitted into a 100 by 100 box centred
// over a given cell and raised 9 pixels. The preview picture is kept until the next preview,
// FreePreview or destruction.
#include "framework/listctrl/CListBox.h"

class CDrawImage;

class COVLstBox : public CListBox {
    DECLARE_DYNAMIC(COVLstBox)
public:
    COVLstBox() = default;
    ~COVLstBox() override;

    // Replaces the preview by the picture of lpszName's ".GIF" file and draws it over rcCell (in
    // this list's client coordinates). The file is looked for as given, then among the
    // templates, then among the user's add-in templates.
    void DrawPreview(const CRect& rcCell, const CString& strName);
    void FreePreview();

    CDrawImage* GetPreview() const { return m_pPreview; }

    // The preview file's name: everything from the last "." replaced by ".GIF"; a name without
    // "." unchanged.
    static CString PreviewFileName(const CString& strName);
    // The box a picture of cx by cy is fitted into: 100 by 100 with the shorter side scaled.
    static CSize FitPreviewBox(int cx, int cy);
    // The box of size centred in rcCell and raised 9 pixels.
    static CRect PlacePreview(const CRect& rcCell, const CSize& size);

private:
    CDrawImage* m_pPreview = nullptr; // owned
};
