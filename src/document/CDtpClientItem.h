#pragma once
// The client item of an OLE object on a page: the framework's item (record and storage kept
// exactly as read) with the page object it belongs to. No program can run the object here, so
// the item is shown by its cached presentation picture, or by a framed placeholder when the
// storage holds none that can be read.
#include "framework/core/CRect.h"
#include "framework/docview/COleClientItem.h"

class CDC;
class COleObj;
class CDtpDocument;

class CDtpClientItem : public COleClientItem {
    DECLARE_SERIAL(CDtpClientItem)
public:
    // The item joins pContainer's item list when one is given.
    explicit CDtpClientItem(CDtpDocument* pContainer = nullptr, COleObj* pOleObj = nullptr);
    // Lets go of its page object, which then has no item.
    ~CDtpClientItem() override;

    // The framework's item record, unchanged.
    void Serialize(CArchive& ar) override;

    // Takes over the item's extent (HIMETRIC): the first time it sizes the page object from it
    // (to hundredths of an inch), later it scales the object by the change. Whether anything
    // changed.
    BOOL UpdateFromExtent();

    // Draws the cached presentation into rect (logical units of pDC); FALSE when there is
    // none that can be drawn (then nothing was drawn).
    BOOL DrawPresentation(CDC* pDC, const CRect& rect);
    // The framed placeholder of an item without a picture.
    static void DrawPlaceholder(CDC* pDC, const CRect& rect);

    COleObj* m_pOleObj = nullptr; // not owned
    // Whether the tool box and the shape tool box were shown when the item was activated in
    // place (never, here: no item is activated).
    BOOL m_bToolBoxVisible = FALSE;
    BOOL m_bShapeToolBoxVisible = FALSE;

private:
    // The presentation, read once from the storage.
    void LoadPresentation();
    bool m_bPresentationLoaded = false;
    bool m_bHasPresentation = false;
    Presentation m_presentation;
};
