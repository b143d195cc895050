#pragma once
// The DC the print preview draws a page on: a printer DC of the job's printer (the same device
// caps, escapes and resolution as the DC that prints), whose page is not sent anywhere but kept
// as an image of the printable area at the printer's resolution. So a page in the preview is
// the very pixels the printer would get.
//
// BeginPreviewPage clears the printable area to white, opens it for drawing and saves the DC
// state; EndPreviewPage puts the state back, closes the page and gives its image.
#include "framework/print/CPrinterDC.h"

#include <QImage>
#include <QRegion>

class CPreviewDC : public CPrinterDC {
public:
    CPreviewDC();
    ~CPreviewDC() override;

    BOOL IsPrinting() const override { return TRUE; }

    BOOL BeginPreviewPage();
    QImage EndPreviewPage();
    bool IsInPreviewPage() const { return m_nSavedDC != 0; }

private:
    QRegion m_pageClip;
    int m_nSavedDC = 0;
};
