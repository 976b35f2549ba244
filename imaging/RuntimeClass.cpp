/*
 * Defines the root class record and the record lookups. IsKindOf walks the object's chain of base
 * records. FromName matches a name exactly against three fixed records and returns null for no
 * match or a null name.
 */
#include "imaging/RuntimeClass.h"

#include "imaging/Image.h"

#include <cstring>
#include <new>

namespace imaging {

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the record itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    static const CRuntimeClass* const known[] = {
        &CObject::classCObject, &CProjectObject::classCProjectObject, &CImage::classCImage};
    for (const CRuntimeClass* c : known)
        if (className && std::strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

}  // namespace imaging
