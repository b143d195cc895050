#pragma once
// The document's mail-merge list as text boxes and pictures read it: a name column, five further
// text columns and a picture column of equal length (one entry per row), and the six placeholders
// of the text columns, each "<" + caption + ">". Kept while the program runs, never stored.
#include "framework/strings/CString.h"

#include <vector>

class NameList {
public:
    static constexpr int kTextColumns = 6;

    // Number of rows.
    int GetRowCount() const { return int(m_nameColumn.size()); }
    // Column nColumn (0 the name, 1 to 5 the extra columns) of row nRow; empty outside the list.
    CString GetValue(int nRow, int nColumn) const;
    // Sets the six placeholders from a caption text: cut six times at its next comma (the whole
    // rest when no comma is left), each piece trimmed and put between angle brackets.
    void SetCaptions(const CString& captions);
    // Appends one row to all seven columns.
    void AddRow(const CString& name, const std::vector<CString>& extras, const CString& picture);
    // Empties the seven columns (the placeholders stay).
    void ClearRows();

    std::vector<CString> m_nameColumn;
    std::vector<CString> m_extraColumns[5];
    std::vector<CString> m_pictureColumn;
    std::vector<CString> m_columnTokens;   // six placeholders, in column order
};
