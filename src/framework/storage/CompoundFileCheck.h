#pragma once
// Structural check of compound-file bytes before they are handed to libgsf's reader: header
// fields, allocation tables, the directory chain and every reachable directory entry. It
// bounds what the reader will do with the file (sector sizes, table sizes, recursion depth
// through the directory tree, stream sizes against the file size), so a damaged or hostile
// file is refused with a status code instead of being read in part, crashing or exhausting
// memory. Stream contents are not looked at; short sector chains show up when reading.
#include "framework/storage/StorageErrors.h"

#include <QByteArray>

class CompoundFileCheck {
public:
    static constexpr SCODE kOk = 0;
    // Reachable directory entries, all storages together.
    static constexpr int kMaxEntries = 16384;
    // Depth of the directory's sibling/child links as a reader recursing through them sees it.
    static constexpr int kMaxTreeDepth = 4096;
    // Sub-storages inside sub-storages.
    static constexpr int kMaxNesting = 128;

    // kOk, or the code to fail the open with.
    static SCODE Check(const QByteArray& bytes);
};
