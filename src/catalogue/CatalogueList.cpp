/*
 * Turns the profiles' zero-separated key lists into pairs of parallel string lists, where a key or
 * code and its caption share an index. ReadGroups sets the code and its groups; ReadEntries then
 * takes a position in those groups, so it depends on the code read last. ReadSection sets a code
 * without groups and reads its entries in one call. Reads clear the old lists before testing the
 * profiles pointer, so a null pointer leaves them empty.
 */
#include "catalogue/CatalogueList.h"

#include "settings/CProgramProfiles.h"

QStringList CatalogueList::SplitKeys(const CString& keys, bool bUpper)
{
    // Skipping empty parts drops the piece after the last terminator: "A", zero, "B", zero gives
    // two keys, not three.
    QStringList items = QString(keys).split(QChar(0), Qt::SkipEmptyParts);
    if (bUpper) {
        for (QString& item : items)
            item = item.toUpper();
    }
    return items;
}

void CatalogueList::ReadGroups(CProgramProfiles* pProfiles, const CString& code)
{
    m_code = code;
    m_listCode = code;
    m_groupCodes.clear();
    m_groupCaptions.clear();
    m_keys.clear();
    m_captions.clear();
    if (!pProfiles)
        return;
    CString section(code);
    section += u"s";
    const QStringList details = SplitKeys(pProfiles->GetDetailCatyKeys(section), m_bUpperKeys);
    if (details.isEmpty())
        return;
    CString all;
    all.LoadString(IDS_ALL);
    m_groupCodes << QString(code);
    m_groupCaptions << QString(all);
    for (const QString& detail : details) {
        m_groupCodes << detail;
        m_groupCaptions << QString(pProfiles->GetDetailCatyString(section, CString(detail)));
    }
}

// With the code and one detail code as groups, position 1 reads the detail list, while -1, 0 and 2
// read the code's own.
void CatalogueList::ReadEntries(CProgramProfiles* pProfiles, int nGroup)
{
    m_keys.clear();
    m_captions.clear();
    // The code's own group: the first position, or any position naming the code itself.
    const bool own = nGroup <= 0 || nGroup >= m_groupCodes.size() ||
                     QString::compare(m_groupCodes.at(nGroup), m_code, Qt::CaseInsensitive) == 0;
    m_listCode = own ? m_code : CString(m_groupCodes.at(nGroup));
    if (!pProfiles)
        return;
    m_keys = SplitKeys(own ? pProfiles->GetCfgKeys(m_code) : pProfiles->GetDetailCatyKeys(m_listCode), m_bUpperKeys);
    for (const QString& key : m_keys)
        m_captions << QString(own ? pProfiles->GetCfgString(m_code, CString(key))
                                  : pProfiles->GetDetailCatyString(m_listCode, CString(key)));
}

void CatalogueList::ReadSection(CProgramProfiles* pProfiles, const CString& section)
{
    m_code = section;
    m_groupCodes.clear();
    m_groupCaptions.clear();
    ReadEntries(pProfiles, 0);
}

int CatalogueList::FindGroup(const CString& code) const
{
    for (int i = 0; i < m_groupCodes.size(); ++i)
        if (QString::compare(m_groupCodes.at(i), code, Qt::CaseInsensitive) == 0)
            return i;
    // Position 0 is also the answer without groups, so check HasGroups before indexing with it.
    return 0;
}

// Call this after the read, which would clear the entry again.
void CatalogueList::PrependEntry(const QString& key, const QString& caption)
{
    m_keys.prepend(key);
    m_captions.prepend(caption);
}

int CatalogueList::FindEntry(const CString& key) const
{
    for (int i = 0; i < m_keys.size(); ++i)
        if (QString::compare(m_keys.at(i), key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
