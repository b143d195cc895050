#include "document/NameList.h"

CString NameList::GetValue(int nRow, int nColumn) const
{
    if (nRow < 0 || nRow >= GetRowCount() || nColumn < 0 || nColumn >= kTextColumns)
        return CString();
    const std::vector<CString>& column = nColumn == 0 ? m_nameColumn : m_extraColumns[nColumn - 1];
    return size_t(nRow) < column.size() ? column[size_t(nRow)] : CString();
}

void NameList::SetCaptions(const CString& captions)
{
    m_columnTokens.clear();
    CString rest = captions;
    CString piece;
    for (int i = 0; i < kTextColumns; ++i) {
        const int comma = rest.Find(u',');
        if (comma >= 0) {
            piece = rest.Left(comma);
            rest = rest.Mid(comma + 1);
        } else if (i == 0 || !rest.IsEmpty()) {
            piece = rest;
            rest.Empty();
        }
        CString caption = piece;
        caption.Trim();
        m_columnTokens.push_back(CString("<") + caption + CString(">"));
    }
}

void NameList::AddRow(const CString& name, const std::vector<CString>& extras, const CString& picture)
{
    m_nameColumn.push_back(name);
    for (int i = 0; i < 5; ++i)
        m_extraColumns[i].push_back(size_t(i) < extras.size() ? extras[size_t(i)] : CString());
    m_pictureColumn.push_back(picture);
}

void NameList::ClearRows()
{
    m_nameColumn.clear();
    for (auto& column : m_extraColumns)
        column.clear();
    m_pictureColumn.clear();
}
