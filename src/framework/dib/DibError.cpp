/*
 * Turns a DibError into a string literal, so the pointer stays valid for the whole run and must
 * not be freed.
 */
#include "framework/dib/DibError.h"

const char* DibErrorText(DibError error)
{
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator added without its text here.
    switch (error) {
    case DibError::None: return "no error";
    case DibError::Truncated: return "the bitmap ends inside its headers or colour table";
    case DibError::NotBmpFile: return "not a BMP file (no \"BM\" signature)";
    case DibError::BadHeaderSize: return "unknown bitmap header size";
    case DibError::BadWidth: return "bitmap width is zero or negative";
    case DibError::BadHeight: return "bitmap height is zero or out of range";
    case DibError::BadPlanes: return "bitmap plane count is not 1";
    case DibError::BadBitCount: return "unsupported bit count";
    case DibError::BadCompression: return "compression does not fit the bitmap";
    case DibError::UnsupportedCompression: return "unsupported bitmap compression";
    case DibError::BadColorCount: return "colour count too large for the bit count";
    case DibError::BadMasks: return "bit-field masks are zero, overlapping or out of range";
    case DibError::TooLarge: return "bitmap too large";
    case DibError::BadBitsOffset: return "bits offset points into the headers or past the data";
    case DibError::TruncatedBits: return "pixel data shorter than the rows need";
    case DibError::BadRle: return "damaged run-length data";
    case DibError::NullImage: return "null image";
    case DibError::TooManyColors: return "too many colours for the bit count";
    case DibError::OutOfMemory: return "out of memory";
    case DibError::FileError: return "file could not be read or written";
    }
    // Reached only by a value that matches no case, such as an integer cast to DibError; the
    // result is therefore never null, and callers can print it unchecked.
    return "unknown error";
}
