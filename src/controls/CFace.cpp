/*
 * Stores a face name in a fixed, zero-terminated buffer and converts it to and from QString.
 */
#include "controls/CFace.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CFace, CObject)

CFace::~CFace()
{
    // The sizes belong to whoever frees the list.
    m_sizes.clear();
}

QString CFace::GetName() const
{
    int n = 0;
    while (n < LF_FACESIZE && m_szName[n] != 0)
        ++n;
    return QString::fromUtf16(m_szName, n);
}

void CFace::SetName(const QString& name)
{
    const int n = int(std::min<qsizetype>(name.size(), LF_FACESIZE - 1));
    for (int i = 0; i < n; ++i)
        m_szName[i] = name[i].unicode();
    // Zeroing the tail guarantees a terminator and removes leftovers of a longer earlier name.
    std::fill(m_szName + n, m_szName + LF_FACESIZE, WCHAR(0));
}
