#pragma once
// The printer settings of the application's current printer: orientation, paper, copies,
// resolution. Fields and values are those of a Windows DEVMODE (see PrintConst.h). The record is
// changed in place: the printer model computes its page geometry from the live fields each time
// it is asked, so setting dmOrientation turns the printer's page at once.
#include "framework/core/CSize.h"
#include "framework/print/PrintConst.h"

#include <QString>

class CDevMode {
public:
    QString dmDeviceName;
    DWORD dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE | DM_COPIES |
                     DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_YRESOLUTION | DM_COLLATE;
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 2970; // tenths of a millimetre, portrait
    short dmPaperWidth = 2100;  // tenths of a millimetre, portrait
    short dmScale = 100;
    short dmCopies = 1;
    short dmDefaultSource = 0;
    short dmPrintQuality = DMRES_HIGH; // dots per inch when positive
    short dmColor = DMCOLOR_COLOR;
    short dmDuplex = DMDUP_SIMPLEX;
    short dmYResolution = 0; // dots per inch when positive
    short dmCollate = DMCOLLATE_FALSE;

    bool IsLandscape() const { return dmOrientation == DMORIENT_LANDSCAPE; }

    // The portrait paper size in tenths of a millimetre: the named size of dmPaperSize, else
    // dmPaperWidth by dmPaperLength when both are positive, else A4.
    CSize GetPaperSize() const;
    // Sets dmPaperSize and the matching dmPaperWidth and dmPaperLength; false for an unknown id.
    bool SetPaper(short nPaperSize);
    // A paper given by its portrait size in tenths of a millimetre: the named size within half a
    // millimetre when there is one, else DMPAPER_USER with that width and length.
    void SetPaperSizeTenthsMm(int nWidth, int nLength);

    // The portrait size of a named paper in tenths of a millimetre; false for an unknown id.
    static bool LookupPaper(short nPaperSize, CSize& sizeTenthsMm);
    // The QPageSize::PageSizeId value of a named paper, or -1 when Qt has none for it.
    static int PaperToPageSizeId(short nPaperSize);
    // The named paper for a QPageSize::PageSizeId value, or 0 when there is none.
    static short PaperFromPageSizeId(int nPageSizeId);
};
