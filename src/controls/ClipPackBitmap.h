#pragma once
// Bitmap items of picture packs, and BMP files, read as packed DIBs.
//
// A pack is an index file of records (ClipPackIndex) and a data file holding the items back to
// back. A bitmap item is a whole BMP file.
//
// Every record is checked against the data file before it is used; an item that does not
// fit, is shorter than a BMP file header, or is not a valid BMP picture gives none. Files
// and names are found in any letter case.
#include "controls/DibHelpers.h"

class QString;

// The named item of the pack base + ".BIX" / base + ".BPK" (base: folder and pack name without
// extension), or none.
HDIB LoadPackedBitmap(const QString& base, const QString& name);
// The named item of the clip-art bitmap pack ("BMPIDX.DAT" with "PACKBMP.DAT") in the library
// folder, else in the add-in library; none when neither has it.
HDIB LoadClipBitmap(const QString& name);
// A BMP file (it must begin with "BM"), or none.
HDIB ReadDibFromFile(const QString& path);

// The lookup itself, for the callers above: the item named name in the index and data files
// given by path, or none.
HDIB LoadBitmapFromPackFiles(const QString& indexPath, const QString& dataPath, const QString& name);
