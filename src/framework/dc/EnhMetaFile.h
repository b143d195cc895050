#pragma once
// Enhanced-metafile (EMF) handles: an id in a process-wide table holding the metafile's bytes
// (never a pointer); 0 is none. The player that draws and enumerates them is in
// adapters/metafile; this table only keeps well-formed metafiles alive.
#include "framework/core/WinTypes.h"

#include <QByteArray>
#include <QString>

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

// Record kinds the table itself needs.
namespace emf {
constexpr DWORD EMR_HEADER = 1;
constexpr DWORD EMR_EOF = 14;
constexpr DWORD kSignature = 0x464D4520;   // " EMF"
constexpr DWORD kMinHeaderBytes = 88;
}

// A world transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
    float eM11;
    float eM12;
    float eM21;
    float eM22;
    float eDx;
    float eDy;
};

// TRUE when the bytes are one whole enhanced metafile: a header record with the signature whose
// byte count fits the data, records of at least 8 bytes in steps of 4 inside it, ending with EOF.
bool IsWellFormedEnhMetaFile(const BYTE* data, std::size_t size);

// A memory metafile holding a copy of the bytes; null when they are not a well-formed one.
HENHMETAFILE SetEnhMetaFileBits(UINT nSize, const BYTE* lpData);
// Copies the metafile's bytes into lpData when nSize is large enough; returns the size in bytes
// (with a null buffer, the size needed), 0 for an unknown handle or a buffer too small.
UINT GetEnhMetaFileBits(HENHMETAFILE hemf, UINT nSize, BYTE* lpData);
// A copy of the metafile: in memory for an empty name, else also written to that file. Null on
// failure.
HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE hemfSrc, const QString& fileName);
// Reads an enhanced-metafile file; null when it cannot be read or is not one.
HENHMETAFILE GetEnhMetaFile(const QString& fileName);
// Frees the handle (a disk file stays). FALSE for an unknown handle.
BOOL DeleteEnhMetaFile(HENHMETAFILE hemf);
// The bytes of a live metafile handle; empty for an unknown one.
QByteArray EnhMetaFileBits(HENHMETAFILE hemf);
// Gives a live handle new bytes (records an enumeration changed in place); copies made
// before keep theirs. FALSE, and nothing changed, for an unknown handle or bytes that are
// not a well-formed metafile.
BOOL ReplaceEnhMetaFileBits(HENHMETAFILE hemf, const QByteArray& bytes);
