/*
 * Lets a thumbnail entry take its picture exactly once, even across threads, and shortens file
 * names to labels.
 */
#include "pictures/CThumbItem.h"

#include "pictures/CDrawImage.h"

CThumbItem::CThumbItem() = default;

CThumbItem::~CThumbItem()
{
    delete m_pPicture.exchange(nullptr);
}

BOOL CThumbItem::AdoptPicture(CDrawImage* pPicture)
{
    CDrawImage* pNone = nullptr;
    // The swap succeeds only while the pointer is null, so of two threads offering a picture one
    // wins.
    if (!pPicture || !m_pPicture.compare_exchange_strong(pNone, pPicture, std::memory_order_acq_rel))
        return FALSE;
    m_dwFlags.fetch_and(~kToLoad, std::memory_order_acq_rel);
    return TRUE;
}

CString CThumbItem::ShownLabel(const CString& label)
{
    CString shown = label;
    // "Photo.Old.JPG" becomes "photo.old"; a name without a dot stays whole.
    const int dot = shown.ReverseFind(u'.');
    if (dot >= 0)
        shown = shown.Left(dot);
    shown.MakeLower();
    return shown;
}
