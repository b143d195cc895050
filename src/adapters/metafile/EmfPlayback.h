#pragma once
// Playing and enumerating enhanced metafiles (HENHMETAFILE handles of framework/dc/EnhMetaFile)
// on a CDC, in the system's terms.
#include "adapters/metafile/EmfRecords.h"

class CDC;

// Draws the metafile so that its header's frame fills lpRect (logical units of pDC). The DC's
// own state is left as it was. FALSE for an unknown handle, a damaged metafile or no DC.
BOOL PlayEnhMetaFile(CDC* pDC, HENHMETAFILE hemf, const RECT* lpRect);
// Hands each record in turn to lpProc, which may change it in place before it plays it with
// PlayEnhMetaFileRecord. The records live in a working copy while the enumeration runs; the
// changes are then kept in the metafile (so a caller changes a copy it made for that), unless
// they left it damaged, in which case the metafile keeps its old records. pDC may be null
// (then nothing can be played and lpRect is not needed). FALSE when the procedure stopped the
// enumeration, or for an unknown handle or a damaged metafile.
BOOL EnumEnhMetaFile(CDC* pDC, HENHMETAFILE hemf, ENHMFENUMPROC lpProc, void* lpData, const RECT* lpRect);
// Plays one record inside an enumeration: lpHandletable is the table the procedure was given.
// A record of the enumeration is read no further than its real bytes, whatever its size field
// says after a change. FALSE when the record cannot be played.
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* lpHandletable, const ENHMETARECORD* lpEnhMetaRecord, UINT nHandles);
// Copies the header record (at most cbBuffer bytes, and at most sizeof(ENHMETAHEADER)); returns
// the header's size, with a null buffer the size needed; 0 for an unknown handle.
UINT GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT cbBuffer, ENHMETAHEADER* lpemh);
