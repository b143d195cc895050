#pragma once
// What kind of picture a path names and where it really lies, before a picture source is made.
//
// Windows-metafile and enhanced-metafile names are looked up in the metafile packs first (the
// library's, then the add-in library's); a file that does not exist is looked for by its bare
// name in the library folder, then in the add-in library; placeable Windows metafiles and
// enhanced metafiles are recognised here, and so are plain Windows metafiles and placeable ones
// with a wrong checksum when the metafile parser reads them; every other file by the imaging kit.
#include "adapters/imaging/KitFileInfo.h"
#include "framework/core/WinTypes.h"
#include "framework/strings/CString.h"

// Format codes of the two metafile kinds, in the kit's numbering.
constexpr int kPictureFormatWmf = 15;
constexpr int kPictureFormatEmf = 116;

// 1 when the picture was found and classified (pInfo's format set; for a file the kit's other
// fields too), 0 for an empty path, -10 when it exists nowhere (path left as passed), else the
// kit's error code for a file it could not read. A missing file found in a clip-art folder
// replaces path with that file's full path.
//
// Only an absolute path is looked at as it stands; a relative one (a bare name from a document
// or pack) is looked for in the clip-art folders alone, and a name that is not a bare file name
// there ("..", separators, drives) counts as missing.
int GetPictureFileInfo(CString& path, KitFileInfo* pInfo);

// TRUE when the file opens and is a placeable Windows metafile (key and checksum of its 22-byte
// header; format 15), or when its name ends in ".emf" (format 116, contents not read).
BOOL IsPlaceableMetafile(const CString& path, KitFileInfo* pInfo);
