#pragma once
// Base of every object lying on a page: position, tracking and resize-start rectangles, border
// and fill, owning document and hyperlink; the shared part of the object record; default
// handles, hit testing, moving and invalidation.
#include "document/BorderBlock.h"
#include "document/FillBlock.h"
#include "framework/core/CPoint.h"
#include "framework/core/CRect.h"
#include "framework/cursor/CursorHandle.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

class CDC;
class CDtpDocument;
class CDtpPage;
class CObList;
class CDtpView;

class CDtpObj : public CObject {
    DECLARE_SERIAL(CDtpObj)
public:
    CDtpObj();
    explicit CDtpObj(const CRect& position);
    ~CDtpObj() override;

    void Serialize(CArchive& ar) override;

    virtual FillBlock* GetFillBlock();
    virtual BorderBlock* GetBorderBlock();
    virtual CRect* GetPosition();
    virtual void Draw(CDC* pDC, CDtpView* pView, int nFlag);
    virtual void DrawFrame(CDC* pDC, UINT nMilliseconds);
    virtual void PreRender(CDC* pDC, float fScale);
    virtual UINT GetAnimationLength();
    virtual BOOL IsLoopingAnimation();
    virtual void DrawBuffered(CDC* pDC, CDtpView* pView);
    virtual void DrawTracker(CDC* pDC);
    virtual BOOL MoveTo(const CRect& position, CDtpView* pView, int nFlag);
    virtual int HitTest(int x, int y, CDtpView* pView, BOOL bSelected);
    virtual BOOL Intersects(const CRect& rect);
    virtual void MoveHandleTo(int nHandle, int x, int y, CDtpView* pView, BOOL bKeepAspect);
    virtual BOOL OnOpen(CDtpView* pView, int nFlag);
    virtual void CopyFrom(CDtpObj* pOther);
    virtual CDtpObj* Clone(CDtpPage* pPage);
    virtual void FreeMembers();
    virtual int GetHandleCount();
    virtual CPoint GetHandle(int nHandle);
    virtual HCURSOR GetHandleCursor(int nHandle);
    virtual void SetBorderBlock(const BorderBlock& block);
    virtual void SetFillBlock(const FillBlock& block);
    virtual void Refresh(CDtpView* pView, BOOL bFlag);
    // Writes *pRect and returns it.
    virtual CRect GetInvalidRect(CRect* pRect, CDtpView* pView);
    virtual BOOL IsFixedInPlace();
    virtual BOOL ReservedQuery();
    virtual BOOL IsAnimatedImage();
    virtual BOOL IsEmptyPlaceholder();
    virtual void ReservedNotify();
    virtual void Offset(int dx, int dy);
    virtual void DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch);
    virtual int PreflightCheck(int nArgument);
    // FALSE here; graphic objects answer their lock flag.
    virtual BOOL IsLocked() const;
    // Called after an undo has put back a recorded state: rebuilds what the object derives from
    // its stored fields (nothing here).
    virtual void RestoredByUndo();
    // The part a calendar page gives the object (a day picture, a month caption...); 0 here and
    // for kinds a calendar does not lay out, which keep it so.
    virtual int GetCalendarRole() const;
    virtual void SetCalendarRole(int nRole);

    // Tells the document's views that this object's area changed.
    void UpdateAllViews();
    CRect GetHandleRect(int nHandle, CDtpView* pView);
    // A dotted XOR outline; drawing it twice restores the pixels.
    static void DrawXorRect(CDC* pDC, const CRect& rect);
    // Far beyond any page: a damaged position with a side outside it is not drawn, as its
    // widths, heights and centres would overflow.
    static constexpr LONG kMaxCoordinate = 1 << 28;
    static bool Reasonable(const RECT& r)
    {
        for (LONG v : {r.left, r.top, r.right, r.bottom})
            if (v > kMaxCoordinate || v < -kMaxCoordinate) return false;
        return true;
    }

    // Reads a counted list of object records (a page's objects, a group's members) onto the end
    // of list, giving each the document pDoc. A reference to an object read before, or to
    // pOwner, would give that object a second owner: it is the archive's bad-index error. On an
    // error the objects read so far stay in list for the caller to delete.
    static void ReadOwnedObjects(CArchive& ar, CObList& list, CDtpDocument* pDoc, const CObject* pOwner);
    // Writes list as a counted list of object records.
    static void WriteOwnedObjects(CArchive& ar, const CObList& list);
    // Deletes every object of list, last first, with what each owns.
    static void DeleteObjects(CObList& list);

    // Marks an archive as the clipboard's object block while it lives: records then leave out
    // the fields that only one kind of document keeps (the e-diary's), so a block copied from
    // any kind reads the same into any other.
    class ClipboardRecords {
    public:
        explicit ClipboardRecords(const CArchive& ar);
        ~ClipboardRecords();
        ClipboardRecords(const ClipboardRecords&) = delete;
        ClipboardRecords& operator=(const ClipboardRecords&) = delete;

    private:
        const CArchive* m_pPrevious;
    };
    // Whether ar is the clipboard's object block (a ClipboardRecords lives for it on this thread).
    static bool IsClipboardRecord(const CArchive& ar);

    CDtpDocument* GetDocument() const { return m_pDocument; }

    SHORT m_nLeading = 0;
    // The blocks are packed; starting them on 4-byte boundaries keeps their 32-bit fields aligned.
    alignas(4) BorderBlock m_border;
    alignas(4) FillBlock m_fill;
    CRect m_position, m_rectTracking, m_rectResizeStart;
    CDtpDocument* m_pDocument = nullptr; // not owned
    CString m_strHyperlink;

protected:
    // The last step of Clone: gives pClone this object's border and fill, and adds it to pPage
    // when one is given.
    CDtpObj* FinishClone(CDtpObj* pClone, CDtpPage* pPage) const;
    // rect (page units) as the view's client pixels to repaint, with room for the selection
    // handles when the object is selected there.
    CRect RepaintRectOnView(CRect rect, CDtpView* pView);
};
