#include "controls/FontList.h"

#include "controls/CFace.h"
#include "controls/CFontData.h"
#include "framework/font/FontEnumerator.h"

#include <unordered_map>
#include <utility>

CFaceArray* g_FontList = nullptr;

namespace {

// wcsncmp on UTF-16 code units: the first n units, stopping at a terminator.
int compareUnits(const WCHAR* a, const WCHAR* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
        if (a[i] == 0)
            return 0;
    }
    return 0;
}

int unitLength(const WCHAR* s)
{
    int n = 0;
    while (n < LF_FACESIZE && s[n] != 0)
        ++n;
    return n;
}

// Sorts by exchanging i and every later j whose name is smaller than the first n units of
// name i (n the length of name j): a name that begins with another keeps its place to it.
void sortFaces(CFaceArray& faces)
{
    const std::size_t count = faces.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (compareUnits(faces[i]->m_szName, faces[j]->m_szName, unitLength(faces[j]->m_szName)) > 0)
                std::swap(faces[i], faces[j]);
        }
    }
}

void sortSizes(std::vector<CFontData*>& sizes)
{
    const std::size_t count = sizes.size();
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (sizes[j]->m_nSize < sizes[i]->m_nSize)
                std::swap(sizes[i], sizes[j]);
        }
    }
}

} // namespace

void AddFontSize(CFace* pFace, CFontData* pData)
{
    if (!pFace || !pData)
        return;
    for (const CFontData* existing : pFace->m_sizes) {
        if (existing->m_nSize == pData->m_nSize) {
            delete pData;
            return;
        }
    }
    pFace->m_sizes.push_back(pData);
}

BOOL BuildFontList(CFaceArray* pList)
{
    if (!pList)
        return FALSE;
    // Every family the font layer knows: the program's own faces and every other installed
    // scalable family; only TrueType ones are listed. A face keeps at most 31 units of its
    // name, so the full name is kept aside for asking for the family's styles.
    const std::vector<FontEnumerator::Face> families =
        FontEnumerator::families(FontEnumerator::Scope::AllInstalled);
    std::unordered_map<const CFace*, QString> fullNames;
    const std::size_t first = pList->size();
    for (const FontEnumerator::Face& family : families) {
        if (family.fontType != TRUETYPE_FONTTYPE)
            continue;
        auto* pFace = new CFace;
        pFace->SetName(family.faceName);
        pFace->m_nFontType = TRUETYPE_FONTTYPE;
        pFace->m_nCharSet = family.logFont.lfCharSet;
        pList->push_back(pFace);
        fullNames.emplace(pFace, family.faceName);
    }
    sortFaces(*pList);

    for (std::size_t i = first; i < pList->size();) {
        CFace* pFace = (*pList)[i];
        const auto full = fullNames.find(pFace);
        const std::vector<FontEnumerator::Face> styles =
            FontEnumerator::styles(full != fullNames.end() ? full->second : pFace->GetName());
        for (const FontEnumerator::Face& style : styles) {
            if ((style.fontType & TRUETYPE_FONTTYPE) || style.fontType == 0) {
                for (int size : kStandardFontSizes) {
                    LOGFONTW lf = style.logFont;
                    lf.lfHeight = -size;
                    lf.lfWidth = 0;
                    AddFontSize(pFace, new CFontData(lf, size));
                }
            } else {
                const TEXTMETRICW& tm = style.textMetrics;
                AddFontSize(pFace, new CFontData(style.logFont, int(tm.tmHeight - tm.tmInternalLeading)));
            }
        }
        if (pFace->m_sizes.empty()) {
            // A family that vanished since it was listed offers nothing to choose.
            pList->erase(pList->begin() + std::ptrdiff_t(i));
            delete pFace;
            continue;
        }
        sortSizes(pFace->m_sizes);
        ++i;
    }
    return TRUE;
}

CFaceArray* InitFontList()
{
    auto* pList = new CFaceArray;
    BuildFontList(pList);
    return pList;
}

void FreeFontList(CFaceArray* pList)
{
    if (!pList)
        return;
    while (!pList->empty()) {
        CFace* pFace = pList->back();
        pList->pop_back();
        while (!pFace->m_sizes.empty()) {
            delete pFace->m_sizes.back();
            pFace->m_sizes.pop_back();
        }
        delete pFace;
    }
    delete pList;
}

void BuildFontList()
{
    FreeFontList();
    g_FontList = InitFontList();
}

void FreeFontList()
{
    FreeFontList(g_FontList);
    g_FontList = nullptr;
}
