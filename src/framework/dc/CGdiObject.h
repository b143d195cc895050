#pragma once
// Base of the GDI object wrappers. A wrapper owns its handle the way the framework's does:
// DeleteObject (or the destructor) deletes the object; Detach hands the handle to the caller,
// who deletes it with ::DeleteObject. A device context keeps what it has selected alive on its
// own, so deleting a selected object never leaves the DC with a dangling object.
#include "framework/dc/GdiConst.h"

#include <memory>

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    // The permanent wrapper of a handle, or a temporary one owned by this thread's temporary
    // map (freed by DeleteTempMap, which the idle loop calls). Null for an unknown handle.
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    // The same for shared data a DC holds (the object may have been deleted while selected).
    static CGdiObject* FromData(const std::shared_ptr<GdiObjectData>& data);
    static void DeleteTempMap();

    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject() const { return m_hObject != nullptr; }

    // Copies the object's LOGPEN / EXTLOGPEN / LOGBRUSH / LOGFONTW / BITMAP record; with a null
    // buffer returns the size needed. 0 on failure.
    int GetObject(int nCount, void* lpObject) const;
    UINT GetObjectType() const;

    bool operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }
    bool operator!=(const CGdiObject& o) const { return m_hObject != o.m_hObject; }

    // The shared data behind the handle (for device contexts).
    const std::shared_ptr<GdiObjectData>& GetData() const { return m_ref; }

protected:
    // Registers freshly made data in the handle table and attaches it (an object held before
    // is deleted first).
    BOOL AttachNew(std::shared_ptr<GdiObjectData> data);

private:
    std::shared_ptr<GdiObjectData> m_ref;
    bool m_bTemporary = false;
    friend struct GdiTempMap;
};

// Win32 functions on handles.
HGDIOBJ GetStockObject(int nIndex);
BOOL DeleteObject(HGDIOBJ hObject);
UINT GetObjectType(HGDIOBJ hObject);
