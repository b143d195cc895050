#pragma once
// The sheet preview of the document-size dialog: a framed static that shows the printer
// sheets a document needs when it prints in tiles, numbered row by row, with the document's
// own area white and outlined in red over them. It draws nothing but the frame and the skin
// until it knows its dialog.
#include "framework/ctrl/CStatic.h"

class CDC;
class CSetPageSize;

class CPreviewPrintPaper : public CStatic {
    DECLARE_DYNAMIC(CPreviewPrintPaper)
public:
    CPreviewPrintPaper() = default;

    // Works out the sheets for the dialog's size and printable area, stores the counts in the
    // dialog, draws the grid into rcClient and shows the count in the dialog.
    void DrawSheets(CDC* pDC, const CRect& rcClient);

    CSetPageSize* m_pOwner = nullptr; // not owned

protected:
    void OnPaint() override;

    DECLARE_MESSAGE_MAP()
};
