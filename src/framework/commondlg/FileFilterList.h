#pragma once
// The framework's filter string ("Text (*.txt)|*.txt|All (*.*)|*.*||") as a list of entries,
// and each entry as a Qt name filter.
#include <QString>
#include <QStringList>

#include <vector>

class FileFilterList {
public:
    struct Entry {
        QString description;  // the text shown, as given
        QStringList patterns; // "*.txt", "*.*" ..., split at ';'
    };

    FileFilterList() = default;
    // Pairs of description and patterns separated by '|'; "||" (or the end of the text) ends
    // the list. A description without its pattern part is dropped.
    static FileFilterList Parse(const QString& filter);

    int GetCount() const { return int(m_entries.size()); }
    const Entry& GetAt(int i) const { return m_entries.at(std::size_t(i)); }
    bool IsEmpty() const { return m_entries.empty(); }

    // "Description (*.a *.b)" for each entry, as Qt's file dialog wants them. A trailing
    // parenthesised part of the description is replaced by the real patterns, "*.*" becomes "*".
    QStringList ToQtFilters() const;
    // The extension (without dot) an entry's first pattern names, or empty when the pattern
    // holds wildcards beyond the leading "*." (so "*.*" or "*" give none).
    QString GetDefaultExt(int i) const;

private:
    std::vector<Entry> m_entries;
};
