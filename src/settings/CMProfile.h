#pragma once
// One CFG profile: a UTF-16 INI-form file read whole into memory, answered and changed there,
// and written back whole.
//
// File format: UTF-16LE with the byte-order mark FF FE, CR LF line ends; "[SECTION]" headers
// upper-cased, "key=value" lines with lower-cased keys (a section named by KeepKeyCase keeps its
// keys as written), one empty line after each section,
// sections in the order they were first met or created, comments (";") not kept. A file in
// ANSI (no byte-order mark) is read in the system code page.
//
// A name holding a "/" (or "\\") is used as it is; a bare name lies in the program folder
// (g_strProgDir). A file that is not there under its exact name is also found in its folder
// ignoring case.
//
// Every save is guarded: the user data folder's "VELMETU.CFG" is first copied to
// "VELMETBK.CFG", and once that copy is whole the user INI key "WriteCFGOK" (section: the
// executable's name) is "0" while a profile is written and "1" after a good write. Each file
// (the backup, the profile, the user INI) is written beside its place and renamed over it, so a
// crash at any step leaves every file whole, the old or the new one; the next start keeps the
// main CFG it finds and takes the backup back only when there is none (a save is never rolled
// back once its rename was done).
//
// A file larger than kMaxFileBytes is not loaded, and a file whose reading failed part way is
// kept as read but never saved: neither is written over from what was read of it.
#include "framework/core/WinTypes.h"
#include "framework/object/CObject.h"
#include "framework/strings/CString.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>

class CUnicodeFile;

class CMProfile : public CObject {
public:
    CMProfile(const CString& fileName, BOOL bAutoSave);
    ~CMProfile() override;
    CMProfile(const CMProfile&) = delete;
    CMProfile& operator=(const CMProfile&) = delete;

    // Reads the file. A file that cannot be opened (the user is told) leaves the profile
    // unloaded; the reading and writing calls then try again.
    void Load();
    // Writes the whole profile back; 1 on success, 0 on failure (nothing is written for a
    // profile that has never loaded).
    int Save();

    // The steps of a save, in order. A save may be stopped after any of them, as a crash there
    // would (a step "beside" has its file written next to its place, not yet renamed over it).
    enum SaveStep { kBackupBeside, kBackupInPlace, kFlagCleared, kFileBeside, kFileInPlace, kFlagSet };
    // The seam of a crash: stop(step) true ends the save there (Save returns 0); empty lets
    // saves run.
    struct SaveStop { using Value = std::function<bool(SaveStep)>; };

    // With a key: the key's value (else the default; a null default reads as empty), one pair
    // of enclosing matching quotes removed, cut to size-1 characters. Without a key: the
    // section's keys, each ended by a NUL, then one more NUL; returns the characters before
    // that last NUL, or size-2 when the list was cut (two NULs at the buffer's end). A section
    // that does not exist gives 0 and leaves the buffer as it is.
    DWORD GetString(const WCHAR* section, const WCHAR* key, const WCHAR* defaultValue, WCHAR* buffer,
                    DWORD size);
    // The section's keys as NUL-terminated names (from a buffer of 32766 characters).
    CString GetSectionKeys(const CString& section);
    // Sets a key (the first of that name) or adds it at the section's end. 0 when the section
    // name is empty or the profile cannot be loaded.
    int WriteString(const CString& section, const CString& key, const CString& value);
    // Removes the first key of that name, saves, and deletes the file its value names when that
    // file lies inside the user's own data folders (Import, AddIn/Ready, AddIn/Libs) or the
    // template folders; any other file stays. 1 when loaded and a section name was given.
    int DeleteKeyAndFile(const CString& section, const CString& key);
    // Removes the first key of that name and saves; no file is touched. 1 when the key was
    // there and the profile was written back, else 0.
    int DeleteKey(const CString& section, const CString& key);

    // The keys of this section keep their case when read and written (they are file paths,
    // which a case-sensitive file system tells apart); they are still matched ignoring case.
    // Set before Load.
    void KeepKeyCase(const CString& section);

    // The path a profile file name stands for.
    static CString ResolveFileName(const CString& fileName);
    // The real location (links resolved) of the existing regular file path names, when it lies
    // inside one of the folders a profile entry may delete from; else empty.
    static CString DeletableDataFile(const CString& path);

    static constexpr DWORD kBufferSize = 32766;
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;

    BOOL m_bModified = 0;
    // The last load stopped at a read error: what was read stays, but Save writes nothing.
    bool m_bPartlyRead = false;
    BOOL m_bAutoSave = 0;
    // Upper-cased section name to its lines ("key=value"); absent until a load succeeds.
    std::unique_ptr<QHash<QString, QStringList>> m_pSections;
    CString m_strFileName;
    QStringList m_aSectionOrder;
    // Upper-cased names of the sections whose keys keep their case.
    QStringList m_keepCaseSections;

protected:
    // The file Load reads through (a plain CUnicodeFile; tests give one that fails part way).
    virtual std::unique_ptr<CUnicodeFile> NewReader() const;

private:
    bool LoadForWriting();
    // The key as this profile stores it in the upper-cased section.
    CString StoredKey(const QString& upperSection, QStringView key) const;
    QStringList* FindSection(const CString& upperName);
};
