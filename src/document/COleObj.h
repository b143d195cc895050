#pragma once
// An object of another program on a page (an embedded or linked OLE object). It is not a
// graphic object: it cannot be turned, flipped or locked. Its client item keeps the other
// program's data exactly as read; no program can open the object here, so the page shows the
// item's cached picture (or a framed placeholder) and opening it says so.
#include "document/CDtpObj.h"
#include "framework/core/CSize.h"

class CDtpClientItem;

class COleObj : public CDtpObj {
    DECLARE_SERIAL(COleObj)
public:
    // The message of opening and of the web-print check.
    static constexpr UINT kNotSupportedMessage = 62503;

    COleObj();
    explicit COleObj(const CRect& position);
    // Deletes the item when it belongs to this object, and with it the item's sub-storage.
    ~COleObj() override;

    // After the object record: the record value (0), the extent (two 16-bit values before
    // version 0x200, else two 32-bit ones) and the client item as an object.
    void Serialize(CArchive& ar) override;
    // The item's picture on the position (a placeholder without one); with nFlag set, the
    // item's frame as well (dotted for a linked item).
    void Draw(CDC* pDC, CDtpView* pView, int nFlag) override;
    // Handed to the main window, which draws the object on the user-interface thread.
    void DrawFrame(CDC* pDC, UINT nMilliseconds) override;
    // No program can open the object: says so and returns FALSE.
    BOOL OnOpen(CDtpView* pView, int nFlag) override;
    // A new object with a copy of the item (its storage byte for byte) under a new item
    // number; the border and fill blocks come along, the extent does not.
    CDtpObj* Clone(CDtpPage* pPage) override;
    void Refresh(CDtpView* pView, BOOL bFlag) override;
    // The object fitted into rect (stretched, or keeping its proportions), for previews.
    void DrawInRect(CDC* pDC, const CRect& rect, BOOL bStretch) override;
    // Web printing takes no OLE objects: reported, and the document is not ready (2).
    int PreflightCheck(int nArgument) override;

    // The item, when it points back to this object.
    CDtpClientItem* GetOwnItem() const;

    SHORT m_nRecordValue = 0;
    CDtpClientItem* m_pClientItem = nullptr; // owned when it points back
    CSize m_sizeExtent{0, 0};                // HIMETRIC, (0, 0) until taken over
};
