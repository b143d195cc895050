#pragma once
// Hand-made font lists for the font control tests.
#include "controls/CFace.h"
#include "controls/CFontData.h"
#include "controls/FontList.h"
#include "framework/font/FontRecords.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace fonttest {

struct ListDeleter {
    void operator()(CFaceArray* p) const { FreeFontList(p); }
};
using ListPtr = std::unique_ptr<CFaceArray, ListDeleter>;

// A list of faces, each with the standard sizes (a symbol face among them).
inline ListPtr HandList(const std::vector<std::pair<QString, BYTE>>& faces)
{
    ListPtr list(new CFaceArray);
    for (const auto& [name, charSet] : faces) {
        auto* f = new CFace;
        f->SetName(name);
        f->m_nFontType = TRUETYPE_FONTTYPE;
        f->m_nCharSet = charSet;
        for (int size : kStandardFontSizes) {
            LOGFONTW lf{};
            lf.lfHeight = -size;
            lf.lfCharSet = charSet;
            lf.lfOutPrecision = BYTE(size); // tells the sizes apart
            lf.lfPitchAndFamily = BYTE(100 + size);
            AddFontSize(f, new CFontData(lf, size));
        }
        list->push_back(f);
    }
    return list;
}

} // namespace fonttest
