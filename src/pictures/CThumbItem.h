#pragma once
// One entry of a thumbnail loader list (CPreviewList): the picture file to show, the label under
// it and the picture the list's loader thread makes for it. The owner creates and deletes entries
// and sets the path, the label and the to-load bit; the list only keeps pointers to them.
//
// The picture pointer and the flags are written by the loader thread and read by the
// user-interface thread: the pointer is published only once the picture object is completely
// made, so a reader sees either no picture or a finished one.
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

#include <atomic>

class CDrawImage;

class CThumbItem {
public:
    // The picture is still to be made; the other bits are the owner's.
    static constexpr DWORD kToLoad = 0x10000000;

    CThumbItem();
    virtual ~CThumbItem();
    CThumbItem(const CThumbItem&) = delete;
    CThumbItem& operator=(const CThumbItem&) = delete;

    CDrawImage* GetPicture() const { return m_pPicture.load(std::memory_order_acquire); }
    DWORD GetFlags() const { return m_dwFlags.load(std::memory_order_acquire); }
    void SetFlags(DWORD dwFlags) { m_dwFlags.store(dwFlags, std::memory_order_release); }
    BOOL IsToLoad() const { return (GetFlags() & kToLoad) ? TRUE : FALSE; }

    // Hands the entry its picture when it has none yet (TRUE); an entry that has one keeps it and
    // the new one is not taken (FALSE: the caller still owns it). Clears the to-load bit.
    BOOL AdoptPicture(CDrawImage* pPicture);

    // The label as it is shown: up to its last "." and in lower case.
    static CString ShownLabel(const CString& label);

    CString m_strPath;   // the picture file; "NoneSel.png" stands for the program's own
    CString m_strLabel;  // the text under the picture

private:
    std::atomic<CDrawImage*> m_pPicture{nullptr};  // owned
    std::atomic<DWORD> m_dwFlags{0};
};
