/*
 * Reads and writes string and integer settings in one INI file through QSettings, matching section
 * and entry names without regard to case. A lookup first maps the section to the spelling in the
 * file with FindSection, then the entry with FindEntry, and uses the full key that results. An
 * empty section key means an invalid name, and callers stop there. Writes and deletions end in
 * Flush, so their result tells whether the file could be accessed.
 */
#include "framework/settings/CSettingsStore.h"

#include "framework/paths/DataPath.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

// The existing name among names that is name, exactly or else ignoring case (the first in
// ordinal order); name itself when none is, so that a write creates it.
QString Resolve(const QStringList& names, const QString& name)
{
    if (names.contains(name))
        return name;
    QStringList matches;
    for (const QString& candidate : names)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            matches.push_back(candidate);
    if (matches.isEmpty())
        return name;
    // Sorting makes the pick independent of the list's order: asked for Recent, RECENT wins over
    // recent, as capitals sort first.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// A slash would make QSettings read part of the name as a group, putting the entry in another
// section.
bool ValidEntry(const QString& entry)
{
    return !entry.isEmpty() && !entry.contains(u'/') && !entry.contains(u'\\') && !entry.contains(QChar(0));
}

} // namespace

CSettingsStore::CSettingsStore(const QString& applicationKey, const QString& profileName, const QString& configFolder)
    : m_applicationKey(applicationKey), m_profileName(profileName)
{
    const QString folder =
        configFolder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) : configFolder;
    const QString file = DataPath::Join(DataPath::Join(folder, applicationKey), profileName + QStringLiteral(".ini"));
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

// Defined here because deleting through unique_ptr needs the full QSettings type.
CSettingsStore::~CSettingsStore() = default;

QString CSettingsStore::FileName() const
{
    return m_settings->fileName();
}

QString CSettingsStore::FindSection(const QString& section) const
{
    if (section.isEmpty() || section.contains(QChar(0)))
        return {};
    QString path = section;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/');
    QString key;
    for (const QString& part : parts) {
        // Rejects leading, trailing and doubled separators, which split into an empty part.
        if (part.isEmpty())
            return {};
        // Each part is matched among the groups of the path found so far: recent\files finds
        // Recent/Files. The group prefix is state of the QSettings object, so it is closed again
        // before a full key is used. A part with no match keeps its given spelling, and a write
        // then creates it.
        m_settings->beginGroup(key);
        const QString found = Resolve(m_settings->childGroups(), part);
        m_settings->endGroup();
        key = key.isEmpty() ? found : key + u'/' + found;
    }
    return key;
}

QString CSettingsStore::FindEntry(const QString& sectionKey, const QString& entry) const
{
    m_settings->beginGroup(sectionKey);
    const QString found = Resolve(m_settings->childKeys(), entry);
    m_settings->endGroup();
    return sectionKey + u'/' + found;
}

CString CSettingsStore::GetProfileString(const QString& section, const QString& entry, const QString& defaultValue) const
{
    const QString sectionKey = FindSection(section);
    if (sectionKey.isEmpty() || !ValidEntry(entry))
        return defaultValue;
    const QVariant value = m_settings->value(FindEntry(sectionKey, entry));
    if (!value.isValid())
        return defaultValue;
    // An unquoted list in a hand-edited file reads as a list: take it as the text it was.
    if (value.userType() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

int CSettingsStore::GetProfileInt(const QString& section, const QString& entry, int defaultValue) const
{
    const QString sectionKey = FindSection(section);
    if (sectionKey.isEmpty() || !ValidEntry(entry))
        return defaultValue;
    const QVariant value = m_settings->value(FindEntry(sectionKey, entry));
    if (!value.isValid() || value.userType() == QMetaType::QStringList)
        return defaultValue;
    bool ok = false;
    // The whole text must be a decimal number, so "12abc" and "0x10" give the default.
    const qlonglong n = value.toString().trimmed().toLongLong(&ok, 10);
    // Unsigned 32-bit values are accepted beside signed ones and keep their bits: 4294967295 comes
    // back as -1, while 4294967296 gives the default.
    if (!ok || n < std::numeric_limits<int>::min() || n > qlonglong(std::numeric_limits<quint32>::max()))
        return defaultValue;
    return int(quint32(n));
}

BOOL CSettingsStore::WriteProfileString(const QString& section, const QString& entry, const QString& value)
{
    const QString sectionKey = FindSection(section);
    if (sectionKey.isEmpty() || !ValidEntry(entry))
        return FALSE;
    // A null QString would be stored as an invalid value; an empty text is what is meant.
    m_settings->setValue(FindEntry(sectionKey, entry), value.isNull() ? QStringLiteral("") : value);
    return Flush();
}

BOOL CSettingsStore::WriteProfileInt(const QString& section, const QString& entry, int value)
{
    // Stored as decimal text, which GetProfileInt parses back to the same value over the full int
    // range.
    return WriteProfileString(section, entry, QString::number(value));
}

BOOL CSettingsStore::DeleteProfileEntry(const QString& section, const QString& entry)
{
    const QString sectionKey = FindSection(section);
    if (sectionKey.isEmpty() || !ValidEntry(entry))
        return FALSE;
    m_settings->remove(FindEntry(sectionKey, entry));
    return Flush();
}

BOOL CSettingsStore::DeleteProfileSection(const QString& section)
{
    const QString sectionKey = FindSection(section);
    // This check must come before the removal: QSettings::remove with an empty key would delete
    // every setting in the file.
    if (sectionKey.isEmpty())
        return FALSE;
    m_settings->remove(sectionKey);
    return Flush();
}

BOOL CSettingsStore::ReplaceProfileSection(const QString& section, const QList<QPair<QString, QString>>& entries)
{
    const QString sectionKey = FindSection(section);
    if (sectionKey.isEmpty())
        return FALSE;
    // All names are checked before anything is removed, so one bad name leaves the old section
    // whole.
    for (const auto& e : entries)
        if (!ValidEntry(e.first))
            return FALSE;
    // This takes nested groups of the section with it.
    m_settings->remove(sectionKey);
    // FindEntry sees entries set earlier in this loop, so of two names differing only in case the
    // later value stays, under the first spelling.
    for (const auto& e : entries)
        m_settings->setValue(FindEntry(sectionKey, e.first), e.second.isNull() ? QStringLiteral("") : e.second);
    return Flush();
}

QStringList CSettingsStore::GetProfileEntries(const QString& section) const
{
    const QString sectionKey = FindSection(section);
    if (sectionKey.isEmpty())
        return {};
    // childKeys lists direct entries only, not those of nested groups.
    m_settings->beginGroup(sectionKey);
    QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
}

BOOL CSettingsStore::Flush()
{
    // Besides writing pending changes, sync takes in changes other processes made to the file.
    m_settings->sync();
    // A format error only means the file read was damaged; the write itself went through.
    return m_settings->status() == QSettings::AccessError ? FALSE : TRUE;
}
