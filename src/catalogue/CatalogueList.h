#pragma once
// One list of the catalogue profiles, read afresh each time it is asked for: the groups of a
// code (when the code has a third level) and the entries of the chosen group, each entry a key
// (a file name) with its display name.
//
// A code has a third level exactly when [code + "s"] of DetailCatyU.cfg has a key; the groups
// are then the code itself first (all of it, "全部") and the detail codes in file order, named
// by that section. The code's own group lists [code] of the main CFG; a detail code D lists
// [D] of DetailCatyU.cfg.
#include "framework/strings/CString.h"

#include <QStringList>

class CProgramProfiles;

class CatalogueList {
public:
    static constexpr UINT IDS_ALL = 62493;

    // Reads the groups of code (none without a third level); the entries are emptied.
    void ReadGroups(CProgramProfiles* pProfiles, const CString& code);
    // Reads the entries of group nGroup (the code's own list when there are no groups or
    // nGroup is not a detail code's position). Sets the list code.
    void ReadEntries(CProgramProfiles* pProfiles, int nGroup);
    // Reads [section] of the main CFG as the entries, without groups.
    void ReadSection(CProgramProfiles* pProfiles, const CString& section);
    // Puts an entry before the others (the template browser's blank document, whose key is
    // empty).
    void PrependEntry(const QString& key, const QString& caption);

    // Template lists hand on their codes and file names in upper case; picture lists keep the
    // keys as they are (they may be paths).
    void SetUpperCaseKeys(bool bUpper) { m_bUpperKeys = bUpper; }

    bool HasGroups() const { return !m_groupCodes.isEmpty(); }
    // The position of the group whose code equals code ignoring case, 0 when none.
    int FindGroup(const CString& code) const;
    // The position of the entry whose key equals key ignoring case, -1 when none.
    int FindEntry(const CString& key) const;

    const CString& Code() const { return m_code; }
    const CString& ListCode() const { return m_listCode; }
    const QStringList& GroupCodes() const { return m_groupCodes; }
    const QStringList& GroupCaptions() const { return m_groupCaptions; }
    const QStringList& Keys() const { return m_keys; }
    const QStringList& Captions() const { return m_captions; }

    // The keys of a section as the profiles hand them (each ended by a zero character); the
    // catalogue's codes and template names are handed on in upper case.
    static QStringList SplitKeys(const CString& keys, bool bUpper = true);

private:
    CString m_code;
    CString m_listCode;
    bool m_bUpperKeys = false;
    QStringList m_groupCodes, m_groupCaptions;
    QStringList m_keys, m_captions;
};
