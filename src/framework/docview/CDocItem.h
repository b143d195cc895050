#pragma once
// An item kept in a COleDocument's item list (an embedded object's client item). The item list
// owns its items; an item knows the document that holds it.
#include "framework/object/CObject.h"

class COleDocument;

class CDocItem : public CObject {
    DECLARE_SERIAL(CDocItem)
public:
    CDocItem();
    ~CDocItem() override;

    COleDocument* GetDocument() const { return m_pDocument; }
    // A blank item has nothing worth keeping and is left out when the document is written.
    virtual BOOL IsBlank() const;

protected:
    friend class COleDocument;
    COleDocument* m_pDocument = nullptr;
};
