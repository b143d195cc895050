/*
 * Keeps recently used paths in memory, newest first, and turns them into settings entries and menu
 * texts. ReadList and WriteList exchange the whole list with a CSettingsStore, and changes made by
 * Add or Remove are not stored until WriteList is called. GetMenuText builds on GetDisplayName,
 * which calls AbbreviateName unless the file lies in the current directory or shortening is off.
 */
#include "framework/settings/CRecentFileList.h"

#include "framework/settings/CSettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// No path is longer than this; a longer stored entry is damage and is dropped.
constexpr qsizetype kMaxPathLength = 4096;

qsizetype IndexOfPath(const QStringList& names, const QString& path)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

CRecentFileList::CRecentFileList(UINT start, const QString& section, const QString& entryFormat, int size,
                                 int maxDisplayLength)
    : m_start(start), m_section(section), m_entryFormat(entryFormat), m_size(std::clamp(size, 1, kMaxSize)),
      m_maxDisplayLength(maxDisplayLength)
{
}

CString CRecentFileList::operator[](int index) const
{
    return (index >= 0 && index < m_names.size()) ? CString(m_names[index]) : CString();
}

void CRecentFileList::Add(const QString& pathName)
{
    if (pathName.isEmpty() || pathName.size() > kMaxPathLength)
        return;
    // Made absolute now, so a later change of the current directory does not alter what the entry
    // means, and cleaned so that IndexOfPath can match other spellings.
    const QString path = QDir::cleanPath(QFileInfo(pathName).absoluteFilePath());
    const qsizetype at = IndexOfPath(m_names, path);
    // Removing before prepending keeps the spelling used last: adding b to A, B, C gives b, A, C.
    if (at >= 0)
        m_names.removeAt(at);
    m_names.prepend(path);
    while (m_names.size() > m_size)
        m_names.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_names.size())
        m_names.removeAt(index);
}

void CRecentFileList::ReadList(const CSettingsStore& store)
{
    m_names.clear();
    for (int i = 0; i < m_size; ++i) {
        CString entry;
        entry.Format(m_entryFormat, i + 1);
        const QString path = store.GetProfileString(m_section, entry);
        // A skipped slot does not end the loop, so with only File1 and File3 stored the list has
        // two entries, and WriteList later numbers them 1 and 2. Of duplicates the lowest number,
        // the newest, stays.
        if (path.isEmpty() || path.size() > kMaxPathLength || IndexOfPath(m_names, path) >= 0)
            continue;
        m_names.push_back(path);
    }
}

BOOL CRecentFileList::WriteList(CSettingsStore& store) const
{
    QList<QPair<QString, QString>> entries;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        CString entry;
        entry.Format(m_entryFormat, int(i + 1));
        entries.push_back({entry, m_names[i]});
    }
    // Replacing the section clears higher numbers left from a longer list; an empty list leaves no
    // entries.
    return store.ReplaceProfileSection(m_section, entries);
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index, const QString& currentDir, BOOL atLeastName) const
{
    if (index < 0 || index >= m_names.size())
        return FALSE;
    const QString& path = m_names[index];
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = path.left(slash + 1);
    if (!currentDir.isEmpty()) {
        // folder keeps its final slash, so the directory needs one too for the comparison to
        // match.
        const QString current = currentDir.endsWith(u'/') ? currentDir : currentDir + u'/';
        if (folder.compare(current, Qt::CaseInsensitive) == 0) {
            name = path.mid(slash + 1);
            return TRUE;
        }
    }
    name = m_maxDisplayLength < 0 ? CString(path) : AbbreviateName(path, m_maxDisplayLength, atLeastName);
    return TRUE;
}

CString CRecentFileList::GetMenuText(int index, const QString& currentDir) const
{
    CString name;
    if (!GetDisplayName(name, index, currentDir))
        return {};
    // Doubled before the number is put in front, so that the number's own & stays the single
    // mnemonic.
    name.Replace(u"&", u"&&");
    // &1 to &9, then 1&0, then plain numbers.
    const UINT item = (UINT(index) + m_start) % UINT(kMaxSize) + 1;
    // With a start of 0, index 9 is item 10; with a start of 15, index 1 wraps to (1 + 15) % 16 +
    // 1 = 1.
    CString text;
    if (item < 10)
        text.Format(u"&%u %s", item, name);
    else if (item == 10)
        text.Format(u"1&0 %s", name);
    else
        text.Format(u"%u %s", item, name);
    return text;
}

CString CRecentFileList::AbbreviateName(const QString& path, int maxLength, bool atLeastName)
{
    const qsizetype length = path.size();
    if (maxLength >= length)
        return path;
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const QString fileName = path.mid(nameStart);
    if (maxLength < fileName.size())
        return atLeastName ? CString(fileName) : CString();

    // The kept head: the root and first folder ("/home"), or the first component of a
    // relative path. Nothing when the file lies directly in the root.
    qsizetype head = 0;
    if (nameStart > 1)
        head = path.indexOf(u'/', path.startsWith(u'/') ? 1 : 0);
    if (head < 0 || head >= nameStart)
        head = 0;
    // head + "/..." + "/" + name must fit.
    if (maxLength < head + 5 + fileName.size())
        return fileName;
    // Drop folders after the head until the rest fits.
    qsizetype cut = head;
    // The 4 is the length of "/...". For "/home/user/docs/work/report.txt" (31 characters) and a
    // limit of 30, head is 5; cut 5 gives 35, cut 10 gives 30, so the result is
    // "/home/.../docs/work/report.txt". The check above ensures a fit at the last slash, so the
    // search for the next one cannot fail.
    while (head + 4 + (length - cut) > maxLength)
        cut = path.indexOf(u'/', cut + 1);
    return path.left(head) + QStringLiteral("/...") + path.mid(cut);
}
