/*
 * Reads and edits INI files through the shared ProfileCache, with one set of functions for
 * NUL-terminated strings and caller buffers and another for QString. A read resolves the name to
 * an absolute path, takes the parsed file, then copies, cuts or converts what it finds. A write
 * hands the cache a callback that builds the new bytes from the current file under the cache's
 * write lock. The only state kept here is the folder for bare names, looked up on each resolve, so
 * a new folder takes effect with the next call.
 */
#include "framework/profile/ProfileFile.h"

#include "framework/profile/IniFile.h"
#include "framework/profile/ProfileCache.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>

namespace {

// The user's own profile.
QString userProfile()
{
    return QStringLiteral("win.ini");
}

std::mutex g_folderMutex;
QString g_folder; // empty: the default

QStringView view(const WCHAR* s)
{
    return s ? QStringView(s) : QStringView();
}

// Only a forward slash marks a path. "sub\a.ini" therefore counts as bare and goes into the
// profile folder under that whole name, while "./win.ini" is taken relative to the current
// directory.
bool isBareName(const QString& fileName)
{
    return !fileName.contains(u'/');
}

// Callers dereference the result without a check, so an empty file name yields an unreadable
// IniFile object rather than a null pointer.
std::shared_ptr<const IniFile> load(const QString& fileName)
{
    const QString path = ResolveProfilePath(fileName);
    if (path.isEmpty())
        return std::make_shared<const IniFile>(IniFile::MakeUnreadable());
    return ProfileCache::Instance().Load(path);
}

bool edit(const QString& fileName, const ProfileCache::EditFunction& change)
{
    const QString path = ResolveProfilePath(fileName);
    if (path.isEmpty())
        return false;
    // Only the profile folder is created on demand, and before the change runs, so even a deletion
    // that alters nothing can create it.
    if (isBareName(fileName) && !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return ProfileCache::Instance().Edit(path, change);
}

// Windows cuts trailing blanks off a default.
QString defaultText(QStringView def)
{
    qsizetype n = def.size();
    while (n > 0 && def[n - 1] == u' ')
        --n;
    return def.first(n).toString();
}

QString unquoted(const QString& value)
{
    // The length test keeps a lone quote character, which is its own front and back, from being
    // taken for a pair. Only one pair is removed, and mismatched ends stay.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

QString valueOrDefault(const IniFile& file, QStringView section, QStringView key, QStringView def)
{
    // Presence decides, not content: a key that exists with an empty value gives an empty text and
    // not the default.
    if (std::optional<QString> value = file.Value(section, key))
        return unquoted(*value);
    return defaultText(def);
}

// Needs size >= 1, which the callers check, because size 0 would make the length -1. With size 4,
// "hello" is cut to min(5, 3) = 3 characters, and 3 is returned.
DWORD copyString(QStringView text, WCHAR* out, DWORD size)
{
    const qsizetype n = std::min<qsizetype>(text.size(), qsizetype(size) - 1);
    std::copy_n(text.utf16(), n, out);
    out[n] = 0;
    return DWORD(n);
}

// names, each NUL-terminated, then one more NUL. A list that does not fit is cut so that the
// buffer ends in two NULs, and the result is size-2.
DWORD copyList(const QStringList& names, WCHAR* out, DWORD size)
{
    // For "ab" and "c" the total is 1 + 3 + 2 = 6. If that fits, 5 is returned, since the closing
    // NUL is not counted.
    qsizetype total = 1; // the closing NUL
    for (const QString& name : names)
        total += name.size() + 1;
    if (total <= qsizetype(size)) {
        qsizetype at = 0;
        for (const QString& name : names) {
            std::copy_n(name.utf16(), name.size(), out + at);
            at += name.size();
            out[at++] = 0;
        }
        out[at] = 0;
        if (at + 1 < qsizetype(size))
            out[at + 1] = 0; // an empty list still reads as a double-NUL list
        return DWORD(at);
    }
    // Two NULs need two characters; with one, room below would be -1.
    if (size == 1) {
        out[0] = 0;
        return 0;
    }
    // With size 5 the list "ab", "c" has room 3: "ab" and its NUL fill it, "c" is left out, two
    // NULs follow and 3 is returned. A name cut in its middle is ended by the NUL at room.
    const qsizetype room = qsizetype(size) - 2;
    qsizetype at = 0;
    for (const QString& name : names) {
        if (at >= room)
            break;
        const qsizetype part = std::min(name.size(), room - at);
        std::copy_n(name.utf16(), part, out + at);
        at += part;
        if (at < room)
            out[at++] = 0;
    }
    out[room] = 0;
    out[room + 1] = 0;
    return size - 2;
}

// The number a value starts with, as the system's string-to-integer conversion with base 0 reads
// it: blanks, a sign, an optional base prefix, then digits of that base; 32-bit wrap-around.
UINT parseProfileInt(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i].unicode() <= u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    // A leading zero alone does not mean octal: "010" is 10, "0o10" is 8 and "0x10" is 16. Prefix
    // letters count in lower case only, so "0X10" stops at the X and gives 0.
    unsigned base = 10;
    if (i + 1 < s.size() && s[i] == u'0') {
        switch (s[i + 1].unicode()) {
        case u'x': base = 16; i += 2; break;
        case u'o': base = 8; i += 2; break;
        case u'b': base = 2; i += 2; break;
        default: break;
        }
    }
    UINT result = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        unsigned digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Letters a to f are decoded whatever the base and rejected here, so "12ab" is 12 and
        // "0b102" is 2.
        if (digit >= base)
            break;
        result = result * base + digit;
    }
    // Unsigned arithmetic keeps overflow and negation well defined: "4294967297" gives 1, and "-5"
    // gives 4294967291, which is -5 as a signed number.
    return negative ? 0u - result : result;
}

} // namespace

