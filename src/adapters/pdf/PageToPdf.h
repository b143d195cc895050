#pragma once
// The PDF module: makes one PDF of page pictures, one page a picture in the order given, each
// page as large as its picture at the picture's own resolution (96 dots an inch when the file
// gives none). The file is written beside its name and renamed over it only when complete.
#include <QByteArray>
#include <QList>

// One picture of the job list. The paths are the file system's bytes (QFile::encodeName).
struct PdfJobRecord {
    int nType = 1;          // always 1: a page picture
    QByteArray picturePath;
    QByteArray pdfPath;     // the same for every record of a list
    int nReserved = 0;
};

class PageToPdf {
public:
    // Told of the progress: first and last bound the range, current is the page being made
    // (from first). Its result is not read.
    using ProgressFn = int (*)(int nFirst, int nLast, int nCurrent);

    // Nonzero when the PDF was written. nOption is the value the program always passes (48);
    // it asks for nothing more than this module does. A picture that cannot be read, an empty
    // list, records naming different PDFs or a PDF that cannot be written give 0 and leave no
    // file under the PDF's name. Safe to call from a worker thread.
    static int Create2Pdf(const QList<PdfJobRecord*>& jobs, int nOption, ProgressFn pfnProgress);
};
