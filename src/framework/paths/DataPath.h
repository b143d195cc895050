#pragma once
// Finding the program's own data files and folders. The program names them the way a
// case-insensitive file system allows ("SKIN\\BG.BMP"); on disk they may be in any case.
//
// Names that come from outside (documents, packs, profiles, requests) must stay inside the
// folder they are looked up in: absolute names, drives (any ':'), "..", "." and empty
// components are refused, and such a name then counts as missing.
#include <QString>
#include <QStringList>

class DataPath {
public:
    // The existing file or folder that relativeName names inside folder, or an empty string.
    // "\\" counts as "/"; each component matches exactly when it can, otherwise
    // case-insensitively (the first in ordinal order when several entries match). Folder is
    // used as given and must exist. A trailing separator asks for a folder; the result then
    // ends with "/".
    static QString FindCaseInsensitive(const QString& folder, const QString& relativeName);

    // True when name is a plain file name: not empty, no separator, no drive, not "." or "..".
    static bool IsBareFileName(const QString& name);

    // FindCaseInsensitive for a bare file name read from outside; empty for anything else.
    static QString FindBareFile(const QString& folder, const QString& name);

    // folder and name joined by exactly one "/" (folder may end with "/" or "\\" or not).
    static QString Join(const QString& folder, const QString& name);

    // Splits relativeName into components, "\\" taken as "/". False when the name is
    // absolute, has a drive, or holds an empty, "." or ".." component (a single trailing
    // separator is allowed and reported through wantsFolder).
    static bool SplitRelative(const QString& relativeName, QStringList& components, bool* wantsFolder = nullptr);
};