QString ProfileFolder()
{
    // The default is worked out on each call and not stored, so setting an empty folder brings it
    // back.
    std::lock_guard lock(g_folderMutex);
    if (g_folder.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/velmet");
    return g_folder;
}

void SetProfileFolder(const QString& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folder = folder;
}

QString ResolveProfilePath(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    // Bare names are lowered so that "WIN.INI" and "win.ini" reach one file where the file system
    // tells case apart; a name with a slash keeps its case. Cleaning the absolute path gives
    // "a/../b.ini" and "./b.ini" the same cache key.
    const QString path = isBareName(fileName) ? ProfileFolder() + u'/' + fileName.toLower() : fileName;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// ---- Windows form ----

DWORD GetPrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                               WCHAR* returned, DWORD size, const QString& fileName)
{
    if (!returned || size == 0)
        return 0;
    const std::shared_ptr<const IniFile> file = load(fileName);
    if (!section)
        return copyList(file->SectionNames(), returned, size);
    if (!key) {
        const QStringList keys = file->KeyNames(view(section));
        if (!keys.isEmpty())
            return copyList(keys, returned, size);
        // Here the default goes out as one plain string with a single NUL, not as a list.
        return copyString(defaultText(view(defaultValue)), returned, size);
    }
    return copyString(valueOrDefault(*file, view(section), view(key), view(defaultValue)), returned, size);
}

UINT GetPrivateProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue, const QString& fileName)
{
    // Windows reads the value into a small buffer first.
    WCHAR buffer[30];
    // The empty default makes a missing key and an empty value look alike, both returning 0
    // characters, so either gives defaultValue. At most 29 characters reach the parser.
    if (GetPrivateProfileStringW(section, key, u"", buffer, 30, fileName) == 0)
        return UINT(defaultValue);
    return parseProfileInt(QStringView(buffer));
}

BOOL WritePrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value,
                                const QString& fileName)
{
    if (!section) {
        if (!key && !value) {
            if (const QString path = ResolveProfilePath(fileName); !path.isEmpty())
                ProfileCache::Instance().Forget(path);
        }
        return FALSE;
    }
    const QString name = QString::fromUtf16(section);
    if (!key)
        return edit(fileName, [&](const IniFile& f) { return f.WithoutSection(name); }) ? TRUE : FALSE;
    const QString keyName = QString::fromUtf16(key);
    // A key of blanks only is refused before the file or its folder is touched; other names are
    // passed on untrimmed.
    if (keyName.trimmed().isEmpty())
        return FALSE;
    if (!value)
        return edit(fileName, [&](const IniFile& f) { return f.WithoutKey(name, keyName); }) ? TRUE : FALSE;
    const QString text = QString::fromUtf16(value);
    return edit(fileName, [&](const IniFile& f) { return f.WithValue(name, keyName, text); }) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionW(const WCHAR* section, WCHAR* returned, DWORD size, const QString& fileName)
{
    if (!returned || size == 0)
        return 0;
    if (!section)
        return copyList({}, returned, size);
    return copyList(load(fileName)->SectionEntries(view(section)), returned, size);
}

BOOL WritePrivateProfileSectionW(const WCHAR* section, const WCHAR* entries, const QString& fileName)
{
    if (!section)
        return FALSE;
    const QString name = QString::fromUtf16(section);
    if (!entries)
        return edit(fileName, [&](const IniFile& f) { return f.WithoutSection(name); }) ? TRUE : FALSE;
    QStringList lines;
    // "a=1" NUL "b=2" NUL NUL gives two lines: each step moves 3 + 1 characters, and the loop
    // stops on the extra NUL. If entries starts with a NUL, an empty list is passed on, which is
    // not the deletion above.
    for (const WCHAR* p = entries; *p; ) {
        const QStringView line(p);
        lines.append(line.toString());
        p += line.size() + 1;
    }
    return WritePrivateProfileSectionW(name, lines, fileName);
}

DWORD GetPrivateProfileSectionNamesW(WCHAR* returned, DWORD size, const QString& fileName)
{
    if (!returned || size == 0)
        return 0;
    return copyList(load(fileName)->SectionNames(), returned, size);
}

DWORD GetProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, WCHAR* returned,
                        DWORD size)
{
    return GetPrivateProfileStringW(section, key, defaultValue, returned, size, userProfile());
}

