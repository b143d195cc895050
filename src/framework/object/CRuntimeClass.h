#pragma once
// The run-time class record of a CObject-derived class: its name, size, schema, creation
// function and base class. One constant record per class is defined by the IMPLEMENT_*
// macros (RuntimeClassMacros.h). Serialisable and dynamically creatable classes are also
// entered in a process-wide registry, so that an archive can create an object from the class
// name it finds in a stream.
#include "framework/core/WinTypes.h"

class CObject;
class CArchive;

// Or'ed into a class's schema: an older stored schema is accepted and handed to Serialize
// through CArchive::GetObjectSchema instead of raising badSchema.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)(); // null: not dynamically creatable
    const CRuntimeClass* m_pBaseClass;

    // A new object of this class, or null when the class cannot be created by name.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    bool IsSerializable() const { return m_wSchema != 0xFFFFu && m_pfnCreateObject != nullptr; }

    // Looks a registered class up by its exact (case-sensitive) name; null when unknown.
    static const CRuntimeClass* FromName(const char* className);
    static const CRuntimeClass* FromName(const char* className, int length);

    // Enters a class in the registry. The IMPLEMENT_SERIAL and IMPLEMENT_DYNCREATE macros do
    // this at static initialisation; the program also calls it from its list of serialisable
    // classes, because a static library may drop an object file nobody references. Registering
    // the same record again is harmless; returns false when another record already holds the
    // name (the first one stays). The record and its name must live as long as the process.
    static bool RegisterClass(const CRuntimeClass* pClass);
};

// Used by the IMPLEMENT_* macros: registers a class while static objects are constructed.
struct CRuntimeClassInit {
    explicit CRuntimeClassInit(const CRuntimeClass* pClass) { CRuntimeClass::RegisterClass(pClass); }
};
