/*
 * Moves one string between the archive and the caller, choosing the stored form by level.
 * Down-level writes also report losses to the thread's active scan, if there is one.
 */
#include "document/SerializeDocString.h"

#include "document/TextConversion.h"
#include "framework/archive/CArchive.h"
#include "framework/strings/CodePage.h"

#include <QByteArray>

namespace {
thread_local DocStringLossScan* t_scan = nullptr;
constexpr int kAnsiBufferSize = 260;
} // namespace

// Scans nest: the newest receives the notes and its destructor brings back the one before, so they
// must end in reverse order on the thread that made them.
DocStringLossScan::DocStringLossScan() : m_pPrevious(t_scan) { t_scan = this; }

DocStringLossScan::~DocStringLossScan() { t_scan = m_pPrevious; }

DocStringLossScan* DocStringLossScan::Active() { return t_scan; }

void DocStringLossScan::Note(bool bEmptied, bool bAltered)
{
    // A text counts once, as emptied before altered.
    if (bEmptied)
        ++m_nEmptied;
    else if (bAltered)
        ++m_nAltered;
}

CString SerializeDocString(CArchive& ar, int nLevel, const CString& text)
{
    if (ar.IsLoading())
        return ar.ReadString();
    if (nLevel == 0) {
        ar.WriteUnicodeString(text);
        return text;
    }
    // The older formats read the text into a fixed buffer: a text that does not fit is stored
    // empty rather than cut.
    char buffer[kAnsiBufferSize] = {};
    const QString terminated = text; // utf16() is terminated
    const bool fits = WideToAnsi(reinterpret_cast<const WCHAR*>(terminated.utf16()), buffer, kAnsiBufferSize) != 0;
    if (DocStringLossScan* pScan = DocStringLossScan::Active()) {
        bool lossy = false;
        // This second conversion is made for its loss flag alone, so it runs just while a scan is
        // active.
        if (fits)
            CodePage::ToAnsi(text, &lossy);
        pScan->Note(!fits && !text.isEmpty(), lossy);
    }
    ar.WriteAnsiString(fits ? QByteArray(buffer) : QByteArray());
    // The caller gets the full text back even when an empty one was stored.
    return text;
}