UINT GetProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue)
{
    return GetPrivateProfileIntW(section, key, defaultValue, userProfile());
}

BOOL WriteProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value)
{
    return WritePrivateProfileStringW(section, key, value, userProfile());
}

// ---- QString form ----

QString GetPrivateProfileStringW(const QString& section, const QString& key, const QString& defaultValue,
                                 const QString& fileName, DWORD maxChars)
{
    if (maxChars == 0)
        return {};
    QString value = valueOrDefault(*load(fileName), section, key, defaultValue);
    // One character is set aside for the NUL a buffer would need: maxChars 4 keeps 3 characters,
    // and 1 keeps none.
    if (maxChars != kProfileNoLimit && value.size() > qsizetype(maxChars) - 1)
        value.truncate(qsizetype(maxChars) - 1);
    return value;
}

UINT GetPrivateProfileIntW(const QString& section, const QString& key, INT defaultValue, const QString& fileName)
{
    // The limit of 30 matches the buffer of the other form, so both parse the same first 29
    // characters.
    const QString value = GetPrivateProfileStringW(section, key, QString(), fileName, 30);
    return value.isEmpty() ? UINT(defaultValue) : parseProfileInt(value);
}

BOOL WritePrivateProfileStringW(const QString& section, const QString& key, const QString& value,
                                const QString& fileName)
{
    if (key.trimmed().isEmpty())
        return FALSE;
    return edit(fileName, [&](const IniFile& f) { return f.WithValue(section, key, value); }) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStringW(const QString& section, const QString& key, std::nullptr_t, const QString& fileName)
{
    if (key.trimmed().isEmpty())
        return FALSE;
    return edit(fileName, [&](const IniFile& f) { return f.WithoutKey(section, key); }) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStringW(const QString& section, std::nullptr_t, std::nullptr_t, const QString& fileName)
{
    return edit(fileName, [&](const IniFile& f) { return f.WithoutSection(section); }) ? TRUE : FALSE;
}

QStringList GetPrivateProfileSectionW(const QString& section, const QString& fileName)
{
    return load(fileName)->SectionEntries(section);
}

BOOL WritePrivateProfileSectionW(const QString& section, const QStringList& entries, const QString& fileName)
{
    return edit(fileName, [&](const IniFile& f) { return f.WithSection(section, entries); }) ? TRUE : FALSE;
}

QStringList GetPrivateProfileSectionNamesW(const QString& fileName)
{
    return load(fileName)->SectionNames();
}

QStringList GetPrivateProfileKeyNames(const QString& section, const QString& fileName)
{
    return load(fileName)->KeyNames(section);
}

QString GetProfileStringW(const QString& section, const QString& key, const QString& defaultValue, DWORD maxChars)
{
    return GetPrivateProfileStringW(section, key, defaultValue, userProfile(), maxChars);
}

UINT GetProfileIntW(const QString& section, const QString& key, INT defaultValue)
{
    return GetPrivateProfileIntW(section, key, defaultValue, userProfile());
}

BOOL WriteProfileStringW(const QString& section, const QString& key, const QString& value)
{
    return WritePrivateProfileStringW(section, key, value, userProfile());
}

BOOL WriteProfileStringW(const QString& section, const QString& key, std::nullptr_t)
{
    // The nullptr passed on picks the deleting overload; a null QString would pick the one that
    // writes a value.
    return WritePrivateProfileStringW(section, key, nullptr, userProfile());
}
