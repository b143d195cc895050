/*
 * Builds the list of installed TrueType faces with their sizes, and fills and reads the face and
 * size combos from it. Enumeration gives the families, which are sorted before each is asked for
 * its styles; the styles become size records, and a face without any is dropped. The combos hold
 * only text and list indexes, so a selected item leads back to its face through FaceOfComboItem
 * and the same list must be passed each time. g_FontList is the shared instance, owned here
 * through BuildFontList and FreeFontList.
 */
#include "controls/FontList.h"

#include "controls/CFace.h"
#include "controls/CFontData.h"
#include "framework/font/FontEnumerator.h"
#include "framework/listctrl/CComboBox.h"

#include <algorithm>
#include <climits>
#include <iterator>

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
    // The limit comes first, so a name that fills the array without a terminator is not read past
    // its end.
    while (n < LF_FACESIZE && s[n] != 0)
        ++n;
    return n;
}

// Sorts by exchanging i and every later j whose name is smaller than the first n units of
// name i (n the length of name j): a name that begins with another keeps its place to it.
void sortFaces(CFaceArray& faces)
{
    const std::size_t count = faces.size();
    // Adding 1 to i rather than taking 1 from count matters for an empty list, where the unsigned
    // count - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            // With "Arial Black" at i and "Arial" at j only 5 units are compared; they are equal,
            // so the two are not exchanged.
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
            // The face takes over pData or it is deleted here, so the caller must not use the
            // pointer after the call.
            delete pData;
            return;
        }
    }
    pFace->m_sizes.push_back(pData);
}

BOOL BuildFontList(CFaceArray* pList)
{
    // Every family the font layer knows: the program's own faces and every other installed
    // scalable family.
    FontFamilySource source;
    source.families = [] { return FontEnumerator::families(FontEnumerator::Scope::AllInstalled); };
    source.styles = [](const QString& name) { return FontEnumerator::styles(name); };
    return BuildFontList(pList, source);
}

BOOL BuildFontList(CFaceArray* pList, const FontFamilySource& source)
{
    if (!pList || !source.families || !source.styles)
        return FALSE;
    // Only TrueType families are listed. A face keeps at most 31 units of its name, so the
    // full name is kept aside for asking for the family's styles.
    const std::vector<FontEnumerator::Face> families = source.families();
    // The key is the face's address, which stays the same while sortFaces moves the pointers
    // about.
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

    // i moves on only when a face is kept; after an erase the next face already stands at i.
    for (std::size_t i = first; i < pList->size();) {
        CFace* pFace = (*pList)[i];
        const auto full = fullNames.find(pFace);
        const std::vector<FontEnumerator::Face> styles =
            source.styles(full != fullNames.end() ? full->second : pFace->GetName());
        for (const FontEnumerator::Face& style : styles) {
            // A scalable style gets one record for each standard size. Several styles of a family
            // offer the same sizes, and AddFontSize keeps the first, so the records come from the
            // earliest style that has the size.
            if ((style.fontType & TRUETYPE_FONTTYPE) || style.fontType == 0) {
                for (int size : kStandardFontSizes) {
                    LOGFONTW lf = style.logFont;
                    // A negative height asks for the character height without internal leading,
                    // and width 0 leaves the width to the font's own proportions.
                    lf.lfHeight = -size;
                    lf.lfWidth = 0;
                    AddFontSize(pFace, new CFontData(lf, size));
                }
            } else {
                const TEXTMETRICW& tm = style.textMetrics;
                // A style of fixed size gives one entry, its cell height less the internal
                // leading: 16 and 3 make 13.
                AddFontSize(pFace, new CFontData(style.logFont, int(tm.tmHeight - tm.tmInternalLeading)));
            }
        }
        if (pFace->m_sizes.empty()) {
            // A family that vanished since it was listed offers nothing to choose.
            pList->erase(pList->begin() + std::ptrdiff_t(i));
            delete pFace;
            continue;
        }
        // FillSizeCombo relies on this ascending order to find the nearest smaller size.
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
            // The list owns the faces and each face's size records, so the records are deleted
            // while the face that points to them still exists.
            delete pFace->m_sizes.back();
            pFace->m_sizes.pop_back();
        }
        delete pFace;
    }
    delete pList;
}

void BuildFontList()
{
    // Rebuilding deletes the old faces, so pointers taken from SharedFontList or FaceOfComboItem
    // before this call are no longer valid.
    FreeFontList();
    g_FontList = InitFontList();
}

CFaceArray* SharedFontList()
{
    if (!g_FontList)
        BuildFontList();
    return g_FontList;
}

