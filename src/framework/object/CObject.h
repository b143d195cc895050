#pragma once
// Root of the framework's object classes: run-time class information (GetRuntimeClass,
// IsKindOf) and persistence through CArchive (Serialize). Derived classes use the macros of
// RuntimeClassMacros.h to get a class record of their own.
#include "framework/object/CRuntimeClass.h"
#include "framework/object/RuntimeClassMacros.h"

class CArchive;

class CObject {
public:
    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's members; CObject itself has none.
    virtual void Serialize(CArchive& ar);

    // True when the object's class is pClass or derives from it.
    bool IsKindOf(const CRuntimeClass* pClass) const;
    bool IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFFu; }

protected:
    CObject() = default;
    // Derived classes may copy themselves; a bare CObject is never copied or sliced.
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
