#pragma once
// The Windows profile-file functions on INI files: UTF-16 (with a byte-order mark) or ANSI text
// in the system code page. They behave as Windows does: names are compared ignoring case and
// trimmed of blanks, a value wholly in matching quotes loses them, a missing key gives the
// default (trailing blanks removed), the first section and the first key of a name win, lists
// come as NUL-terminated names ended by one more NUL, and a buffer that is too small gets as
// much as fits. A file that cannot be read reads as empty.
//
// A write changes only the lines it must: other lines keep their bytes, line ends, encoding and
// byte-order mark. A missing file is created as UTF-16LE with a byte-order mark (CR LF lines).
// Writes replace the file atomically; a failed write returns FALSE and leaves the file as it was.
//
// A bare file name ("win.ini", "system.ini") lies in ProfileFolder(), as Windows keeps such files
// in its own folder; GetProfileString and WriteProfileString use "win.ini" there.
//
// Each function comes in two forms: the Windows one on NUL-terminated UTF-16 strings and a
// caller's buffer, where a null pointer means what it means to Windows; and a QString one, where
// every QString (null or not) is a text, and the nullptr overloads of the writers delete.
#include "framework/core/WinTypes.h"

#include <QString>
#include <QStringList>

#include <cstddef>

// The folder for bare file names: the user's config folder + "/velmet" unless set.
QString ProfileFolder();
void SetProfileFolder(const QString& folder);
// The absolute path a file name stands for (empty for an empty name).
QString ResolveProfilePath(const QString& fileName);

// ---- Windows form ----

// section null: every section name as a list; key null: the section's key names as a list (the
// default when it has none). Returns the characters written without the final NUL; a value that
// does not fit is cut to size-1 characters (return size-1), a list to size-2 and two NULs
// (return size-2).
DWORD GetPrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue,
                               WCHAR* returned, DWORD size, const QString& fileName);
// The default when the key is missing or empty; otherwise the number the value starts with
// (blanks, a sign, "0x" hex, "0o" octal, "0b" binary, else decimal; 0 when it has no digits),
// wrapping to 32 bits.
UINT GetPrivateProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue, const QString& fileName);
// value null deletes the key, key null deletes the section; section null writes nothing (with
// key and value null too it drops what is cached of the file) and returns FALSE.
BOOL WritePrivateProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value,
                                const QString& fileName);
// The section's entries as a list of "name=value" strings.
DWORD GetPrivateProfileSectionW(const WCHAR* section, WCHAR* returned, DWORD size, const QString& fileName);
// entries: "name=value" strings, each NUL-terminated, ended by one more NUL; they replace the
// section's entries. Null entries delete the section.
BOOL WritePrivateProfileSectionW(const WCHAR* section, const WCHAR* entries, const QString& fileName);
DWORD GetPrivateProfileSectionNamesW(WCHAR* returned, DWORD size, const QString& fileName);

DWORD GetProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, WCHAR* returned,
                        DWORD size);
UINT GetProfileIntW(const WCHAR* section, const WCHAR* key, INT defaultValue);
BOOL WriteProfileStringW(const WCHAR* section, const WCHAR* key, const WCHAR* value);

// ---- QString form ----

// maxChars: what a buffer of that many characters would receive (no limit by default).
constexpr DWORD kProfileNoLimit = 0xFFFFFFFFu;
QString GetPrivateProfileStringW(const QString& section, const QString& key, const QString& defaultValue,
                                 const QString& fileName, DWORD maxChars = kProfileNoLimit);
UINT GetPrivateProfileIntW(const QString& section, const QString& key, INT defaultValue, const QString& fileName);
BOOL WritePrivateProfileStringW(const QString& section, const QString& key, const QString& value,
                                const QString& fileName);
BOOL WritePrivateProfileStringW(const QString& section, const QString& key, std::nullptr_t,
                                const QString& fileName);
BOOL WritePrivateProfileStringW(const QString& section, std::nullptr_t, std::nullptr_t, const QString& fileName);
QStringList GetPrivateProfileSectionW(const QString& section, const QString& fileName);
BOOL WritePrivateProfileSectionW(const QString& section, const QStringList& entries, const QString& fileName);
QStringList GetPrivateProfileSectionNamesW(const QString& fileName);
// The key names of a section (what a null key lists), without the default.
QStringList GetPrivateProfileKeyNames(const QString& section, const QString& fileName);

QString GetProfileStringW(const QString& section, const QString& key, const QString& defaultValue,
                          DWORD maxChars = kProfileNoLimit);
UINT GetProfileIntW(const QString& section, const QString& key, INT defaultValue);
BOOL WriteProfileStringW(const QString& section, const QString& key, const QString& value);
BOOL WriteProfileStringW(const QString& section, const QString& key, std::nullptr_t);
