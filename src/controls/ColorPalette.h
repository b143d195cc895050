#pragma once
// The palette shared by every colour button of the run: 45 fixed colours and 9 custom slots
// with their recency ranks. Slot 8 is the no-colour cell (it keeps its table colour).
#include "framework/core/WinTypes.h"

#include <QByteArray>

#include <array>

class CArchive;

class ColorPalette {
public:
    static constexpr int kColours = 54;
    static constexpr int kFixed = 45;          // indexes 0 to 44
    static constexpr int kNoColourIndex = 8;
    static constexpr BYTE kNewestRank = 46;
    static constexpr BYTE kOldestRank = 54;
    static constexpr int kRecordSize = kColours * 4 + kColours; // 270 bytes

    ColorPalette();

    // The one palette of the run.
    static ColorPalette& Shared();

    COLORREF Color(int index) const { return m_colors[size_t(index)]; }
    BYTE Rank(int index) const { return m_order[size_t(index)]; }

    // The first palette entry equal to clr; when none is, the least recently used custom slot
    // takes clr. Returns the index.
    int LookUp(COLORREF clr);
    // A custom slot (45 to 53) becomes the most recently used; fixed indexes change nothing.
    void MarkUsed(int index);

    // The record: the 54 colours (4 bytes each, index order) then the 54 order bytes.
    QByteArray ToRecord() const;
    // Takes a record of exactly kRecordSize bytes whose order bytes are valid (1 to 45 for the
    // fixed entries, a permutation of 46 to 54 for the custom ones); anything else is refused
    // (false) and the palette stays as it was.
    bool FromRecord(const QByteArray& record);
    // Stores or loads the record; a short or invalid record raises CArchiveException and
    // leaves the palette unchanged.
    void Serialize(CArchive& ar);

private:
    std::array<COLORREF, kColours> m_colors {};
    std::array<BYTE, kColours> m_order {};
};
