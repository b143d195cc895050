/*
 * Picks a page's tab text by document kind from the zero-based page index. Kinds with named faces
 * look the index up in a short list of string resources, while the others format numbers into a
 * resource pattern. A null document, or a page beyond a fixed list, gives an empty label.
 */
#include "view/PageTabLabel.h"

#include "document/CDtpDocument.h"
#include "document/CDtpPage.h"

#include <initializer_list>

namespace {

constexpr UINT IDS_CARD_FRONT = 33042;
constexpr UINT IDS_CARD_BACK = 33043;
constexpr UINT IDS_GREETING_COVER = 33044;
constexpr UINT IDS_GREETING_INSIDE = 33045;
constexpr UINT IDS_GREETING_BACK = 33046;
constexpr UINT IDS_SCULPTURE_NOTES = 33047;
constexpr UINT IDS_SCULPTURE_LINES = 33048;
constexpr UINT IDS_PAGE_N = 33898;
constexpr UINT IDS_COMIC_CELL_PAGE_N = 33906;
constexpr UINT IDS_COMIC_PAGE_N = 33907;
constexpr UINT IDS_STORYBOOK_COVERS = 33910;
constexpr UINT IDS_STORYBOOK_SPREAD = 33911;
constexpr UINT IDS_POSTCARD_FRONT = 62574;
constexpr UINT IDS_POSTCARD_BACK = 62575;

constexpr int kKindPaperSculpture = 9;
constexpr int kKindPhotoStoryBook = 18;
constexpr int kKindPostcard = 27;

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// The label from a list of fixed texts, empty beyond it.
CString FixedLabel(std::initializer_list<UINT> ids, int nPage)
{
    // With the three greeting card texts, indexes 0 to 2 give a label and 3 gives none.
    if (nPage < 0 || nPage >= int(ids.size()))
        return CString();
    return LoadText(*(ids.begin() + nPage));
}

} // namespace

CString PageTabLabel(CDtpDocument* pDoc, int nPage)
{
    if (!pDoc)
        return CString();
    CString label;
    switch (pDoc->m_nDocKind) {
    case CDtpDocument::kindBusinessCard:
    case CDtpDocument::kindCard3D: return FixedLabel({IDS_CARD_FRONT, IDS_CARD_BACK}, nPage);
    case CDtpDocument::kindGreetingCard:
    case CDtpDocument::kindInvitation:
        return FixedLabel({IDS_GREETING_COVER, IDS_GREETING_INSIDE, IDS_GREETING_BACK}, nPage);
    case kKindPaperSculpture: return FixedLabel({IDS_SCULPTURE_NOTES, IDS_SCULPTURE_LINES}, nPage);
    case kKindPostcard: return FixedLabel({IDS_POSTCARD_FRONT, IDS_POSTCARD_BACK}, nPage);
    case CDtpDocument::kindComicBook: {
        // Cover-part pages count on their own; the cell pages after them start again at 1.
        int nCoverPages = 0;
        const CDtpPage* pThis = nullptr;
        int i = 0;
        // One pass finds the page asked for and counts the cover pages, so it runs on to the end
        // of the list after the page is found.
        for (POSITION pos = pDoc->m_pages.GetHeadPosition(); pos; ++i) {
            const auto* pPage = static_cast<const CDtpPage*>(pDoc->m_pages.GetNext(pos));
            if (pPage->m_nCover)
                ++nCoverPages;
            if (i == nPage)
                pThis = pPage;
        }
        // With two cover pages in front, index 1 becomes comic page 2, and index 2 becomes cell
        // page 2 - 2 + 1 = 1. An index without a page takes the cell branch.
        if (pThis && pThis->m_nCover)
            label.Format(IDS_COMIC_PAGE_N, nPage + 1);
        else
            label.Format(IDS_COMIC_CELL_PAGE_N, nPage - nCoverPages + 1);
        return label;
    }
    case kKindPhotoStoryBook:
        if (nPage == 0)
            return LoadText(IDS_STORYBOOK_COVERS);
        // Page 0 holds the covers, so page 1 is the spread 1 and 2, and page 2 the spread 3 and 4.
        label.Format(IDS_STORYBOOK_SPREAD, 2 * nPage - 1, 2 * nPage);
        return label;
    default: label.Format(IDS_PAGE_N, nPage + 1); return label;
    }
}
