#pragma once
// The most-recently-used file list of the File menu: the newest first, each path once
// (compared ignoring case), kept in the settings store as section entries "File1".."FileN".
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

#include <QString>
#include <QStringList>

class CSettingsStore;

class CRecentFileList {
public:
    static constexpr int kMaxSize = 16;
    // The framework's shortening limit for menu texts.
    static constexpr int kDefaultDisplayLength = 30;

    // size entries (1..kMaxSize), numbered in the menu from start + 1; entryFormat numbers
    // the stored entries from 1 ("File%d"). A maxDisplayLength of -1 never shortens.
    CRecentFileList(UINT start, const QString& section, const QString& entryFormat, int size,
                    int maxDisplayLength = kDefaultDisplayLength);

    // The most entries the list holds.
    int GetSize() const { return m_size; }
    // The entries present (0..GetSize()).
    int GetCount() const { return int(m_names.size()); }
    // Entry index, empty when there is none.
    CString operator[](int index) const;

    // Puts path first (made absolute and clean), removing an earlier entry for the same file;
    // the oldest entry drops out when the list is full. An empty path is ignored.
    void Add(const QString& pathName);
    void Remove(int index);

    void ReadList(const CSettingsStore& store);
    BOOL WriteList(CSettingsStore& store) const;

    // The entry as the menu shows it: only the file name when it lies in currentDir,
    // otherwise shortened to the display length. FALSE when there is no such entry.
    BOOL GetDisplayName(CString& name, int index, const QString& currentDir = QString(), BOOL atLeastName = TRUE) const;
    // The menu item text: mnemonic number, then the display name with '&' doubled.
    CString GetMenuText(int index, const QString& currentDir = QString()) const;

    // path shortened to at most maxLength characters as "/first/.../last folders/name";
    // when not even that fits, the file name alone (or nothing, unless atLeastName).
    static CString AbbreviateName(const QString& path, int maxLength, bool atLeastName);

private:
    UINT m_start;
    QString m_section;
    QString m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    QStringList m_names;
};
