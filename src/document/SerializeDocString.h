#pragma once
// The document's string routine: every text of the document stream, its pages and objects goes
// through it. Reading accepts both of the archive's string forms. Writing at level 0 uses the
// Unicode form; levels 1 to 3 (the older formats) write ANSI text that fits a 260-byte buffer
// with its terminator, and a longer text as an empty string.
#include "framework/strings/CString.h"

class CArchive;

// Writing returns text; reading returns what was read.
CString SerializeDocString(CArchive& ar, int nLevel, const CString& text);

// While one exists (on this thread), every down-level write that empties a text or changes a
// character (the ANSI code page lacks it) is counted, so a save can say so before it happens.
class DocStringLossScan {
public:
    DocStringLossScan();
    ~DocStringLossScan();
    DocStringLossScan(const DocStringLossScan&) = delete;
    DocStringLossScan& operator=(const DocStringLossScan&) = delete;

    int Emptied() const { return m_nEmptied; }
    int Altered() const { return m_nAltered; }
    int Count() const { return m_nEmptied + m_nAltered; }

    // The scan of this thread, or null.
    static DocStringLossScan* Active();
    void Note(bool bEmptied, bool bAltered);

private:
    int m_nEmptied = 0;
    int m_nAltered = 0;
    DocStringLossScan* m_pPrevious = nullptr;
};
