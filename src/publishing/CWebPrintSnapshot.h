#pragma once
// What fitting the pages for web printing changes, kept so that the document can be given back
// exactly as it was: the paper and card sizes, every page's size, sheet offset and centre, and the
// page objects themselves. While the snapshot holds, the pages show copies of their objects (the
// copies are the ones fitted); the originals wait aside untouched, so undo records and anything
// else that points at them stay valid.
#include <vector>

class CDtpDocument;
class CDtpObj;
class CDtpPage;

class CWebPrintSnapshot {
public:
    // Takes the document's state and puts copies of the objects on its pages.
    explicit CWebPrintSnapshot(CDtpDocument& doc);
    // Deletes what is not on a page any more: the originals when never restored.
    ~CWebPrintSnapshot();
    CWebPrintSnapshot(const CWebPrintSnapshot&) = delete;
    CWebPrintSnapshot& operator=(const CWebPrintSnapshot&) = delete;

    // Gives the document back its sizes and original objects; the copies are deleted. Pages
    // added or removed since the snapshot are left as they are.
    void Restore();

private:
    struct PageState {
        CDtpPage* pPage = nullptr;
        int nWidth = 0, nHeight = 0, nX = 0, nY = 0, nCenterX = 0, nCenterY = 0;
        std::vector<CDtpObj*> originals;
    };
    CDtpDocument& m_doc;
    int m_nPaperWidth = 0, m_nPaperHeight = 0;
    int m_nSheetWidth = 0, m_nSheetHeight = 0;
    float m_fCardWidthMm = 0.0f, m_fCardHeightMm = 0.0f;
    std::vector<PageState> m_pages;
    bool m_bRestored = false;
};
