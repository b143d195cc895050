#pragma once
// Working-folder helpers: emptying export and import folders, and listing a folder's pictures.
// Folder paths end with a separator ("/" or "\\"); a missing one is added. Links inside a
// folder are removed themselves and never followed out of it.
class CString;
class CStringList;

// The one recursive deleter of the program. Deletes every file and link inside the folder and,
// recursively, inside its sub-folders; with bRemoveSubfolders the emptied sub-folders are removed
// too. The folder itself always stays. Everything is reached through descriptors opened without
// following links, so nothing outside the folder is touched even when a link is planted in it or
// the folder itself is a link (then nothing is done). FALSE when the folder cannot be opened (an
// empty path, the root, a link, no such folder); failures inside are ignored.
bool EmptyFolder(const CString& folder, bool bRemoveSubfolders);

// Deletes every file of the folder and, recursively, of its sub-folders; read-only files are
// made writable first. The folders themselves stay. Failures are ignored.
void DeleteFolderTree(const CString& folder);

// Appends folder + name for each file whose last three characters, lower-cased, equal ext
// (three lower-case characters, no dot). Hidden entries, folders and the system's own files
// ("desktop.ini", "Thumbs.db", ...) are skipped; the order is the file system's listing order.
void ListFilesByExtension(const CString& folder, const CString& ext, CStringList& list);
