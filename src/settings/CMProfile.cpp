/*
 * Keeps an INI-style settings file in memory and writes it back as a whole. Load turns the file
 * into a map from upper-case section names to "key=value" lines, with a separate list that holds
 * the section order. Reading and writing methods load on first need; a null m_pSections means
 * nothing is loaded. Changes mark the profile as modified, and Save backs up the main
 * configuration, then replaces the file, with a flag in the user INI telling whether a save was
 * under way. File deletion is limited to a fixed set of data folders.
 */
#include "settings/CMProfile.h"

#include "framework/core/Seam.h"
#include "settings/ProgramFolders.h"
#include "settings/CWorkFolders.h"
#include "settings/CUnicodeFile.h"
#include "framework/crypto/PasswordDigest.h"
#include "framework/except/CFileException.h"
#include "framework/paths/DataPath.h"
#include "framework/profile/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

// Set to "0" once the backup is in place and to "1" once the new file is, so a "0" found later
// means a save did not finish.
const QString kFlagKey = QStringLiteral("WriteCFGOK");
const QString kMainCfg = QStringLiteral("VELMETU.CFG");
const QString kBackupCfg = QStringLiteral("VELMETBK.CFG");

bool IsLeadBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool IsTrailBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Leading blanks, tabs, CR and LF go; at the end only blanks and tabs.
QString TrimLine(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsLeadBlank(text[from]))
        ++from;
    while (to > from && IsTrailBlank(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

// One pair of matching enclosing apostrophes or double quotes is removed.
QString Unquote(const QString& text)
{
    // A lone quote mark or an unequal pair stays as it is, and just one layer goes: ""x"" becomes
    // "x" with its inner quotes.
    if (text.size() >= 2) {
        const QChar first = text.front();
        if ((first == u'\'' || first == u'"') && text.back() == first)
            return text.mid(1, text.size() - 2);
    }
    return text;
}

CString Upper(const QString& text)
{
    CString s(text);
    s.MakeUpper();
    return s;
}

CString Lower(const QString& text)
{
    CString s(text);
    s.MakeLower();
    return s;
}

// Compares the text before the first equals sign with key, ignoring case. For "name=a=b" the
// position is 4, so the value from 5 on is "a=b". The position is written only on a match.
bool KeyEquals(QStringView line, const CString& key, qsizetype* equalsAt)
{
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    if (CString(line.left(eq)).CompareNoCase(key) != 0)
        return false;
    *equalsAt = eq;
    return true;
}

// Shared by the helpers below and by Save, which clears it at its start. Once set it stays set, so
// every later step of the same save reports a stop too.
bool g_saveStopped = false;

// Whether the save is stopped after step (as a crash there would); the save then ends.
bool StopsAt(CMProfile::SaveStep step)
{
    const auto& stop = Seam<CMProfile::SaveStop>::Get();
    if (stop && stop(step))
        g_saveStopped = true;
    return g_saveStopped;
}

// Writes bytes beside path (step beside) and renames them over it. False when the file in place
// is not the new one.
bool WriteWhole(const QString& path, const QByteArray& bytes, CMProfile::SaveStep beside)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // StopsAt comes last in the condition, so a stop here stands for the moment when the new bytes
    // are fully written beside the file and the old file is still in place.
    if (file.write(bytes) != bytes.size() || !file.flush() || StopsAt(beside)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool CopyWhole(const QString& from, const QString& to, CMProfile::SaveStep beside)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // readAll returns what it got even after an error; without this check a cut-off copy could
    // replace a good backup.
    if (source.error() != QFileDevice::NoError)
        return false;
    return WriteWhole(to, bytes, beside);
}

// A file of the user data folder: the one there under any case, else the exact name.
QString UserDataFile(const QString& name)
{
    // Without a user folder the result is empty, and Save then skips the backup.
    if (g_strUserDir.isEmpty())
        return QString();
    const QString found = DataPath::FindCaseInsensitive(g_strUserDir, name);
    return found.isEmpty() ? DataPath::Join(g_strUserDir, name) : found;
}

void WriteFlag(const QString& value)
{
    // The flag lives in the user INI under the section g_strExeName, not in the profile itself; if
    // either name is empty nothing is written.
    if (!g_strUserIni.isEmpty() && !g_strExeName.isEmpty())
        WritePrivateProfileStringW(g_strExeName, kFlagKey, value, g_strUserIni);
}

// A folder a profile entry may delete from, as its real path; empty when it is no such folder.
QString CanonicalFolder(const QString& folder)
{
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return QString();
    const QFileInfo info(folder);
    if (!info.isDir())
        return QString();
    // Links and ".." are resolved here, so later comparisons work on real locations. The root is
    // refused because every file lies below it.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || canonical == QStringLiteral("/"))
        return QString();
    return canonical;
}

// Collects the folders anew on each call, so it follows the current values of the globals. Empty,
// relative and missing ones drop out, and two names for the same real folder count once.
QStringList DeletableFolders()
{
    QStringList folders;
    if (!g_strUserDir.isEmpty()) {
        for (const char16_t* sub : {u"Import/", u"AddIn/Ready/", u"AddIn/Libs/"}) {
            const QString found = DataPath::FindCaseInsensitive(g_strUserDir, QString::fromUtf16(sub));
            if (!found.isEmpty())
                folders.append(found);
        }
    }
    folders << g_strImportDir << g_strAddInReadyDir << g_strAddInLibsDir << g_strReadyDir;
    if (const CWorkFolders* pFolders = CWorkFolders::Get())
        folders << pFolders->m_strImportPreviewDir;
    QStringList canonical;
    for (const QString& folder : folders) {
        const QString real = CanonicalFolder(folder);
        if (!real.isEmpty() && !canonical.contains(real))
            canonical.append(real);
    }
    return canonical;
}

} // namespace

// Nothing is read here; the file is opened by the first call that needs its contents.
CMProfile::CMProfile(const CString& fileName, BOOL bAutoSave) : m_bAutoSave(bAutoSave), m_strFileName(fileName) {}

// Catches changes that were not saved yet. The result of Save is not looked at, so code that must
// know whether saving worked has to call Save itself.
CMProfile::~CMProfile()
{
    if (m_bModified)
        Save();
}

// Turns a stored name into a usable path: backslashes become slashes, and a bare name is placed in
// the program folder. An exact match wins over one that ignores case. If nothing is found the path
// comes back unchanged, so that a new file can be made there.
CString CMProfile::ResolveFileName(const CString& fileName)
{
    QString path = fileName;
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return CString(path);
    if (!path.contains(u'/') && !g_strProgDir.isEmpty())
        path = DataPath::Join(g_strProgDir, path);
    if (QFileInfo::exists(path))
        return CString(path);

    // Not there under this exact name: look for it ignoring case, below the program or user
    // folder when it lies there, else in its own folder.
    for (const CString& base : {g_strUserDir, g_strProgDir}) {
        if (base.isEmpty())
            continue;
        const QString root = DataPath::Join(base, QString());
        if (path.startsWith(root) && path.size() > root.size()) {
            const QString found = DataPath::FindCaseInsensitive(root, path.mid(root.size()));
            if (!found.isEmpty())
                return CString(found);
        }
    }
    // Last attempt, for paths outside both folders: the folder must exist as spelled, and only the
    // file name is matched without regard to case.
    const QFileInfo info(path);
    if (info.dir().exists()) {
        const QString found = DataPath::FindCaseInsensitive(info.path(), info.fileName());
        if (!found.isEmpty())
            return CString(found);
    }
    return CString(path);
}

// Load gets its reader from here and nowhere else, so this decides how the file is decoded.
std::unique_ptr<CUnicodeFile> CMProfile::NewReader() const { return std::make_unique<CUnicodeFile>(); }

// Parses into local containers and hands them over at the end. If the file cannot be opened or is
// larger than kMaxFileBytes the profile counts as not loaded, and the next access tries again.
void CMProfile::Load()
{
    const CString path = ResolveFileName(m_strFileName);
    auto sections = std::make_unique<QHash<QString, QStringList>>();
    QStringList order;

    const std::unique_ptr<CUnicodeFile> reader = NewReader();
    CUnicodeFile& file = *reader;
    m_bPartlyRead = false;
    if (path.isEmpty() || !file.Open(path, CFile::modeRead | CFile::typeBinary)
        || file.GetLength() > ULONGLONG(kMaxFileBytes)) {
        m_pSections.reset();
        m_aSectionOrder.clear();
        return;
    }

    bool inSection = false;
    QString current;
    try {
        while (file.GetPosition() < file.GetLength()) {
            QString raw = file.ReadString();
            // An ANSI line comes with its line end; it is not part of the text.
            if (!file.m_bUnicode) {
                if (raw.endsWith(QStringLiteral("\r\n")))
                    raw.chop(2);
                else if (raw.endsWith(u'\r'))
                    raw.chop(1);
            }
            const QString line = TrimLine(raw);
            // Blank lines and comments are not stored, so the next save writes the file without
            // them.
            if (line.isEmpty() || line.front() == u';')
                continue;
            if (line.front() == u'[') {
                const QString rest = line.mid(1);
                // The last bracket ends the name: "[AB]" gives a position of 2 and the name "AB",
                // while "[A]" gives 1 and is skipped. A skipped header changes no state, so the
                // lines after it still go to the section before.
                const qsizetype close = rest.lastIndexOf(u']');
                if (close <= 1)
                    continue; // no name of at least two characters: not a header
                const CString name = Upper(rest.left(close));
                if (sections->contains(name)) {
                    inSection = false; // a repeated header: its lines are dropped
                } else {
                    sections->insert(name, QStringList());
                    order.append(name);
                    current = name;
                    inSection = true;
                }
                continue;
            }
            if (!inSection)
                continue;
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            // Keys and values are stored trimmed, values without their quotes: "Name = 'a b'"
            // becomes "name=a b". Repeated keys are all kept, but look-ups stop at the first.
            const CString key = StoredKey(current, TrimLine(QStringView(line).left(eq)));
            QString value = Unquote(TrimLine(QStringView(line).mid(eq + 1)));
            // TrimLine leaves an LF at the end of a line, so one that was not removed together
            // with a CR above is cut here.
            if (value.endsWith(u'\n'))
                value.chop(1);
            (*sections)[current].append(key + QLatin1Char('=') + value);
        }
    } catch (const CFileException&) {
        // What was read so far stays loaded, but is never written back over the whole file.
        m_bPartlyRead = true;
    }
    // Stands after the try block, so the file is closed after a complete read and after a broken
    // one.
    file.Abort();
    m_pSections = std::move(sections);
    m_aSectionOrder = order;
}

// Returns 1 only when every step went through. The order is what protects the data: backup, flag
// "0", new file, flag "1". At any point either the old file or the new one is whole, and the flag
// is cleared only if a backup exists.
int CMProfile::Save()
{
    // A profile that never loaded, or loaded only in part, has nothing to write: its file
    // stays as it is.
    if (!m_pSections || m_bPartlyRead)
        return 0;
    g_saveStopped = false;

    // The flag says a save is under way only once the backup is whole.
    const QString mainCfg = UserDataFile(kMainCfg);
    // The backup is of the main configuration in the user folder, whichever file this profile
    // stands for.
    if (!mainCfg.isEmpty() && QFileInfo(mainCfg).isFile()) {
        const bool backedUp = CopyWhole(mainCfg, UserDataFile(kBackupCfg), kBackupBeside);
        // CopyWhole may already have hit a stop, so the shared variable is checked before the next
        // step is announced. A backup that merely failed does not end the save; the flag is just
        // left alone.
        if (g_saveStopped || StopsAt(kBackupInPlace))
            return 0;
        if (backedUp) {
            WriteFlag(QStringLiteral("0"));
            if (StopsAt(kFlagCleared))
                return 0;
        }
    }

    const CString path = ResolveFileName(m_strFileName);
    if (path.isEmpty())
        return 0;

    QString text;
    // The order list decides what is written and in which sequence; a section that is in the map
    // alone is passed over.
    for (const QString& name : std::as_const(m_aSectionOrder)) {
        const auto it = m_pSections->constFind(name);
        if (it == m_pSections->constEnd())
            continue;
        text += u'[';
        text += name;
        text += QStringLiteral("]\r\n");
        for (const QString& line : it.value()) {
            text += line;
            text += QStringLiteral("\r\n");
        }
        text += QStringLiteral("\r\n");
    }
    // The two bytes are the UTF-16 little-endian byte order mark. The file is written in that
    // encoding even if it was read as ANSI.
    QByteArray bytes("\xFF\xFE", 2);
    bytes += PasswordDigest::Utf16LeBytes(text);
    const bool written = WriteWhole(path, bytes, kFileBeside);
    if (g_saveStopped || !written || StopsAt(kFileInPlace))
        return 0; // the flag stays "0" and the profile stays modified

    // Cleared only now that the new file is in place; after an earlier failure the destructor or a
    // later call tries again.
    m_bModified = 0;
    WriteFlag(QStringLiteral("1"));
    if (StopsAt(kFlagSet))
        return 0;
    return 1;
}

// Has to be called before the section is loaded or written, because case is settled when a key is
// stored; entries already in memory do not change. Look-ups ignore case either way.
void CMProfile::KeepKeyCase(const CString& section)
{
    const CString name = Upper(section);
    if (!m_keepCaseSections.contains(name))
        m_keepCaseSections.append(name);
}

CString CMProfile::StoredKey(const QString& upperSection, QStringView key) const
{
    if (m_keepCaseSections.contains(upperSection))
        return CString(key.toString());
    return Lower(key.toString());
}

// Expects the name in upper case and does not load anything. The pointer goes into the map, so it
// must not be kept across a change to the sections.
QStringList* CMProfile::FindSection(const CString& upperName)
{
    if (!m_pSections)
        return nullptr;
    const auto it = m_pSections->find(upperName);
    return it == m_pSections->end() ? nullptr : &it.value();
}

// Follows the pattern of GetPrivateProfileString: with a key it copies that key's value or the
// default, and with a null key it lists the section's keys. The result counts the characters
// copied, without the final zero.
DWORD CMProfile::GetString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, WCHAR* buffer,
                           DWORD size)
{
    if (!m_pSections)
        Load();
    const QString fallback = defaultValue ? QStringView(defaultValue).toString() : QString();

    auto copyValue = [&](const QString& text) -> DWORD {
        if (size == 0 || !buffer)
            return 0;
        const DWORD length = DWORD(text.size());
        // One place is kept for the zero: with size 4, "abcdef" is copied as "abc" and the result
        // is 3.
        const DWORD count = length < size ? length : size - 1;
        std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), count, buffer);
        buffer[count] = 0;
        return count;
    };

    if (!m_pSections)
        return copyValue(fallback);

    const CString sectionName = Upper(section ? QStringView(section).toString() : QString());
    const QStringList* lines = FindSection(sectionName);

    if (key) {
        const CString keyName(QStringView(key).toString());
        QString result = fallback;
        if (lines) {
            for (const QString& line : *lines) {
                qsizetype eq = 0;
                if (KeyEquals(line, keyName, &eq)) {
                    result = line.mid(eq + 1);
                    break;
                }
            }
        }
        // The default is unquoted too, as are values set through WriteString, which stores them as
        // given.
        return copyValue(Unquote(result));
    }

    // With no such section the buffer is left untouched, so callers must go by the result of 0.
    if (!lines || !buffer || size == 0)
        return 0;
    if (size < 2) {
        buffer[0] = 0;
        return 0;
    }
    buffer[0] = 0;
    DWORD pos = 0;
    for (const QString& line : *lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const DWORD length = DWORD(eq);
        // The key needs room for its own zero and for the one that ends the list. Keys "ab" and
        // "c" take 6 places and return 5. With size 5, "c" would need 3 + 1 + 1 >= 5, so the list
        // is cut after "ab" and the result is 3.
        if (pos + length + 1 >= size) {
            // Cut: what fits before the last two places, then two zeros.
            const DWORD room = size - 2 > pos ? size - 2 - pos : 0;
            std::copy_n(reinterpret_cast<const WCHAR*>(line.utf16()), std::min(room, length), buffer + pos);
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::copy_n(reinterpret_cast<const WCHAR*>(line.utf16()), length, buffer + pos);
        pos += length;
        buffer[pos++] = 0;
    }
    buffer[pos] = 0;
    return pos;
}

