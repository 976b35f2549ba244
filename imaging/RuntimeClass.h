#pragma once

// Run-time class records of the image objects: class name, schema number,
// base class and a creation function, so that a stored object can be
// recreated by name.

#include <cstdint>

namespace imaging {

class CArchive;
class CObject;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    unsigned m_wSchema;
    CObject* (*m_pfnCreateObject)();  // null for abstract classes
    const CRuntimeClass* m_pBaseClass;

    // A new default object, or null when the class has no creation
    // function or memory is exhausted.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered record of that name, or null.
    static const CRuntimeClass* FromName(const char* className);
};

// The root of the serialisable objects.
class CObject {
  public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& archive);

    bool IsKindOf(const CRuntimeClass* cls) const;
    static const CRuntimeClass classCObject;

  protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

}  // namespace imaging
