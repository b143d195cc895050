#pragma once
// Run-time class macros for CObject-derived classes.
//
//   class CShape : public CObject {
//       DECLARE_SERIAL(CShape)
//   public:
//       void Serialize(CArchive& ar) override;
//   };
//   IMPLEMENT_SERIAL(CShape, CObject, 0)        // in CShape.cpp
//
// DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC: GetRuntimeClass and IsKindOf only.
// DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE: also created by name (the class needs a default
//   constructor); registered, schema 0xFFFF (not serialisable).
// DECLARE_SERIAL / IMPLEMENT_SERIAL: created by name and read from archives with the schema
//   given (or'ed with VERSIONABLE_SCHEMA to accept older schemas). `ar >> pShape` reads a
//   CShape* through CArchive's operator>> for pointers to CObject-derived classes.
//
// RUNTIME_CLASS(X) is the class record, a const CRuntimeClass*. The DECLARE_* macros leave
// the class body in public access.
#include "framework/object/CRuntimeClass.h"

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                              \
public:                                                                                          \
    static const CRuntimeClass class##class_name;                                                \
    static const CRuntimeClass* GetThisClass() { return &class##class_name; }                    \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                            \
    DECLARE_DYNAMIC(class_name)                                                                  \
public:                                                                                          \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define VELMET_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)               \
    const CRuntimeClass class_name::class##class_name = {                                        \
        #class_name, int(sizeof(class_name)), UINT(schema), create, RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                           \
    VELMET_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                         \
    CObject* class_name::CreateObject() { return new class_name; }                               \
    VELMET_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject) \
    static const CRuntimeClassInit velmetClassInit_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                   \
    CObject* class_name::CreateObject() { return new class_name; }                               \
    VELMET_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
    static const CRuntimeClassInit velmetClassInit_##class_name(RUNTIME_CLASS(class_name));
