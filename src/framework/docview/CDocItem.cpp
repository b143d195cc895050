#include "framework/docview/CDocItem.h"

#include "framework/docview/COleDocument.h"
#include "framework/object/RuntimeClassMacros.h"

IMPLEMENT_SERIAL(CDocItem, CObject, 0)

CDocItem::CDocItem() = default;

CDocItem::~CDocItem()
{
    // An item deleted while still listed leaves its document's list.
    if (m_pDocument)
        m_pDocument->RemoveItem(this);
}

BOOL CDocItem::IsBlank() const { return FALSE; }
