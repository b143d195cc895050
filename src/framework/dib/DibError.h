#pragma once
// Why a packed DIB or BMP file was refused, or why a conversion failed.

enum class DibError {
    None = 0,
    Truncated,              // the bytes end inside the headers, masks or colour table
    NotBmpFile,             // the file does not begin with "BM"
    BadHeaderSize,          // the header size is none of 12, 40, 52, 56, 108, 124
    BadWidth,               // zero or negative width
    BadHeight,              // zero height (or one that cannot be negated)
    BadPlanes,              // planes other than 1
    BadBitCount,            // a bit count other than 1, 4, 8, 16, 24, 32 (or unfit for the header)
    BadCompression,         // an unknown compression, or one that does not fit the bit count
    UnsupportedCompression, // JPEG, PNG and other embedded encodings
    BadColorCount,          // more colour-table entries than the bit count allows
    BadMasks,               // bit-field masks that are zero, not contiguous, too wide or overlapping
    TooLarge,               // a side above the cap, or more pixel bytes than the cap allows
    BadBitsOffset,          // the file's bits offset points into the headers or past the data
    TruncatedBits,          // fewer pixel bytes than the rows need
    BadRle,                 // run-length data that runs off the picture or ends too soon
    NullImage,              // a null QImage was given
    TooManyColors,          // the picture has more colours than the chosen bit count holds
    OutOfMemory,            // the converted image could not be allocated
    FileError,              // the file could not be opened, read or written
};

// A short English description for logs and test output.
const char* DibErrorText(DibError error);
