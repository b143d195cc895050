#pragma once
// Playing Windows metafiles (WMF) on our device contexts, record by record, and enumerating
// them through a caller's procedure, in the terms of the Win32 calls:
//
//   PlayMetaFile(pDC, hmf)                     plays every record.
//   EnumMetaFile(pDC, hmf, proc, lParam)       hands each record to proc, which may change it
//                                              and play it with PlayMetaFileRecord; what proc
//                                              writes into a record stays in the metafile.
//   PlayMetaFileRecord(pDC, table, record, n)  plays one record with the object table.
//
// Each record is played through the DC's own GDI members, so the caller's mapping (viewport
// origin and extent, map mode) scales and mirrors the picture, and playing into a recording DC
// records it again. Objects a metafile creates go into the lowest free slot of the object table
// (its size comes from the metafile header) and are deleted when playback ends; a creation
// record that cannot be honoured still takes its slot, so later slot numbers stay right.
//
// Safety: every record's counts and offsets are checked against its size; a record that lies
// is skipped. Playback never reads outside the record. When playback ends the pen, brush and
// font selected before are selected again, and SaveDC levels the metafile left open are
// restored; a RestoreDC asking for more levels than the metafile saved is ignored. A clip
// region the metafile selects is kept inside the clip region the DC had when playback started.
//
// Regions inside a metafile are in logical units (a metafile has no device); they are mapped to
// device pixels when used, except on a recording DC, which takes regions in logical units.
// Text is in the ANSI code page (a font of SYMBOL_CHARSET takes its bytes one to one).
#include "framework/dc/CDC.h"
#include "framework/dc/CMetaFileDC.h"
#include "framework/dc/HandleTable.h"

#include <QRegion>

#include <memory>
#include <vector>

// The object table handed to an enumeration procedure (HandleTable.h): one handle per slot, null
// when free; as long as the metafile header's object count.

// One record as it lies in the metafile: size in 16-bit words, function, parameters.
struct METARECORD {
    DWORD rdSize;
    WORD rdFunction;
    WORD rdParm[1];
};
using LPMETARECORD = METARECORD*;

// The enumeration procedure: the DC given to EnumMetaFile (as a handle, null when none), the
// object table, the record (writable; changes to it persist), the number of table slots and the
// caller's value. Returning 0 stops the enumeration.
using MFENUMPROC = int (*)(HDC hdc, HANDLETABLE* lpht, METARECORD* lpMR, int nObj, LPARAM lParam);

// Plays the metafile on the DC. FALSE for an unknown handle, a DC that cannot draw, or a
// metafile that does not parse.
BOOL PlayMetaFile(CDC* pDC, HMETAFILE hmf);
BOOL PlayMetaFile(HDC hdc, HMETAFILE hmf);
// Calls lpProc for each record before META_EOF. Records are handed over one at a time in a
// buffer of their own; what the procedure writes into the record's function and parameters is
// written back into the metafile (its size field cannot be changed: a changed size is put
// back). pDC may be null. FALSE for an unknown handle or when the procedure stopped early.
BOOL EnumMetaFile(CDC* pDC, HMETAFILE hmf, MFENUMPROC lpProc, LPARAM lParam);
BOOL EnumMetaFile(HDC hdc, HMETAFILE hmf, MFENUMPROC lpProc, LPARAM lParam);
// Plays one record; lpMR->rdSize must describe the record's bytes. FALSE when the record is
// unknown, damaged or cannot be played on this DC.
BOOL PlayMetaFileRecord(CDC* pDC, HANDLETABLE* lpHandleTable, const METARECORD* lpMR, UINT noObjs);
BOOL PlayMetaFileRecord(HDC hdc, HANDLETABLE* lpHandleTable, const METARECORD* lpMR, UINT noObjs);

// One playback of one metafile on one DC: the object table, the save levels the metafile
// opened and what is restored at the end. The Win32 calls above use it; a caller playing
// records by hand may too.
class WmfPlayer {
public:
    // noObjs slots (at least one). pDC may be null (records then only update the table).
    WmfPlayer(CDC* pDC, UINT noObjs);
    // Ends the playback (End).
    ~WmfPlayer();
    WmfPlayer(const WmfPlayer&) = delete;
    WmfPlayer& operator=(const WmfPlayer&) = delete;

    HANDLETABLE* Table() { return reinterpret_cast<HANDLETABLE*>(m_table.data()); }
    UINT TableSize() const { return UINT(m_table.size()); }
    // Plays one record (see PlayMetaFileRecord); rdSize gives its length.
    BOOL Play(const METARECORD* lpMR);
    // Deletes the objects still in the table, closes the metafile's open save levels and
    // selects the caller's pen, brush and font again. Called once; later calls do nothing.
    void End();

    // The playback owning a table, or null for a table that is not one of ours (then records
    // are played without the save-level and clip guards).
    static WmfPlayer* FromTable(const HANDLETABLE* lpHandleTable);
    // Plays one record with only a table (the body of PlayMetaFileRecord).
    static BOOL PlayRecord(CDC* pDC, HANDLETABLE* lpHandleTable, const METARECORD* lpMR, UINT noObjs,
                           WmfPlayer* pPlayback);

private:
    void onSaveDC() { ++m_savedLevels; }
    bool onRestoreDC(int nSavedDC);
    void limitClip();

    CDC* m_pDC = nullptr;
    std::vector<HGDIOBJ> m_table;
    int m_savedLevels = 0;
    bool m_ended = false;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    bool m_hadClip = false;
    QRegion m_startClip; // device pixels

    friend struct WmfRecordPlay;
};