void FreeFontList()
{
    FreeFontList(g_FontList);
    g_FontList = nullptr;
}

// ---- face and size combos ----------------------------------------------------------------------

int ParseLeadingInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' ||
                     text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        // value is at most 2147483648 before this step, so ten times that plus a digit fits in 64
        // bits. The cap is one above INT_MAX so that a negated number can still reach INT_MIN;
        // "3000000000" ends as 2147483647 and " -12pt" as -12.
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1; // saturates instead of wrapping
        ++i;
    }
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

CFace* FaceOfComboItem(const CFaceArray* pList, const CComboBox* pFaceCombo, int nItem)
{
    if (!pList || !pFaceCombo || nItem < 0 || nItem >= pFaceCombo->GetCount())
        return nullptr;
    const DWORD_PTR index = pFaceCombo->GetItemData(nItem);
    // Item data that is no index into this list gives null instead of a read outside the array.
    return index < pList->size() ? (*pList)[index] : nullptr;
}

void FillFaceCombo(const CFaceArray* pList, CComboBox* pFaceCombo, BOOL bOnlyBig5)
{
    if (!pFaceCombo)
        return;
    pFaceCombo->ResetContent();
    if (!pList)
        return;
    for (std::size_t i = 0; i < pList->size(); ++i) {
        const CFace* pFace = (*pList)[i];
        if (bOnlyBig5 && pFace->m_nCharSet != CHINESEBIG5_CHARSET)
            continue;
        const int item = pFaceCombo->AddString(CString(pFace->GetName()));
        // The list index is stored because the item number differs once faces are left out: if
        // only faces 0 and 3 pass the filter, items 0 and 1 carry 0 and 3.
        if (item >= 0)
            pFaceCombo->SetItemData(item, DWORD_PTR(i));
    }
}

namespace {

// The number the selected item of a size combo shows; 0 with nothing selected.
int SelectedNumber(const CComboBox* pCombo)
{
    const int sel = pCombo->GetCurSel();
    if (sel < 0)
        return 0;
    CString text;
    pCombo->GetLBText(sel, text);
    return ParseLeadingInt(text);
}

} // namespace

void FillSizeCombo(const CFaceArray* pList, CComboBox* pFaceCombo, CComboBox* pSizeCombo, LOGFONTW* pLogFont)
{
    if (!pFaceCombo || !pSizeCombo || !pLogFont)
        return;
    const CFace* pFace = FaceOfComboItem(pList, pFaceCombo, pFaceCombo->GetCurSel());
    if (!pFace)
        return;
    // The old size must be read before ResetContent empties the combo.
    const int previous = SelectedNumber(pSizeCombo);
    pSizeCombo->ResetContent();
    std::copy(std::begin(pFace->m_szName), std::end(pFace->m_szName), std::begin(pLogFont->lfFaceName));
    pLogFont->lfFaceName[LF_FACESIZE - 1] = 0;
    int chosen = -1;
    for (std::size_t k = 0; k < pFace->m_sizes.size(); ++k) {
        const CFontData* pData = pFace->m_sizes[k];
        pSizeCombo->AddString(CString(QString::number(pData->m_nSize)));
        // The sizes ascend, so the last one to pass is the largest not above the previous: after
        // 13, a list of 8, 9, 10, 11, 12, 14 ends on 12. The k == 0 case gives the first size when
        // all are larger. k also serves as the item number, which needs a combo that keeps the
        // order of adding.
        if (k == 0 || pData->m_nSize <= previous) {
            chosen = int(k);
            pLogFont->lfCharSet = pData->m_logFont.lfCharSet;
            pLogFont->lfOutPrecision = pData->m_logFont.lfOutPrecision;
            pLogFont->lfPitchAndFamily = pData->m_logFont.lfPitchAndFamily;
        }
    }
    pSizeCombo->SetCurSel(chosen);
}

void GetSelectedFontHeight(const CFaceArray* pList, CComboBox* pFaceCombo, CComboBox* pSizeCombo, LONG* pHeight)
{
    if (!pFaceCombo || !pSizeCombo || !pHeight)
        return;
    const CFace* pFace = FaceOfComboItem(pList, pFaceCombo, pFaceCombo->GetCurSel());
    if (!pFace)
        return;
    const int size = SelectedNumber(pSizeCombo);
    for (const CFontData* pData : pFace->m_sizes) {
        // Sizes are unique within a face, so the first match is the only one. With nothing
        // selected the number is 0, which matches none of the standard sizes.
        if (pData->m_nSize == size) {
            *pHeight = pData->m_logFont.lfHeight;
            return;
        }
    }
}
