#pragma once
// A list view of square picture thumbnails with a short name under each, whose pictures a
// background loader thread makes, the entries in view first, so that a long list shows at once
// and fills in while the user looks at it. The owner adds the entries (CThumbItem, which stay
// the owner's), sizes the cells, chooses when loading starts and hears of each newly selected
// entry through message 1124 posted to the parent (entry index, the list's handle).
//
// The loader owns what it works on (its queue, its stop event, the list's handle and the way
// it makes pictures) through one shared record, never the list object itself: it asks the list
// to repaint by posting it a message, which is dropped once the window is gone. When a stop
// does not see the loader end within a second (one picture taking that long), the list gives
// the loader up: from then on the loader touches no entry and deletes what it still makes.
#include "pictures/CThumbItem.h"
#include "framework/listctrl/CImageList.h"
#include "framework/listctrl/CListCtrl.h"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CDC;
class CDrawImage;

class CPreviewList : public CListCtrl {
    DECLARE_DYNCREATE(CPreviewList)
public:
    // Posted to the parent when an entry becomes selected.
    static constexpr UINT kSelectedMessage = 1124;
    // Posted by the loader to the list itself: repaint the whole list.
    static constexpr UINT kRepaintMessage = WM_USER + 1125;
    // Height of the label strip under each picture.
    static constexpr int kLabelHeight = 20;
    // The loader's pause before each entry, and the longest a stop waits for it.
    static constexpr int kPauseMs = 50;
    static constexpr int kStopWaitMs = 1000;
    // Thread priorities as the owner names them.
    static constexpr int kNormalPriority = 0;

    // Makes the picture object of one entry: the file path and the picture's box. Runs on the
    // loader thread, under the loaders' shared lock.
    using PictureMaker = std::function<CDrawImage*(const CString& path, const CRect& box)>;

    CPreviewList();
    ~CPreviewList() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Appends an entry (kept, never deleted by the list); a null entry adds nothing (0).
    BOOL AddThumbItem(CThumbItem* pItem);
    // Three square cells across the width beside the vertical scroll bar.
    void SetupThumbCells();
    BOOL SetPartCategory(int nCategory);
    // Nonzero: loading starts now with that priority; 0: at the next drawing of an entry.
    void EnableLoading(BOOL bEnable, int nPriority);
    // Stops the loader; TRUE when it was running.
    BOOL StopLoading();
    // Starts loading the entries that still need a picture, those in view first; 0 when the
    // loader thread cannot be made.
    BOOL StartLoading(int nPriority);

    // How the loader makes pictures (the program's picture object by default); taken by the
    // next start.
    void SetPictureMaker(PictureMaker maker);
    // The program's own maker: a picture object for the file (the "NoneSel.png" rule applied).
    static CDrawImage* MakeFilePicture(const CString& path, const CRect& box);
    // The file an entry's path stands for: "NoneSel.png" (any case) is the one in the program
    // folder's "skin/png" folder; any other path as it is.
    static CString ResolvePath(const CString& path);

    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    int GetSelectedIndex() const { return m_nSelected; }
    int GetPartCategory() const { return m_nPartCategory; }
    BOOL IsDeferredStart() const { return m_bDeferredStart; }
    // The entries of the running or last loader in loading order.
    std::vector<CThumbItem*> GetLoadQueue() const;
    // Times the list was repainted at its loader's request; loaders started so far.
    int GetLoaderRepaintCount() const { return m_nLoaderRepaints; }
    int GetLoaderStartCount() const { return m_nLoaderStarts; }
    // The picture rectangle of an entry drawn in cell (item bounds) for the part category.
    CRect PictureRect(const CRect& itemBounds, BOOL bNoneSel) const;

protected:
    // Draws one entry on pDC; FALSE when there is none at nItem.
    BOOL DrawThumbItem(CDC* pDC, int nItem, const CRect& itemBounds);
    BOOL StopLoaderThread();
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnLoaderRepaint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct LoaderState;
    static void LoaderLoop(std::shared_ptr<LoaderState> state);
    // The loaders' shared lock, held while a picture object is made.
    static std::mutex& SharedLoadLock();

    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    CImageList m_imageList;
    std::recursive_mutex m_listLock;
    std::thread m_thread;
    std::shared_ptr<LoaderState> m_pLoader;
    PictureMaker m_maker;
    int m_nSelected = -1;
    BOOL m_bDeferredStart = FALSE;
    int m_nPartCategory = 0;
    int m_nLoaderRepaints = 0;
    int m_nLoaderStarts = 0;
};
