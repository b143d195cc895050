#pragma once
// The picture types a page or picture can be saved as, in the order of the Save As list:
// BMP, PNG, GIF, JPG, PCX, TGA and TIF, each with the imaging kit's file-format code.
#include "framework/strings/CString.h"

class ImageSaveFormats {
public:
    // The number of types; a row of kCount names none.
    static constexpr int kCount = 7;

    // The row of the list an extension (without dot, any case) begins with, kCount for none.
    static int GetImageTypeIndex(const CString& ext);
    // The row of a path's picture type: its file name's extension (after the last dot) looked
    // up as above, ".jpeg" and ".jpe" counting as JPG; kCount when it names no picture type.
    static int GetImageTypeIndexOfPath(const CString& path);
    // The type's name, its usual extension in capitals ("BMP"); empty for a row out of the list.
    static CString GetName(int nRow);
    // The imaging kit's file-format code of a row (ImageFileWriter's codes); 0 for row kCount.
    static int GetImageFormatCode(int nRow);
};
