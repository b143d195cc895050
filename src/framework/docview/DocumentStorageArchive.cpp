/*
 * Keeps each thread's live marker objects as a linked stack running from newest to oldest, so
 * markers on one thread must be destroyed in reverse order of construction.
 */
#include "framework/docview/DocumentStorageArchive.h"

namespace {
thread_local const DocumentStorageArchive* t_innermost = nullptr;
}

DocumentStorageArchive::DocumentStorageArchive(const CArchive& ar) : m_pArchive(&ar), m_pPrevious(t_innermost)
{
    t_innermost = this;
}

DocumentStorageArchive::~DocumentStorageArchive() { t_innermost = m_pPrevious; }

bool DocumentStorageArchive::IsMarked(const CArchive& ar)
{
    for (const DocumentStorageArchive* p = t_innermost; p; p = p->m_pPrevious)
        if (p->m_pArchive == &ar)
            return true;
    return false;
}