CString CMProfile::GetSectionKeys(const CString& section)
{
    std::vector<WCHAR> buffer(kBufferSize, 0);
    const DWORD count = GetString(section.isNull() ? u"" : section.GetString(), nullptr, u"", buffer.data(),
                                  kBufferSize);
    // The count is passed on because the keys are separated by zeros; without it the string would
    // end after the first key.
    return CString(buffer.data(), int(count));
}

// Every method that changes the profile starts here; false means nothing may be changed.
bool CMProfile::LoadForWriting()
{
    if (!m_pSections)
        Load();
    if (!m_pSections) {
        // A missing file starts as an empty profile; the next save creates it. A file that is
        // there but cannot be read is never replaced.
        const CString path = ResolveFileName(m_strFileName);
        const QFileInfo info(path);
        // A link whose target is gone also reports that it does not exist, hence the extra test;
        // it is not treated as a missing file.
        if (!path.isEmpty() && !info.exists() && !info.isSymLink() && info.dir().exists()) {
            m_pSections = std::make_unique<QHash<QString, QStringList>>();
            m_aSectionOrder.clear();
        }
    }
    return m_pSections != nullptr;
}

// Sets one entry, replacing the first line with that key or adding a line at the end of the
// section. With auto-save the result is that of Save; otherwise 1 means only that the change is in
// memory.
int CMProfile::WriteString(const CString& section, const CString& key, const CString& value)
{
    if (!LoadForWriting())
        return 0;
    if (section.isEmpty())
        return 0;
    const CString name = Upper(section);
    if (!m_pSections->contains(name)) {
        m_pSections->insert(name, QStringList());
        m_aSectionOrder.append(name);
    }
    m_bModified = 1;

    const CString keyName = StoredKey(name, key);
    QStringList& lines = (*m_pSections)[name];
    const QString entry = keyName + QLatin1Char('=') + value;
    bool replaced = false;
    for (QString& line : lines) {
        qsizetype eq = 0;
        if (KeyEquals(line, keyName, &eq)) {
            line = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        lines.append(entry);

    if (m_bAutoSave)
        return Save();
    return 1;
}

// Removes the first entry with the key and then the file its value names, if that file lies in a
// deletable folder. It returns 1 whether or not a key was found or a file removed.
int CMProfile::DeleteKeyAndFile(const CString& section, const CString& key)
{
    if (!LoadForWriting())
        return 0;
    if (section.isEmpty())
        return 0;
    const CString name = Upper(section);
    // A missing section is made in the map only (never written).
    QStringList& lines = (*m_pSections)[name];
    m_bModified = 1;

    for (qsizetype i = 0; i < lines.size(); ++i) {
        qsizetype eq = 0;
        if (KeyEquals(lines[i], key, &eq)) {
            // The value is copied first, since removeAt destroys the line it comes from.
            const CString target(lines[i].mid(eq + 1));
            lines.removeAt(i);
            // Saves whatever m_bAutoSave says, and before the file is deleted.
            Save();
            const QString real = DeletableDataFile(target);
            if (!real.isEmpty())
                QFile::remove(real);
            break;
        }
    }
    return 1;
}

// Returns the real path of a file that may be deleted, or an empty string. It must be absolute,
// exist, be a regular file and lie below one of the deletable folders once links are resolved.
// Callers delete the returned path, not the one they passed in, so the file removed is the one
// that was checked.
CString CMProfile::DeletableDataFile(const CString& path)
{
    QString name = path;
    name.replace(u'\\', u'/');
    if (name.isEmpty() || !QDir::isAbsolutePath(name))
        return CString();
    const QFileInfo info(name);
    if (!info.exists())
        return CString();
    const QString real = info.canonicalFilePath();
    if (real.isEmpty() || !QFileInfo(real).isFile())
        return CString();
    const QStringList folders = DeletableFolders();
    for (const QString& folder : folders) {
        // The added slash makes the folder match as a whole name: "/data/Import" accepts
        // "/data/Import/a" but not "/data/Import2/a".
        if (real.startsWith(folder + u'/'))
            return CString(real);
    }
    return CString();
}

// Removes the first entry with the key and saves at once, even without auto-save. A missing
// section or key gives 0 and leaves the profile unmodified; 0 also comes back when the entry was
// removed but the save failed.
int CMProfile::DeleteKey(const CString& section, const CString& key)
{
    if (section.isEmpty() || !LoadForWriting())
        return 0;
    const auto it = m_pSections->find(Upper(section));
    if (it == m_pSections->end())
        return 0;
    QStringList& lines = *it;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        qsizetype eq = 0;
        if (KeyEquals(lines[i], key, &eq)) {
            lines.removeAt(i);
            m_bModified = 1;
            return Save();
        }
    }
    return 0;
}
